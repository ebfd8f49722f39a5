#pragma once
// What skin operations need beyond the program state of ProgramFixture: a scene and a recording bone
// selector, run in a fresh, empty working directory of its own that is also the start-up directory (so
// nothing is found there unless a test puts it there). Everything is put back afterwards; the scene goes
// before the selector, since a dying skin empties it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "../support/ScratchDir.h"
#include "ProgramFixture.h"
#include "rm/SearchPath.h"
#include "scene/Selection.h"
#include "scene/ShownSkin.h"
#include "scene/SkinLoading.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"
#include "state/AppState.h"
#include "ui/BoneSelector.h"

namespace scene_test {

namespace fs = std::filesystem;

class SkinFixture : public ProgramFixture {
protected:
    using ProgramFixture::ProgramFixture;

    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir);
        rm::SearchPath::Reset();
        stage.ui.boneSelector = &selector;
        stage.startDirectory = dir.string() + "/";
        app.scene = rm::Frame::Create();
    }

    void TearDown() override {
        skins.clear();
        scene::ClearSelection(stage);
        app.scene.reset();
        stage.ui.boneSelector = nullptr;
        fs::current_path(previous_);
    }

    static std::string Data(const std::string& name) { return std::string(PLINDRA_TEST_DATA_DIR) + "/" + name; }

    // A place for one more skin the test keeps shown.
    scene::ShownSkin* Keep() { return &skins.emplace_back(); }
    // Opens a skin as the program does and keeps it; its record, or null when it was refused.
    virtual skin::SkinRecord* Open(const std::string& path, const std::string& bitmap) {
        scene::ShownSkin* kept = Keep();
        if (scene::ReadSkin(stage, path, bitmap, kept) != scene::kSkinLoaded) {
            skins.pop_back();
            return nullptr;
        }
        return &kept->Record();
    }
    // The picked object's skin, or null.
    scene::ShownSkin* Skin() const { return scene::PickedSkin(stage); }

    // A record read from a fixture and placed as loading places it.
    static std::unique_ptr<skin::SkinRecord> Placed(const std::string& name) {
        auto parsed = skin::TryParseSkin(Data(name));
        EXPECT_TRUE(parsed.record) << parsed.refusal;
        if (parsed.record) skin::SkinVertices(*parsed.record, skin::SkinUsesTranslations(*parsed.record));
        return std::move(parsed.record);
    }

    // A 4 x 4 bitmap of one colour in the working directory; its path.
    std::string WriteBitmap(const std::string& name, QRgb color) const {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    const test::ScratchDir scratch_{"plindra-scene"};
    const fs::path dir = scratch_.Path();
    ui::RecordingBoneSelector selector;
    std::list<scene::ShownSkin> skins;  // the skins the test opened, shown until it ends

private:
    fs::path previous_;
};

}  // namespace scene_test
