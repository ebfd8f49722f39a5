// Every box the program shows about a file it cannot use names the file and says why, under the box's own
// words: as the user sees them, through the program's presenter and the recording prompter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DispatchFixture.h"
#include "MessageRecorder.h"
#include "app/FileOpener.h"
#include "app/Prompter.h"
#include "rm/Texture.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"

namespace {

namespace fs = std::filesystem;

// Follows a failed open from a command or a FileOpener to the text that reaches the prompter.
// SetUp installs a recorder that writes into shown and points the error presenter and the shell's
// plain messages at it, so both kinds of box end up in one list. A table of failing opens then
// runs one by one, and the text of the box is searched for its words, file and reason. The last
// test needs no fixture: it checks how WithFileLine composes a text and how ErrorSubject objects
// nest. Prompter and presenter are global, so TearDown has to undo both.
class FileErrorBoxes : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        previous_ = app::SetPrompter(std::make_unique<apptest::MessageRecorder>(&shown));
        app::PresentErrorBoxesOn(nullptr);
        // Replaces the base fixture's service, which would put the text into messages, where the
        // count of boxes below would miss it.
        shell.showMessage = [](const std::string& caption, const std::string& text) {
            app::CurrentPrompter().Message(nullptr, caption, text);
        };
        shell.askOpenArchiveFile = [this](const std::string& title) { return Answer(title); };
        shell.askOpenGltfFile = [this](const std::string& title) { return Answer(title); };
        shell.askSaveGltfFile = [this](const std::string& title, const std::string&) { return Answer(title); };
        // Takes the first mesh, so it counts on the archive listing at least one.
        shell.chooseArchiveMesh = [](const std::string&, const std::vector<std::string>& meshes) {
            return std::optional<std::string>(meshes.front());
        };
        Start();
    }
    void TearDown() override {
        // The presenter goes first, while the recorder is still the current prompter.
        ui::SetErrorPresenter(nullptr);
        app::SetPrompter(std::move(previous_));
        DispatchFixture::TearDown();
    }
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of its
    // statement, so the file is complete when its path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }

    // The recorder holds the address of this list, so TearDown takes the recorder out while the
    // list still exists.
    std::vector<std::string> shown;
    std::unique_ptr<app::Prompter> previous_;
};

