// "&Save Skin (Mesh) File...": what it asks, what it writes, the title afterwards, and the messages of a
// save that fails, which leaves the skin's name, its modified mark and the old files as they were.
#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/ScriptedProgress.h"
#include "DispatchFixture.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "rm/MeshBuilder.h"
#include "scene/Selection.h"
#include "skin/BmfWriter.h"
#include "skin/CmxWriter.h"
#include "skin/SknWriter.h"
#include "ui/CommandIds.h"
#include "warp/StatusReadouts.h"

namespace {

using namespace warp_test;
namespace fs = std::filesystem;

// The caption and the separator that the recorder puts before each message text, so the tests
// compare against the two joined together.
constexpr const char* kCaption = "Plindra: ";

// Each test starts with one loaded skin that carries an unsaved bone warp, then scripts the
// dialog's reply through answers, runs a command and checks the files, the record, the title and
// the recorded messages. An empty answers list stands for a cancelled dialog.
class SaveSkinCommand : public app_test::DispatchFixture {
protected:
    // The base fixture must be set up before the skin can be loaded into it. A failed load ends
    // here, because the fatal assertion in SetUp makes gtest skip the test body. The title is set
    // after the skin is marked unsaved, so that it shows the mark, and the recorded window calls
    // are cleared last so that setup leaves none behind.
    void SetUp() override {
        DispatchFixture::SetUp();
        record = LoadText("xskin-p1-pairs", kPairsSkin);
        ASSERT_NE(record, nullptr);
        // With a turn and a stretch on one bone the warp is not the identity, so a save that
        // ignored it would write different vertices from the expected ones.
        record->bones[kLArm].warp.rotation = {0, 0, 30};
        record->bones[kLArm].warp.scale = {1.5f, 1, 1};
        MarkUnsaved();
        warp::SetSkinTitle(stage.ui.mainWindow, *record);
        mainWindow.ClearCalls();
    }
    // Opened in binary so that line endings are compared byte for byte. A missing file reads as an
    // empty string, so comparing with non-empty text also proves that the file exists.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Encodes the record as it stands, under the name given. A refusal is a non-fatal failure that
    // shows its reason, and the text is still returned.
    std::string Expected(const std::string& name) const {
        const skin::SknText text = skin::SknFileText(*record, name);
        EXPECT_TRUE(text) << text.refusal;
        return text.text;
    }
    // A progress that says while it lives; the messages then note whether one was up.
    void WatchProgressUnderMessages() {
        // Replaces the shell's callbacks for this test. Each progress gets the address of the
        // fixture's flag, which outlives it.
        shell.startProgress = [this](const std::string&) -> std::unique_ptr<ui::WorkProgress> {
            return std::make_unique<LiveProgress>(&progressUp);
        };
        shell.showMessage = [this](const std::string& caption, const std::string& text) {
            messages.push_back(caption + ": " + text);
            // The suffix records the state at the moment of the message; by the time the test
            // looks, the progress would be gone in any case.
            if (progressUp) messages.back().append(" [under the progress box]");
        };
    }
    // Raises the flag on construction and lowers it on destruction, so the flag follows the
    // object's lifetime exactly. Advance returns true, so this progress never cancels a save.
    struct LiveProgress : ui::WorkProgress {
        explicit LiveProgress(bool* up) : up_(up) { *up_ = true; }
        ~LiveProgress() override { *up_ = false; }
        bool Advance(std::uint64_t, std::uint64_t) override { return true; }
        bool* up_;
    };
    skin::SkinRecord* record = nullptr;
    bool progressUp = false;
};

TEST_F(SaveSkinCommand, AsksForTheNameThenWritesTheSkinAndItsCharacterFile) {
    // Taken before the command runs, as are the shown vertices, so both describe the skin before
    // the save touches the record.
    const std::string expected = Expected("xskin-p2-body");
    const std::vector<D3DRMVERTEX> shown = Shown(*record);
    // The answer has no extension; the checks below expect the save to add ".skn".
    answers = {(dir / "xskin-p2-body").string()};
    Run(ui::kCmdSaveSkin);

    EXPECT_EQ(asked, std::vector<std::string>{"Save Skin File [" + (dir / "xskin-p1-pairs").string() + "]"});
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    EXPECT_EQ(Read(dir / "xskin-p2-body.skn"), expected);
    // The character file takes its name from the middle part of the skin's: "xskin-p2-body" gives
    // "p2.cmx".
    EXPECT_EQ(Read(dir / "p2.cmx"), skin::CmxText("xskin-p2-body", "PELVIS"));
    EXPECT_EQ(record->skinPath, (dir / "xskin-p2-body.skn").string());
    EXPECT_EQ(record->modified, 0u);
    EXPECT_EQ(mainWindow.Title(), "Plindra - [xskin-p2-body]  Viewing with Adult Bones.");
    EXPECT_TRUE(SamePositions(Shown(*record), shown)) << "the shown skin is not moved by a save";
}

// A name chosen with ".bmf" is saved as a binary mesh, warps baked in as for text, with its character file.
TEST_F(SaveSkinCommand, ANameEndingInBmfIsSavedAsABinaryMesh) {
    const skin::EncodedMesh expected = skin::BmfFileBytes(*record, "xskin-p2-body");
    ASSERT_TRUE(expected) << expected.error;
    // The capitals check that the extension is recognised in either case and kept as typed in the
    // file name and in the skin's path.
    answers = {(dir / "xskin-p2-body.BMF").string()};
    Run(ui::kCmdSaveSkin);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Read(dir / "xskin-p2-body.BMF"), expected.bytes);
    EXPECT_EQ(Read(dir / "p2.cmx"), skin::CmxText("xskin-p2-body", "PELVIS"));
    EXPECT_EQ(record->skinPath, (dir / "xskin-p2-body.BMF").string());
    EXPECT_EQ(record->modified, 0u);
    EXPECT_EQ(mainWindow.Title(), "Plindra - [xskin-p2-body]  Viewing with Adult Bones.");
}

