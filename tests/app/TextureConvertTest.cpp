// Texture > Convert for the Game...: the texture a skin shows made into the bitmap the game takes, saved
// where the user says (the name the skin looks for proposed), shown on the skin; what it says when there is
// nothing to convert or the name is no bitmap's; the file the skin shows replaced only once the user agrees.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DispatchFixture.h"
#include "app/TextureConvert.h"
#include "rm/Mesh.h"
#include "rm/Texture.h"
#include "skin/GameCheck.h"
#include "ui/CommandIds.h"

namespace {

namespace fs = std::filesystem;
using namespace warp_test;

TEST(GameSide, IsKeptWhenTheGameTakesItElseTheNearestAboveUpTo256) {
    const struct {
        int width, height, side;
    } cases[] = {
        {256, 256, 0}, {32, 32, 0}, {128, 128, 0},  // the game's own sizes stay
        {100, 60, 128}, {129, 129, 256}, {20, 8, 32}, {64, 200, 256},
        {512, 512, 256}, {1000, 300, 256},  // larger than the game's older editions take
        {16, 16, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::GameSideFor(c.width, c.height), c.side) << c.width << "x" << c.height;
}

class ConvertTexture : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        WriteBitmap("skinblank.bmp", 0xFFFFFFFFu);
        // A 24-bit picture of a size the game does not take, under the name the skin looks for.
        QImage picture(100, 60, QImage::Format_RGB32);
        picture.fill(0xFF336699u);
        for (int x = 0; x < 50; ++x) picture.setPixel(x, 10, 0xFFFF0000u);
        shownTexture = (dir / "xskin-pairs.bmp").string();
        ASSERT_TRUE(picture.save(QString::fromStdString(shownTexture), "BMP"));
        original = Read(shownTexture);
        const std::string skin = (dir / "pairs.skn").string();
        std::ofstream(skin) << kPairsSkin;
        record = Open(skin, shownTexture);
        ASSERT_NE(record, nullptr) << errors.Last();
        shell.askSaveTextureFile = [this](const std::string& title, const std::string& preset) {
            return Answer(title + " [" + preset + "]");
        };
        shell.confirm = [this](const std::string& caption, const std::string& text) {
            asked.push_back(caption + ": " + text);
            return agree;
        };
        shell.skinOpened = [this](const std::string& skin, const std::string& bitmap) {
            asked.push_back("checked " + fs::path(skin).filename().string() + " " + fs::path(bitmap).filename().string());
        };
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Preset() const { return "Save the Texture for the Game [" + shownTexture + "]"; }

    std::string shownTexture, original;
    skin::SkinRecord* record = nullptr;
    bool agree = false;
};

// Saved under another name, the new bitmap is what the game takes and what the skin shows, as a change that
// undo takes back; the picture it came from stays as it was.
TEST_F(ConvertTexture, ANewBitmapIsShownAsAnUndoableChange) {
    const std::string converted = (dir / "game.bmp").string();
    answers = {converted};
    Run(ui::kCmdConvertTexture);
    EXPECT_EQ(asked, (std::vector<std::string>{Preset(), "checked pairs.skn game.bmp"}));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(skin::CheckTextureFile(converted).empty());
    QImage written(QString::fromStdString(converted));
    EXPECT_EQ(written.size(), QSize(128, 128));
    EXPECT_EQ(written.format(), QImage::Format_Indexed8);
    EXPECT_EQ(Read(shownTexture), original);

    EXPECT_EQ(record->texturePath, converted);
    EXPECT_EQ(Mesh()->GetGroupTexture(record->groupId), record->texture);
    EXPECT_EQ(record->texture->GetWidth(), 128);
    EXPECT_EQ(Document()->GetHistory().UndoName(), "New Texture");
    Run(ui::kCmdUndo);
    EXPECT_EQ(record->texturePath, shownTexture);
    EXPECT_EQ(record->texture->GetWidth(), 100);
}

// The name proposed is the bitmap the skin shows: replacing it is asked first, and a no leaves it.
// Replaced, it is read again with nothing of the skin changed.
TEST_F(ConvertTexture, TheShownBitmapIsReplacedOnlyOnceTheUserAgrees) {
    answers = {shownTexture};
    Run(ui::kCmdConvertTexture);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], Preset());
    EXPECT_EQ(asked[1].rfind("Convert for the Game: Replace xskin-pairs.bmp, the texture the skin shows", 0), 0u) << asked[1];
    EXPECT_EQ(Read(shownTexture), original);
    EXPECT_EQ(record->texture->GetWidth(), 100);

    asked.clear();
    agree = true;
    answers = {shownTexture};
    Run(ui::kCmdConvertTexture);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), "checked pairs.skn xskin-pairs.bmp");
    EXPECT_TRUE(skin::CheckTextureFile(shownTexture).empty());
    EXPECT_EQ(record->texture->GetWidth(), 128);
    EXPECT_EQ(Mesh()->GetGroupTexture(record->groupId), record->texture);
    EXPECT_EQ(record->texturePath, shownTexture);
    EXPECT_FALSE(Document()->Modified());
    EXPECT_EQ(Document()->GetHistory().Count(), 0u);
}

// Nothing is written when there is nothing to convert, the dialog is cancelled or the name is no bitmap's.
TEST_F(ConvertTexture, SaysWhyAndWritesNothing) {
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::optional<std::string>> answers;
        const char* said;  // the message, or nothing
    } cases[] = {
        {"cancelled", {}, {std::nullopt}, nullptr},
        {"a picture that is no bitmap", {}, {(dir / "game.png").string()}, "Convert for the Game: The game's textures are bitmaps"},
        {"no own texture", [this] { LoadText("bare", kPairsSkin); }, {}, "Convert for the Game: The skin shows no texture of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        if (c.setUp) c.setUp();
        answers = c.answers;
        const std::size_t files = std::size_t(std::distance(fs::directory_iterator(dir), {}));
        Run(ui::kCmdConvertTexture);
        if (c.said) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(c.said, 0), 0u) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(dir), {})), files);
        EXPECT_EQ(Read(shownTexture), original);
    }
    // Nothing chosen at all: the program's own words.
    stage.picked = {};
    Run(ui::kCmdConvertTexture);
    EXPECT_EQ(errors.Last(), "No Mesh Selected");
}

}  // namespace
