// Live textures: the bitmap a skin shows, changed on disk as image editors change it (written beside it
// and renamed over it, or overwritten in place, in bursts), is read again while the event loop runs, with
// the skin's warps, history and modified mark as they were; a bitmap that stops reading keeps the last one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "DispatchFixture.h"
#include "MessageRecorder.h"
#include "app/MainFrame.h"
#include "app/Prompter.h"
#include "app/QtStatusBar.h"
#include "app/Shell.h"
#include "app/TextureWatch.h"
#include "doc/Workspace.h"
#include "rm/Mesh.h"
#include "rm/Texture.h"
#include "ui/CommandIds.h"
#include "warp/EditCommands.h"
#include "warp/SkinSnapshot.h"

namespace {

namespace fs = std::filesystem;
using namespace warp_test;

class TextureWatch : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        WriteBitmap("skinblank.bmp", 0xFFFFFFFFu);
        texture = WriteBitmap("own.bmp", 0xFF336699u);
        const std::string skin = (dir / "pairs.skn").string();
        std::ofstream(skin) << kPairsSkin;
        record = Open(skin, texture);
        ASSERT_NE(record, nullptr) << errors.Last();
        warp::SelectBone(Skin(), kLArm);
        watch = std::make_unique<app::TextureWatch>(
            session.workspace, [this](const std::string& line) { lines.push_back(line); }, [this] { ++redraws; });
        watch->Follow();
    }
    void TearDown() override {
        watch.reset();
        DispatchFixture::TearDown();
    }

    // A picture of one colour as the editor saves it: written whole beside the bitmap, then renamed over it.
    void SaveByRename(QRgb colour) const {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const fs::path part = dir / ".own.bmp.part";
        ASSERT_TRUE(image.save(QString::fromStdString(part.string()), "BMP"));
        fs::rename(part, texture);
    }
    // The same, written into the bitmap itself.
    void Overwrite(QRgb colour) const {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(texture), "BMP"));
    }
    // Runs the event loop until the watch has said n lines, or a deadline far beyond its settling passed.
    bool SaysWithinDeadline(std::size_t n) {
        const QDeadlineTimer deadline(10000);
        while (lines.size() < n && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return lines.size() >= n;
    }
    // Runs the event loop for longer than a burst is put off, to see nothing more happens.
    void RunPastSettling() {
        const QDeadlineTimer deadline(app::TextureWatch::kLongestWaitMs * 3);
        while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::uint32_t ShownColour() const {
        const std::shared_ptr<rm::Texture> shown = Mesh()->GetGroupTexture(record->groupId);
        return shown ? shown->Texel(0, 0) & 0xFFFFFFu : 0;
    }

    std::string texture;
    skin::SkinRecord* record = nullptr;
    std::unique_ptr<app::TextureWatch> watch;
    std::vector<std::string> lines;
    int redraws = 0;
};

TEST_F(TextureWatch, ASaveByRenameAndAnOverwriteAreReadWithTheWorkKept) {
    ASSERT_EQ(ShownColour(), 0x336699u);
    // The folder is watched as well as the file: a rename over the file ends the file's watch.
    EXPECT_TRUE(watch->Watched().contains(QString::fromStdString(dir.string())));

    SaveByRename(0xFFFF0000u);
    ASSERT_TRUE(SaysWithinDeadline(1));
    EXPECT_EQ(lines.back(), "Reloaded own.bmp");
    EXPECT_EQ(ShownColour(), 0xFF0000u);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(Document()->Modified()) << "a reread is no change of the skin";
    EXPECT_EQ(Document()->GetHistory().Count(), 0u);

    // Work on the skin, then the editor saves again, twice in each way: the work stays.
    Run(ui::kCmdRotateOut);
    const warp::SkinSnapshot warped = warp::CaptureSkin(*record);
    const std::size_t entries = Document()->GetHistory().Count();
    ASSERT_GT(entries, 0u);
    Overwrite(0xFF00FF00u);
    ASSERT_TRUE(SaysWithinDeadline(2));
    EXPECT_EQ(ShownColour(), 0x00FF00u);
    SaveByRename(0xFF0000FFu);
    ASSERT_TRUE(SaysWithinDeadline(3));
    EXPECT_EQ(ShownColour(), 0x0000FFu);
    EXPECT_EQ(lines, (std::vector<std::string>(3, "Reloaded own.bmp")));
    EXPECT_TRUE(warp::CaptureSkin(*record).bones == warped.bones);
    EXPECT_EQ(Document()->GetHistory().Count(), entries);
    EXPECT_TRUE(Document()->Modified());
    EXPECT_EQ(record->texturePath, texture);
    // Undone and redone, the work shows the bitmap as the file holds it now, not as it was then.
    Run(ui::kCmdUndo);
    EXPECT_EQ(ShownColour(), 0x0000FFu);
    EXPECT_FALSE(Document()->Modified());
    Run(ui::kCmdRedo);
    EXPECT_EQ(ShownColour(), 0x0000FFu);
    EXPECT_TRUE(warp::CaptureSkin(*record).bones == warped.bones);

    // "Show Texture" off: the bitmap is still read, and shown once the switch is back.
    Run(ui::kCmdShowTexture);
    SaveByRename(0xFFFFFF00u);
    ASSERT_TRUE(SaysWithinDeadline(4));
    EXPECT_EQ(ShownColour(), 0xFFFFFFu) << "the blank texture stays on";
    Run(ui::kCmdShowTexture);
    EXPECT_EQ(ShownColour(), 0xFFFF00u);
}

// Writes that come together (an editor writing in pieces) are read once they settle, not once each.
TEST_F(TextureWatch, ABurstIsReadOnce) {
    for (const QRgb colour : {0xFF101010u, 0xFF202020u, 0xFF303030u, 0xFF404040u}) Overwrite(colour);
    SaveByRename(0xFF505050u);
    ASSERT_TRUE(SaysWithinDeadline(1));
    RunPastSettling();
    EXPECT_EQ(lines, std::vector<std::string>{"Reloaded own.bmp"});
    EXPECT_EQ(ShownColour(), 0x505050u);
}

// A bitmap that does not read keeps the last good texture, says so, and is read again once it reads.
TEST_F(TextureWatch, AnUnreadableBitmapKeepsTheLastGoodOne) {
    const std::shared_ptr<rm::Texture> good = record->texture;
    std::ofstream(texture, std::ios::binary | std::ios::trunc) << "BM not a bitmap";
    ASSERT_TRUE(SaysWithinDeadline(1));
    EXPECT_EQ(lines.back().rfind("Cannot reload own.bmp (", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("the last texture read stays"), std::string::npos) << lines.back();
    EXPECT_EQ(record->texture, good);
    EXPECT_EQ(Mesh()->GetGroupTexture(record->groupId), good);
    EXPECT_EQ(record->texturePath, texture) << "not the blank texture in its place";
    EXPECT_EQ(redraws, 0);

    fs::remove(texture);
    ASSERT_TRUE(SaysWithinDeadline(2));
    EXPECT_EQ(lines.back(), "own.bmp is gone; the last texture read stays");
    EXPECT_EQ(Mesh()->GetGroupTexture(record->groupId), good);

    SaveByRename(0xFF00FFFFu);
    ASSERT_TRUE(SaysWithinDeadline(3));
    EXPECT_EQ(lines.back(), "Reloaded own.bmp");
    EXPECT_EQ(ShownColour(), 0x00FFFFu);
}

// Only the bitmaps of open skins are watched: a closed skin's folder and file are let go.
TEST_F(TextureWatch, AClosedSkinIsNoLongerWatched) {
    ASSERT_FALSE(watch->Watched().isEmpty());
    session.workspace.Close(*Document());
    watch->Follow();
    EXPECT_TRUE(watch->Watched().isEmpty());
    SaveByRename(0xFFFF0000u);
    RunPastSettling();
    EXPECT_TRUE(lines.empty());
}

// The program itself: a skin opened on the command line follows its bitmap, saved by rename while it runs,
// says so in the status bar and keeps its title unmarked.
TEST(TextureWatchInTheShell, TheOpenSkinFollowsItsBitmap) {
    const test::ScratchDir dir("plindra-shell-textures");
    fs::copy_file(PLINDRA_SAMPLES_DIR "/head.skn", dir / "head.skn");
    fs::copy_file(PLINDRA_SAMPLES_DIR "/head.bmp", dir / "head.bmp");
    std::vector<std::string> shown;
    auto previous = app::SetPrompter(std::make_unique<apptest::MessageRecorder>(&shown));
    {
        app::Shell shell;
        app::ShellOptions options;
        options.skinPath = (dir / "head.skn").string();
        options.resizeDelayMs = 0;
        ASSERT_TRUE(shell.Start(options));
        doc::SkinDocument* document = shell.GetSession().workspace.SelectedDocument();
        ASSERT_NE(document, nullptr);
        const std::string title = shell.Main()->windowTitle().toStdString();

        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(0xFF00FF00u);
        ASSERT_TRUE(picture.save(QString::fromStdString((dir / "head.new").string()), "BMP"));
        fs::rename(dir / "head.new", dir / "head.bmp");
        const QDeadlineTimer deadline(10000);
        while (shell.Status()->Note() != "Reloaded head.bmp" && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(shell.Status()->Note(), "Reloaded head.bmp");
        EXPECT_EQ(document->Record().texture->Texel(0, 0) & 0xFFFFFFu, 0x00FF00u);
        EXPECT_EQ(shell.Main()->windowTitle().toStdString(), title) << "no \" *\": nothing of the skin changed";
        EXPECT_TRUE(shown.empty());
        shell.Shutdown();
    }
    app::SetPrompter(std::move(previous));
}

}  // namespace
