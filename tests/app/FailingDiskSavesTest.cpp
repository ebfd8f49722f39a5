// Every file the program saves, on a disk that fails the save at each of its stages: one message box
// naming the file and the system's reason, the old file byte for byte, and nothing left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/FullDisk.h"
#include "DispatchFixture.h"
#include "image/UvTemplate.h"
#include "skin/SaveFile.h"
#include "ui/CommandIds.h"

namespace {

// Puts the save commands through failures at writing, flushing and replacing, with the save path
// supplied by the scripted dialog answer. The fixture gives the commands something to save: a
// loaded skin with one bone rotated, marked as unsaved. The test pairs each target with each
// failure: it writes an old file, arms the fault, runs the command, disarms the fault and then
// inspects the boxes and the folder. The fault is set through a free function and lives outside
// the fixture, so it has to be cleared before another test saves.
class FailingDiskSaves : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        shell.askSaveBitmapFile = [this](const std::string& title, const std::string&) { return Answer(title); };
        shell.uvTemplateSettings = [](image::UvTemplateState& state) {
            image::ConfirmUvTemplateSettings(state, image::kUvSizeRadio64);
        };
        Start();
        skin::SkinRecord* record = LoadText("xskin-p1-pairs", warp_test::kPairsSkin);
        ASSERT_NE(record, nullptr);
        // The rotation goes straight into the record, not through a command, so MarkUnsaved is
        // what makes the document count as changed.
        record->bones[warp_test::kLArm].warp.rotation = {0, 0, 30};
        MarkUnsaved();
    }
    void TearDown() override {
        // Covers a Run that throws before the loop's own reset; a fault left armed would fail the
        // saves of later tests.
        skin::SetSaveFaultForTesting(std::nullopt);
        DispatchFixture::TearDown();
    }
};

TEST_F(FailingDiskSaves, EverySaveSaysWhichFileAndWhyAndKeepsTheOldOne) {
    test::FullDisk disk(std::size_t{8} << 20);  // room for the view's screenshot
    ASSERT_FALSE(disk.Root().empty());
    // Some rows share a command and differ by the extension of the answered path: kCmdSaveSkin
    // appears with .skn and with .bmf.
    const struct {
        const char* what;
        int command;
        const char* file;
    } saves[] = {
        {"skin", ui::kCmdSaveSkin, "xskin-p2-body.skn"},
        {"binary mesh", ui::kCmdSaveSkin, "xskin-p2-body.bmf"},
        {"warp file", ui::kCmdSaveWarpFile, "shape.wrp"},
        {"screenshot", ui::kCmdSaveScreenshot, "shot.bmp"},
        {"screenshot as PNG", ui::kCmdSaveScreenshot, "shot.png"},
        {"UV map template", ui::kCmdSaveUvMapTemplate, "pairs.bmp"},
        {"UV map template as PNG", ui::kCmdSaveUvMapTemplate, "pairs.png"},
    };
    const struct {
        const char* what;
        std::optional<skin::SaveFault> fault;  // none: the real full disk
        const char* reason;
    } stages[] = {
        {"the disk full", disk.Mounted() ? std::nullopt : std::optional(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 0}),
         "No space left on device"},
        {"the flush to the disk", skin::SaveFault{skin::SaveStage::Flush, EIO}, "Input/output error"},
        {"the replacement", skin::SaveFault{skin::SaveStage::Commit, EROFS}, "Read-only file system"},
    };
    const std::string old = "old bytes\r\n";
    for (const auto& save : saves) {
        for (const auto& stage : stages) {
            SCOPED_TRACE(testing::Message() << save.what << ", " << stage.what);
            disk.Empty();
            const std::string path = (disk / save.file).string();
            std::ofstream(path, std::ios::binary) << old;
            // Filled only now, because the old file needs its room first.
            if (!stage.fault) disk.Fill();
            errors.Clear();
            messages.clear();
            answers = {path};
            skin::SetSaveFaultForTesting(stage.fault);
            Run(save.command);
            skin::SetSaveFaultForTesting(std::nullopt);

            // A failure may arrive through the shell's showMessage or through the error presenter.
            // Joining both lists makes the count of one also catch a failure that is told twice.
            std::vector<std::string> shown = messages;
            shown.insert(shown.end(), errors.Messages().begin(), errors.Messages().end());
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(path), std::string::npos) << shown[0];
            EXPECT_NE(shown[0].find(stage.reason), std::string::npos) << shown[0];
            EXPECT_EQ(test::FullDisk::Read(path), old);
            EXPECT_EQ(disk.Names(), std::set<std::string>{save.file}) << "a temporary or character file was left";
        }
    }
}

}  // namespace
