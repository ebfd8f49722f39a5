// Skin files dropped on the main window open as the load command opens them.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "../support/ScratchDir.h"
#include "../support/ShellFixture.h"
#include "MessageRecorder.h"
#include "app/MainFrame.h"
#include "app/Prompter.h"
#include "app/Shell.h"
#include "app/SkinDrop.h"
#include "rm/Frame.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"

namespace {

// Builds drag data in memory and sends the enter and drop events straight to the main window, so a
// test takes the path of a real drag: accepted on enter, dropped, then opened into the scene. Two
// tests compare the number of scene children before and after to tell whether a skin was opened,
// and read shown_ for the messages. The last test calls the filter for dropped paths by itself,
// with no window.
std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    data->setUrls(urls);
    return data;
}

class SkinDrop : public test::ShellFixture {
protected:
    SkinDrop() : ShellFixture("") {}
    void SetUp() override {
        // A failed assertion returns from here, before the base fixture's set-up runs.
        ASSERT_NE(QApplication::instance(), nullptr);
        ShellFixture::SetUp();
    }
    // Drags the files over the main window and, when it takes them, drops them; whether it took them.
    bool Drop(const std::vector<std::string>& paths) {
        // The events keep only a pointer to the data, so it is owned here and outlives both sends.
        const std::unique_ptr<QMimeData> data = Files(paths);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shell_.Main(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shell_.Main(), &drop);
        return drop.isAccepted();
    }
    std::size_t Children() { return shell_.App().scene->GetChildren().size(); }
};

TEST_F(SkinDrop, ASkinOpensWithTheTextureNamedLikeIt) {
    const std::size_t before = Children();
    // The bitmap comes first in the list, yet only the skin adds a child.
    ASSERT_TRUE(Drop({PLINDRA_SAMPLES_DIR "/hands.bmp", PLINDRA_SAMPLES_DIR "/hands.skn"}));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(Children(), before + 1);
    skin::SkinRecord* record = scene::SkinRecordOf(shell_.GetSession().workspace.stage, shell_.GetSession().workspace.stage.picked.visual);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->textureIsBlank, 0u);
    EXPECT_NE(shell_.Main()->Title().find("hands"), std::string::npos) << shell_.Main()->Title();
}

TEST_F(SkinDrop, OtherFilesAreNotTakenAndARefusedSkinLeavesTheScene) {
    const std::size_t before = Children();
    EXPECT_FALSE(Drop({PLINDRA_SAMPLES_DIR "/hands.bmp"}));
    EXPECT_FALSE(Drop({}));
    EXPECT_EQ(Children(), before);

    const test::ScratchDir scratch("plindra-drop");
    const std::filesystem::path bad = scratch / "bad.SKN";
    { std::FILE* f = std::fopen(bad.c_str(), "w"); ASSERT_NE(f, nullptr); std::fputs("not a skin\n", f); std::fclose(f); }
    // The .SKN name is enough for the drop to be taken, though its text is no skin.
    EXPECT_TRUE(Drop({bad.string()}));
    EXPECT_EQ(Children(), before);
    EXPECT_EQ(shown_.size(), 1u) << "the reader's message reaches the error box";
}

TEST(DroppedSkins, KeepsLocalSknFilesInOrder) {
    auto data = std::make_unique<QMimeData>();
    // A web address is not local, capitals in the extension do not matter, and four.skn.bmp ends
    // in the wrong extension.
    data->setUrls({QUrl::fromLocalFile("/a/one.skn"), QUrl("https://example.invalid/two.skn"),
                   QUrl::fromLocalFile("/a/three.SKN"), QUrl::fromLocalFile("/a/four.skn.bmp")});
    EXPECT_EQ(app::DroppedSkins(*data), (std::vector<std::string>{"/a/one.skn", "/a/three.SKN"}));
    QMimeData text;
    // A path given as plain text is no URL, so it yields nothing.
    text.setText("/a/one.skn");
    EXPECT_TRUE(app::DroppedSkins(text).empty());
}

}  // namespace
