#include "scene/SkinTextures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SkinFixture.h"
#include "rm/ErrorText.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// The working directory of the fixture holds no skinblank.bmp: the program's data folder does.
class SkinTextures : public scene_test::SkinFixture {
protected:
    // Opens arms.skn with the bitmap (empty: none) and gives its mesh and record.
    void Open(const std::string& bitmap) {
        ASSERT_EQ(scene::ReadSkin(stage, Data("arms.skn"), bitmap, Keep()), scene::kSkinLoaded) << errors.Last();
        mesh = stage.picked.visual->AsMesh();
        record = scene::SkinRecordOf(stage, mesh);
        ASSERT_NE(record, nullptr);
    }
    std::shared_ptr<rm::Texture> Shown() const { return mesh->GetGroupTexture(record->groupId); }
    // The colour of the texture on the group, 0 when there is none.
    std::uint32_t ShownColor() const { return Shown() ? Shown()->Texel(0, 0) : 0; }

    rm::Mesh* mesh = nullptr;
    skin::SkinRecord* record = nullptr;
};

// The blank texture as the data folder has it.
std::string DataFolderBlank() { return std::string(PLINDRA_RESOURCES_DIR) + "/skinblank.bmp"; }

TEST_F(SkinTextures, OpeningShowsTheOwnTextureOrTheBlankOneFoundFromAnyWorkingDirectory) {
    std::ofstream(dir / "broken.bmp") << "BM not really a bitmap";
    struct Case {
        const char* name;
        std::string bitmap;
        std::uint32_t textureIsBlank;  // 0: "Show Texture" checked
        std::string texturePath;
    } cases[] = {
        {"own bitmap", WriteBitmap("red.bmp", kRed), 0, (dir / "red.bmp").string()},
        {"no bitmap", "", 1, "skinblank.bmp"},
        {"missing bitmap", (dir / "gone.bmp").string(), 1, "skinblank.bmp"},
        {"unreadable bitmap", (dir / "broken.bmp").string(), 1, "skinblank.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.bitmap);
        EXPECT_EQ(record->textureIsBlank, c.textureIsBlank);
        EXPECT_EQ(record->texturePath, c.texturePath);
        ASSERT_NE(record->blankTexture, nullptr) << "found through the search path, not only in " << dir;
        EXPECT_TRUE(std::filesystem::equivalent(record->blankTexturePath, DataFolderBlank()));
        ASSERT_NE(record->texture, nullptr);
        EXPECT_EQ(Shown(), c.textureIsBlank ? record->blankTexture : record->texture);
        if (!c.textureIsBlank) {
            EXPECT_EQ(ShownColor(), kRed);
        }
    }
    EXPECT_TRUE(errors.Messages().empty());
}

// The start-up directory comes first: a blank texture of its own there is the one used.
TEST_F(SkinTextures, TheStartUpDirectorysBlankTextureComesFirst) {
    const std::string own = WriteBitmap("skinblank.bmp", kGreen);
    Open("");
    EXPECT_EQ(record->blankTexturePath, own);
    EXPECT_EQ(ShownColor(), kGreen);
}

TEST_F(SkinTextures, ToggleSwitchesOnlyToATextureThatIsThere) {
    Open(WriteBitmap("red.bmp", kRed));
    const auto blank = record->blankTexture;
    scene::ToggleSkinTexture(stage, mesh);
    EXPECT_EQ(record->textureIsBlank, 1u);
    EXPECT_EQ(Shown(), blank);
    scene::ToggleSkinTexture(stage, mesh);
    EXPECT_EQ(record->textureIsBlank, 0u);
    EXPECT_EQ(ShownColor(), kRed);

    // No own texture: the blank one stays on, unchecked.
    scene::ToggleSkinTexture(stage, mesh);
    record->texture = nullptr;
    scene::ToggleSkinTexture(stage, mesh);
    EXPECT_EQ(record->textureIsBlank, 1u);
    EXPECT_EQ(Shown(), blank);
    // Neither: nothing happens, from either side.
    record->blankTexture = nullptr;
    for (std::uint32_t side : {1u, 0u}) {
        record->textureIsBlank = side;
        scene::ToggleSkinTexture(stage, mesh);
        EXPECT_EQ(record->textureIsBlank, side);
        EXPECT_EQ(Shown(), blank);
    }
    // Not a skin, or nothing selected: left alone.
    auto plain = rm::Mesh::Create();
    scene::ToggleSkinTexture(stage, plain.get());
    scene::ToggleSkinTexture(stage, nullptr);
    EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(SkinTextures, ReloadReadsTheBitmapsAgainFromDisk) {
    const std::string path = WriteBitmap("skin.bmp", kRed);
    Open(path);
    WriteBitmap("skin.bmp", kBlue);
    scene::ReplaceSkinTexture(stage, mesh, "");
    EXPECT_EQ(ShownColor(), kBlue);
    EXPECT_EQ(record->texturePath, path);
    EXPECT_EQ(record->textureIsBlank, 0u);

    // Gone from disk: the own texture falls back to the blank bitmap, still shown as the own one, and the
    // user who asked for it hears so.
    std::filesystem::remove(path);
    scene::ReplaceSkinTexture(stage, mesh, "");
    EXPECT_EQ(record->texturePath, "skinblank.bmp");
    ASSERT_NE(record->texture, nullptr);
    EXPECT_EQ(Shown(), record->texture);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Last(), "Can't Load Texture: the skin shows the blank texture");
    // Reloading the blank one it now has is no failure.
    errors.Clear();
    scene::ReplaceSkinTexture(stage, mesh, "");
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

TEST_F(SkinTextures, ANewTextureWhileTheBlankIsShownStaysHiddenUntilToggled) {
    Open(WriteBitmap("red.bmp", kRed));
    scene::ToggleSkinTexture(stage, mesh);
    const std::string green = WriteBitmap("green.bmp", kGreen);
    scene::ReplaceSkinTexture(stage, mesh, green);
    EXPECT_EQ(record->texturePath, green);
    EXPECT_EQ(record->textureIsBlank, 1u);
    EXPECT_EQ(Shown(), record->blankTexture);
    scene::ToggleSkinTexture(stage, mesh);
    EXPECT_EQ(ShownColor(), kGreen);
}

TEST_F(SkinTextures, ReplacingNeedsASkinAndSomethingToReadWith) {
    Open(WriteBitmap("red.bmp", kRed));
    auto plain = rm::Mesh::Create();
    scene::ReplaceSkinTexture(stage, nullptr, "");
    EXPECT_EQ(errors.Last(), "No Mesh Selected");
    scene::ReplaceSkinTexture(stage, plain.get(), "");
    EXPECT_EQ(errors.Last(), "Can't Load Texture for a Non-SIMs Mesh (you may have a light selected).\n");

    const auto texture = record->texture, blank = record->blankTexture;
    stage.root.reset();
    scene::ReplaceSkinTexture(stage, mesh, WriteBitmap("green.bmp", kGreen));
    EXPECT_EQ(errors.Last(), std::string("Failed to create Direct3DRM.\n") + rm::ErrorText(D3DRMERR_BADOBJECT));
    EXPECT_EQ(record->texture, texture);
    EXPECT_EQ(record->blankTexture, blank);
    EXPECT_EQ(ShownColor(), kRed);
    EXPECT_EQ(errors.Messages().size(), 3u);
}

}  // namespace