TEST_F(SaveSkinCommand, WithoutSaveCmxFilesOnlyTheSkinIsWritten) {
    // The command toggles the setting, so the assertion confirms that it is now off before the
    // save relies on it.
    Run(ui::kCmdSaveCmxFiles);
    ASSERT_EQ(session.window.saveCmxFiles, 0);
    answers = {(dir / "xskin-p2-body.skn").string()};
    Run(ui::kCmdSaveSkin);
    EXPECT_TRUE(fs::exists(dir / "xskin-p2-body.skn"));
    EXPECT_FALSE(fs::exists(dir / "p2.cmx"));
}

// A cancelled dialog, no selection, a light and a mesh that is no skin: nothing is written or renamed.
TEST_F(SaveSkinCommand, WithoutANameOrASkinNothingIsSaved) {
    Run(ui::kCmdSaveSkin);  // cancelled
    EXPECT_EQ(asked, std::vector<std::string>{"Save Skin File [" + (dir / "xskin-p1-pairs").string() + "]"});

    // Forgets the cancelled dialog, so that the later check for an empty list covers just the runs
    // that must not ask at all.
    asked.clear();
    scene::ClearSelection(stage);
    Run(ui::kCmdSaveSkin);
    auto marker = rm::MeshBuilder::Create();  // a light's marker: a visual, but no mesh
    auto markerFrame = rm::Frame::Create();
    scene::SelectObject(stage, marker.get(), markerFrame.get());
    Run(ui::kCmdSaveSkin);
    // One message for the cleared selection and one for the marker: a visual that is no mesh
    // counts as nothing selected.
    EXPECT_EQ(errors.Messages(), (std::vector<std::string>{"No Mesh Selected - Nothing to Save\r\n",
                                                           "No Mesh Selected - Nothing to Save\r\n"}));

    auto frame = rm::Frame::Create();
    auto plain = rm::Mesh::Create();
    scene::SelectObject(stage, plain.get(), frame.get());
    Run(ui::kCmdSaveSkin);
    EXPECT_EQ(messages, std::vector<std::string>{std::string(kCaption) +
                                                 "Can't Save Non-SIMs Mesh (you may have a light selected).\n"
                                                 "Click on a Mesh, then Save again."});
    // The selection was given plain pointers to the local mesh and frame, so it is cleared while
    // they still exist.
    scene::ClearSelection(stage);

    EXPECT_TRUE(asked.empty()) << asked.front();
    EXPECT_EQ(record->skinName, "pairs");
    EXPECT_EQ(record->modified, 1u);
    // A default directory_iterator is the end, so the distance counts the folder's entries; a
    // leftover temporary file would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "only the skin that was loaded";
}