TEST_F(FileErrorBoxes, EachNamesTheFileAndWhyUnderItsOwnWords) {
    const std::string missing = (dir / "gone.skn").string();
    fs::create_directories(dir / "folder.skn");
    const std::string folder = (dir / "folder.skn").string();
    const std::string refused = Write("refused.skn", "body Character 3\n");
    const std::string notFar = Write("text.far", "not an archive, only a line of text");
    const std::string badText = "BM but nothing a bitmap needs";
    const std::vector<unsigned char> badBytes(badText.begin(), badText.end());
    const std::string badBitmap = Write("bad.bmp", badText);
    const std::string goneBitmap = (dir / "gone.bmp").string();
    const std::string goneWarp = (dir / "gone.wrp").string();
    const std::string goneGltf = (dir / "gone.glb").string();
    const std::string goneCharacter = (dir / "gone.cmx").string();

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string words;   // the box's own first line, as it always was
        std::string file;    // named in the box
        std::string reason;  // said in the box, on the file's line or the words' own ("": the words are it)
    };
    // Builds an action to be run later by the loop, so the command and the answers are captured by
    // copy. Loading the skin is left to the action too, which keeps it next to the command that
    // needs it.
    auto run = [this](int command, std::vector<std::optional<std::string>> given, bool withSkin = false) {
        return [this, command, given, withSkin] {
            if (withSkin) {
                // A failed ASSERT here leaves only this lambda; the command is then not run and
                // the loop's count of boxes reports the case.
                ASSERT_NE(LoadText("xskin-pairs", warp_test::kPairsSkin), nullptr);
            }
            // Assigned rather than appended, so an answer the previous case left unused cannot be
            // taken by this one.
            answers = given;
            Run(command);
        };
    };
    auto openFile = [this](app::FileRole role, const std::string& path) {
        return [this, role, path] {
            // The opener gets its own message service, which uses the error box's caption and goes
            // to the same recorder as the command table's boxes.
            app::FileOpener opener(session, {[](const std::string& text) {
                                                 app::CurrentPrompter().Message(nullptr, ui::kErrorBoxCaption, text);
                                             },
                                             {},
                                             {},
                                             {}});
            opener.OpenFiles({{role, path, {}}});
        };
    };
    // A path such as "text.far:x.skn" names the entry x.skn inside an archive. The reason for the
    // bad bitmap is asked of Texture with the same bytes that were written to disk, so that row
    // follows the wording of the reader.
    const Case cases[] = {
        {"a skin that is not there", run(ui::kCmdLoadSkin, {missing, std::nullopt}), "Failed to open Skin File", missing,
         "No such file or directory"},
        {"a folder given as a skin", run(ui::kCmdLoadSkin, {folder, std::nullopt}), "Failed to open Skin File", folder,
         "Is a directory"},
        {"a skin the reader refuses", run(ui::kCmdLoadSkin, {refused, std::nullopt}), "", refused, ""},
        {"an archive's entry that is not there", run(ui::kCmdLoadSkin, {notFar + ":x.skn", std::nullopt}),
         "Failed to open Skin File", notFar + ":x.skn", "Not a FAR archive"},
        {"a skin on the command line", openFile(app::FileRole::Skin, missing), "Failed to open Skin File", missing,
         "No such file or directory"},
        {"a warp file that is not there", run(ui::kCmdLoadWarpFile, {goneWarp}, true), "Can't Open File: " + goneWarp,
         goneWarp, "No such file or directory"},
        {"an archive that is none", run(ui::kCmdOpenFromArchive, {notFar}), "Failed to open the Archive", notFar,
         "FAR!byAZ"},
        {"a texture that is not a bitmap", run(ui::kCmdNewTexture, {badBitmap}, true),
         "Can't Load Texture: the skin shows the blank texture", badBitmap, rm::Texture::BitmapUnreadableReason(badBytes)},
        {"a texture that is not there", run(ui::kCmdNewTexture, {goneBitmap}, true),
         "Can't Load Texture: the skin shows the blank texture", goneBitmap, "No such file or directory"},
        {"a glTF file that is not there", run(ui::kCmdImportGltf, {goneGltf}), "Cannot read " + goneGltf, goneGltf,
         "No such file or directory"},
        {"a character file that is not there", openFile(app::FileRole::Character, goneCharacter),
         "Can't open the character file " + goneCharacter, goneCharacter, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        c.act();
        ASSERT_EQ(shown.size(), 1u);
        const std::string& text = shown[0];
        if (!c.words.empty()) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the box begins with the words.
            EXPECT_EQ(text.rfind(c.words, 0), 0u) << text;
        }
        EXPECT_NE(text.find(c.file), std::string::npos) << text;
        if (!c.reason.empty()) {
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
        EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    }
}

// The subject line is added once, and only while a subject is in force.
TEST(ErrorSubject, TheLineFollowsTheSubjectInForceAndIsNotRepeated) {
    // The file line is left out when there is no file, or when the text already names it and there
    // is no reason to add. With a reason it is added even if the path is in the text: "Can't Open
    // File: /a/b.wrp" gains "/a/b.wrp: Permission denied" on a second line.
    const struct {
        std::string text, file, reason, shown;
    } cases[] = {
        {"Failed to open Skin File", "/a/b.skn", "No such file or directory",
         "Failed to open Skin File\n/a/b.skn: No such file or directory"},
        {"Invalid Bone Count: 0", "/a/b.skn", "", "Invalid Bone Count: 0\n/a/b.skn"},
        {"Can't Open File: /a/b.wrp", "/a/b.wrp", "", "Can't Open File: /a/b.wrp"},
        {"Can't Open File: /a/b.wrp", "/a/b.wrp", "Permission denied", "Can't Open File: /a/b.wrp\n/a/b.wrp: Permission denied"},
        {"Rendering failed.", "", "", "Rendering failed."},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::WithFileLine(c.text, c.file, c.reason), c.shown) << c.text;

    EXPECT_EQ(ui::ErrorSubject::File(), "");
    {
        // A subject holds for the life of its object, and the innermost one is in force. When the
        // inner one ends, the outer file returns with its own empty reason, so "not a bitmap" is
        // not carried over to it.
        const ui::ErrorSubject outer("/a/outer.skn");
        {
            const ui::ErrorSubject inner("/a/inner.bmp", "not a bitmap");
            EXPECT_EQ(ui::ErrorSubject::File(), "/a/inner.bmp");
            EXPECT_EQ(ui::ErrorSubject::Reason(), "not a bitmap");
        }
        EXPECT_EQ(ui::ErrorSubject::File(), "/a/outer.skn");
        EXPECT_EQ(ui::ErrorSubject::Reason(), "");
    }
    EXPECT_EQ(ui::ErrorSubject::File(), "");
}

}  // namespace