// A skin file that cannot be written is reported; the skin keeps its name, its mark and its title, and
// the old files stay.
TEST_F(SaveSkinCommand, AFailedSaveIsReportedAndChangesNothing) {
    WatchProgressUnderMessages();
    enum class Fault { FullDisk, VanishedFolder, ReadOnlyTarget, NameWithABlank };
    for (const Fault fault : {Fault::FullDisk, Fault::VanishedFolder, Fault::ReadOnlyTarget, Fault::NameWithABlank}) {
        SCOPED_TRACE(static_cast<int>(fault));
        const fs::path target = dir / "xskin-p2-body.skn";
        std::error_code ec;
        // Gives back the write permission that the read-only pass took away, or the next pass
        // could not rewrite the old file. On the first pass there is no such file yet, and the
        // error code keeps that from throwing.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
        std::ofstream(target, std::ios::binary) << "old skin";
        std::string path = target.string();
        switch (fault) {
        case Fault::FullDisk: skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 100}); break;
        case Fault::VanishedFolder: path = (dir / "gone" / "xskin-p2-body.skn").string(); break;
        case Fault::ReadOnlyTarget: fs::permissions(target, fs::perms::owner_read); break;
        case Fault::NameWithABlank: path = (dir / "my body.skn").string(); break;
        }
        messages.clear();
        mainWindow.ClearCalls();
        answers = {path};
        Run(ui::kCmdSaveSkin);
        // Cleared before any fatal assertion can leave the test, so the injected fault does not
        // reach a later save.
        skin::SetSaveFaultForTesting(std::nullopt);

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].starts_with(kCaption)) << messages[0];
        // Asks for more than ten characters after the caption, so a message without a real reason
        // fails whatever its wording.
        EXPECT_GT(messages[0].size(), std::string(kCaption).size() + 10) << messages[0];
        EXPECT_FALSE(messages[0].ends_with("[under the progress box]")) << "the progress box goes first";
        EXPECT_EQ(Read(target), "old skin");
        EXPECT_FALSE(fs::exists(dir / "p2.cmx"));
        EXPECT_FALSE(fs::exists(dir / "my body.skn"));
        EXPECT_EQ(record->skinName, "pairs");
        EXPECT_EQ(record->modified, 1u);
        EXPECT_EQ(mainWindow.Title(), "Plindra - [pairs *]  Viewing with Adult Bones.");
    }
}

// Cancel at the first step or at the last, before the write, leaves the old files, the name, the mark and
// the title, with no message; the progress is asked for under the save's name.
TEST_F(SaveSkinCommand, ACancelledSaveChangesNothingAndSaysNothing) {
    const std::string title = mainWindow.Title(), path = record->skinPath, name = record->skinName;
    std::vector<std::string> labels;
    for (const bool binary : {false, true}) {
        // The stops are 1 and 3 for text, the first and last steps; for binary both are 1, since
        // its first step is also its last.
        for (const std::size_t stop : {std::size_t{1}, std::size_t{binary ? 1u : 3u}}) {
            SCOPED_TRACE(testing::Message() << (binary ? "binary" : "text") << ", stop at call " << stop);
            const fs::path target = dir / (binary ? "xskin-p2-body.bmf" : "xskin-p2-body.skn");
            std::ofstream(target, std::ios::binary) << "old skin";
            std::ofstream(dir / "p2.cmx", std::ios::binary) << "old character";
            ::test::ScriptedProgress* made = nullptr;
            shell.startProgress = [&](const std::string& label) {
                labels.push_back(label);
                auto progress = std::make_unique<::test::ScriptedProgress>(stop);
                made = progress.get();
                return progress;
            };
            answers = {target.string()};
            Run(ui::kCmdSaveSkin);
            // The shell owns the progress and may already have destroyed it, so the pointer is
            // only tested for null, never followed.
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
            EXPECT_EQ(Read(target), "old skin");
            EXPECT_EQ(Read(dir / "p2.cmx"), "old character");
            EXPECT_EQ(record->skinPath, path);
            EXPECT_EQ(record->skinName, name);
            EXPECT_EQ(record->modified, 1u);
            EXPECT_EQ(mainWindow.Title(), title);
        }
    }
    // Two formats with two stops each make four saves, and each must start exactly one progress.
    EXPECT_EQ(labels, std::vector<std::string>(4, "Saving the skin..."));
}

TEST_F(SaveSkinCommand, ACharacterFileThatCannotBeWrittenIsReportedWhileTheSkinIsSaved) {
    WatchProgressUnderMessages();
    std::ofstream(dir / "p2.cmx", std::ios::binary) << "old character";
    // The permission is removed after the old content is written, as the file could not be opened
    // for writing otherwise.
    fs::permissions(dir / "p2.cmx", fs::perms::owner_read);
    answers = {(dir / "xskin-p2-body.skn").string()};
    Run(ui::kCmdSaveSkin);
    ASSERT_EQ(messages.size(), 1u);
    // Just the first line is fixed; whatever follows the line break is left open.
    EXPECT_TRUE(messages[0].starts_with(std::string(kCaption) + "The skin was saved as " +
                                        (dir / "xskin-p2-body.skn").string() + ", but its character file was not.\n"))
        << messages[0];
    EXPECT_FALSE(messages[0].ends_with("[under the progress box]")) << "the progress box goes first";
    EXPECT_EQ(Read(dir / "p2.cmx"), "old character");
    EXPECT_TRUE(fs::exists(dir / "xskin-p2-body.skn"));
    // The skin itself reached the disk, so the record takes the new name and loses its modified
    // mark despite the message.
    EXPECT_EQ(record->skinName, "xskin-p2-body");
    EXPECT_EQ(record->modified, 0u);
}

// The dialog proposes the skin's own name in the folder it came from; an archive's entry, beside its
// archive; a skin named without a folder, in none (the dialog's last folder then).
TEST(SaveSkinPreset, TheSkinsNameInItsOwnFolder) {
    // The extension is dropped in either case. For an archive's entry, the folder comes from the
    // part before the colon and the name from the last part of the entry:
    // "/mods/pack.far:meshes/xskin-b3.bmf" gives "/mods" and "xskin-b3", without "meshes".
    const std::pair<const char*, const char*> cases[] = {
        {"/mods/heads/xskin-h1.skn", "/mods/heads/xskin-h1"},
        {"/mods/body.BMF", "/mods/body"},
        {"/mods/pack.far:xskin-b2.skn", "/mods/xskin-b2"},
        {"/mods/pack.far:meshes/xskin-b3.bmf", "/mods/xskin-b3"},
        {"plain.skn", "plain"},
    };
    for (const auto& [path, preset] : cases) EXPECT_EQ(app::SaveSkinPreset(path), preset) << path;
}

}  // namespace
