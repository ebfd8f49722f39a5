// Saving a skin to disk: the name it takes, the character file beside it, and failures that leave the
// old files and the record as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/ScratchDir.h"
#include "../support/ScriptedProgress.h"
#include "../support/SkinCompare.h"
#include "SkinText.h"
#include "skin/BmfWriter.h"
#include "skin/CmxWriter.h"
#include "skin/SaveFile.h"
#include "skin/SkinReading.h"
#include "skin/SknReader.h"
#include "skin/SknWriter.h"

namespace fs = std::filesystem;

namespace skin {
namespace {

// Runs SaveSkin in a scratch folder and checks the outcome it returns, the bytes on disk and the
// fields of the record it was given. The record starts under a path and name that the saves here
// never produce and is marked as modified, so a record that took the new file's name can be told
// from one left alone. Failures come from an injected fault, file permissions, a damaged record,
// an overflowing warp or a scripted progress that asks to stop. Expected bytes come from the same
// writers that SaveSkin is checked against, so the tests pin names, placement and what survives a
// failure rather than the formats themselves. Loops reuse the scratch folder and the record, so
// each round has to undo its own damage.
class SaveSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ParsedSkin parsed = TryParseSkinText(test::SkinText().Str(), "/old/body.skn");
        // A fatal failure here keeps googletest from running the test body, so the tests may
        // dereference the record without checking it.
        ASSERT_TRUE(parsed.record) << parsed.refusal;
        record = std::move(parsed.record);
        // A successful save must bring this to 0 and a failed one must leave it; starting from 0
        // the two could not be told apart.
        record->modified = 1;
    }
    // Runs even when an ASSERT has left the test early, so a fault set there cannot reach the next
    // test in the process.
    void TearDown() override {
        SetSaveFaultForTesting(std::nullopt);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Counts the direct entries, files and folders alike, so a temporary file left behind shows up
    // as one too many. It does not look inside subfolders.
    std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
    // Checks the three fields that a successful save rewrites against the values from SetUp. A
    // test that puts in another record must give it the same path, name and modified value first.
    void ExpectRecordUnchanged() {
        EXPECT_EQ(record->skinPath, "/old/body.skn");
        EXPECT_EQ(record->skinName, "body");
        EXPECT_EQ(record->modified, 1u);
    }

    const ::test::ScratchDir dir{"plindra_saveskin"};
    std::unique_ptr<SkinRecord> record;
};

TEST_F(SaveSkinTest, TheSkinTakesTheFilesNameAndTheCharacterFileGoesBesideIt) {
    // Built before the save and given the new name outright, because SaveSkin changes the record's
    // own name.
    const SknText expected = SknFileText(*record, "xskin-abc01-PELVIS-BODY");
    ASSERT_TRUE(expected);
    // No extension is given, so the save has to add ".skn" itself. The character file takes the
    // part between the first two dashes: xskin-abc01-PELVIS-BODY gives abc01.cmx.
    const std::string chosen = (dir / "xskin-abc01-PELVIS-BODY").string();
    const SkinSaveOutcome saved = SaveSkin(*record, chosen, true);
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(saved.path, chosen + ".skn");
    EXPECT_EQ(Read(saved.path), expected.text);
    EXPECT_EQ(record->skinPath, saved.path);
    EXPECT_EQ(record->skinName, "xskin-abc01-PELVIS-BODY");
    EXPECT_EQ(record->modified, 0u);
    EXPECT_EQ(saved.cmxPath, (dir / "abc01.cmx").string());
    EXPECT_TRUE(saved.cmxError.empty());
    EXPECT_EQ(Read(dir / "abc01.cmx"), CmxText("xskin-abc01-PELVIS-BODY", "PELVIS"));
    // The skin and its character file, with no temporary file beside them.
    EXPECT_EQ(Entries(), 2u);

    // Read back, it is the skin it was, under its new name.
    ParsedSkin back = TryParseSkin(saved.path);
    ASSERT_TRUE(back.record) << back.refusal;
    EXPECT_EQ(back.record->skinName, "xskin-abc01-PELVIS-BODY");
    EXPECT_EQ(test::FirstDifference(*record, *back.record), "");
}

// An extension the program has no format for, such as ".old", still counts as one: no ".skn" is
// put after it.
TEST_F(SaveSkinTest, AnExtensionIsKeptAndTheCharacterFileOnlyWhenAskedFor) {
    const SkinSaveOutcome saved = SaveSkin(*record, (dir / "body.old").string(), false);
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(saved.path, (dir / "body.old").string());
    EXPECT_TRUE(saved.cmxPath.empty());
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SaveSkinTest, ASkinOfOneBoneNamesThatBoneInItsCharacterFile) {
    // The smallest useful skin: one bone, one face over vertices 0, 1 and 2, and one binding that
    // gives bone 0 all three vertices from vertex 0 on.
    ParsedSkin head = TryParseSkinText(
        "h\nt\n1\nHEAD\n1\n0 1 2\n1\n0 0 3 -1 0\n3\n0 0\n1 0\n0 1\n0\n3\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n", "h.skn");
    ASSERT_TRUE(head.record) << head.refusal;
    const SkinSaveOutcome saved = SaveSkin(*head.record, (dir / "xskin-h01-HEAD-HEAD.skn").string(), true);
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(Read(dir / "h01.cmx"), CmxText("xskin-h01-HEAD-HEAD", "HEAD"));
}

// Skins of one root name would share a character file: the second save keeps the first skin's and says
// why; saving a skin again replaces its own, and a character file of the game's (many lines) is never
// replaced.
TEST_F(SaveSkinTest, ACharacterFileThatNamesAnotherSkinIsNotReplaced) {
    ASSERT_TRUE(SaveSkin(*record, (dir / "xskin-b1-one.skn").string(), true));
    // Both names have the root b1, so both skins lead to b1.cmx. The outcome is true because it
    // speaks for the skin; the refused character file is told only through cmxError, with cmxPath
    // still naming the file concerned.
    const SkinSaveOutcome second = SaveSkin(*record, (dir / "xskin-b1-two.skn").string(), true);
    EXPECT_TRUE(second) << "the skin itself is saved";
    EXPECT_EQ(second.cmxPath, (dir / "b1.cmx").string());
    EXPECT_NE(second.cmxError.find("names the skin xskin-b1-one, not xskin-b1-two"), std::string::npos) << second.cmxError;
    EXPECT_NE(second.cmxError.find("root b1"), std::string::npos) << second.cmxError;
    // The bone is PELVIS although the file name has no such part, so it comes from the skin and
    // not from the name.
    EXPECT_EQ(Read(dir / "b1.cmx"), CmxText("xskin-b1-one", "PELVIS"));
    // Two skins and the one character file they compete for.
    EXPECT_EQ(Entries(), 3u);

    // The name differs from the first skin's in letter case alone, which must not make it count as
    // another skin.
    const SkinSaveOutcome again = SaveSkin(*record, (dir / "XSKIN-B1-ONE.skn").string(), true);
    EXPECT_TRUE(again.cmxError.empty()) << again.cmxError;

    // Opens with the same comment line that this program's files carry, so that line alone must
    // not be enough to take a file for one of ours and replace it.
    const std::string game = std::string(kCharacterFileComment) + "\r\nversion 300\r\n0\r\n2\r\nsuit\r\n";
    Write(dir / "g1.cmx", game);
    const SkinSaveOutcome over = SaveSkin(*record, (dir / "xskin-g1-body.skn").string(), true);
    EXPECT_NE(over.cmxError.find("is not one this program wrote"), std::string::npos) << over.cmxError;
    EXPECT_EQ(Read(dir / "g1.cmx"), game);
}

TEST_F(SaveSkinTest, AFailedWriteLeavesTheOldFileAndTheRecordAndSaysWhy) {
    enum class Fault { FullDisk, VanishedFolder, ReadOnlyTarget, RefusedRecord, NoFileName };
    for (const Fault fault :
         {Fault::FullDisk, Fault::VanishedFolder, Fault::ReadOnlyTarget, Fault::RefusedRecord, Fault::NoFileName}) {
        SCOPED_TRACE(static_cast<int>(fault));
        const fs::path folder = dir / "skins";
        fs::create_directories(folder);
        fs::path target = folder / "xskin-k1-body.skn";
        std::error_code ec;
        // The read-only round leaves the target without write permission, and the next Write would
        // then fail unnoticed. In the first round the file does not exist yet; the error code
        // takes that failure instead of an exception.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
        Write(target, "old skin");
        Write(folder / "k1.cmx", "old character");
        std::string path = target.string();
        switch (fault) {
        // The write gives out with ENOSPC after 40 bytes, so part of the new skin has already been
        // written when it fails.
        case Fault::FullDisk: SetSaveFaultForTesting(SaveFault{SaveStage::Write, ENOSPC, 40}); break;
        case Fault::VanishedFolder: path = (dir / "gone" / "xskin-k1-body.skn").string(); break;
        case Fault::ReadOnlyTarget: fs::permissions(target, fs::perms::owner_read); break;
        // One vertex more than the binding really has makes the record inconsistent, so it must be
        // refused before the old file is touched.
        case Fault::RefusedRecord: record->bones[0].vertexCount += 1; break;
        case Fault::NoFileName: path = folder.string() + "/"; break;
        }
        const SkinSaveOutcome saved = SaveSkin(*record, path, true);
        SetSaveFaultForTesting(std::nullopt);
        // The record is shared by the rounds, so the count is put back; otherwise the next round
        // would fail for this reason and not its own.
        if (fault == Fault::RefusedRecord) record->bones[0].vertexCount -= 1;

        EXPECT_FALSE(saved);
        EXPECT_FALSE(saved.error.empty());
        EXPECT_EQ(Read(target), "old skin");
        EXPECT_EQ(Read(folder / "k1.cmx"), "old character");
        // The old skin and the old character file: a skin that fails to save must not bring its
        // character file with it.
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})), 2u);
        // A missing folder is an error and must not be created on the way.
        EXPECT_FALSE(fs::exists(dir / "gone"));
        ExpectRecordUnchanged();
    }
}

// A skin of one bone with n vertices in a fan of faces, big enough to cross the progress stride.
std::string LongSkinText(std::size_t n) {
    std::string text = "body\nxskin-body\n1\nPELVIS\n";
    // A fan of n vertices has n - 2 faces, all sharing vertex 0: n = 5 gives 0 1 2, 0 2 3 and 0 3
    // 4. The subtraction is unsigned, so n must be at least 2.
    text.append(std::to_string(n - 2)).append("\n");
    for (std::size_t i = 1; i + 1 < n; ++i) text.append("0 ").append(std::to_string(i)).append(" ").append(std::to_string(i + 1)).append("\n");
    // One binding gives bone 0 all n vertices and no blended ones; the n after it opens the list
    // of texture coordinates.
    text.append("1\n0 0 ").append(std::to_string(n)).append(" 0 0\n").append(std::to_string(n)).append("\n");
    for (std::size_t i = 0; i < n; ++i) text.append("0.5 0.5\n");
    text.append("0\n").append(std::to_string(n)).append("\n");
    // The vertices lie in a line along x, so the faces have no area; only their number matters
    // here.
    for (std::size_t i = 0; i < n; ++i) text.append(std::to_string(i)).append(" 0 0 0 1 0\n");
    return text;
}

TEST_F(SaveSkinTest, AStopAskedForAtAnyCallLeavesTheOldFilesAndTheRecord) {
    ParsedSkin parsed = TryParseSkinText(LongSkinText(2500), "/old/body.skn");
    ASSERT_TRUE(parsed.record) << parsed.refusal;
    record = std::move(parsed.record);
    // Together with the path and name in the text, this restores what ExpectRecordUnchanged
    // compares with.
    record->modified = 1;
    const fs::path target = dir / "xskin-k1-body.skn";
    // The text's steps at the stride and the last vertex, then once more before the file is written.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> all = {
        {0, 2500}, {1024, 2500}, {2048, 2500}, {2500, 2500}, {2500, 2500}};
    for (const SkinFileFormat format : {SkinFileFormat::Text, SkinFileFormat::Binary}) {
        const bool text = format == SkinFileFormat::Text;
        // The text save is stopped at each of its five calls in turn, the last coming just before
        // the file is written. The binary save is stopped at its first call.
        for (std::size_t stop = 1; stop <= (text ? all.size() : 1); ++stop) {
            SCOPED_TRACE(testing::Message() << (text ? "text" : "binary") << ", stop at call " << stop);
            Write(target, "old skin");
            Write(dir / "k1.cmx", "old character");
            ::test::ScriptedProgress progress(stop);
            const SkinSaveOutcome saved = SaveSkin(*record, target.string(), true, format, &progress);
            EXPECT_FALSE(saved);
            EXPECT_TRUE(saved.cancelled);
            EXPECT_EQ(saved.error, kSaveCancelledText);
            // The stop is obeyed at once: no further call comes after the one that asked for it.
            EXPECT_EQ(progress.calls.size(), stop);
            EXPECT_EQ(Read(target), "old skin");
            EXPECT_EQ(Read(dir / "k1.cmx"), "old character");
            EXPECT_EQ(Entries(), 2u);
            ExpectRecordUnchanged();
        }
    }
    ::test::ScriptedProgress goOn;
    const SkinSaveOutcome saved = SaveSkin(*record, target.string(), true, SkinFileFormat::Text, &goOn);
    EXPECT_TRUE(saved) << saved.error;
    EXPECT_FALSE(saved.cancelled);
    // Shows that the list above is the full run of calls, so the loop left no text stop untried.
    EXPECT_EQ(goOn.calls, all);
    EXPECT_EQ(Read(target), SknFileText(*record, "xskin-k1-body").text);
    EXPECT_EQ(record->modified, 0u);
}

TEST_F(SaveSkinTest, ACharacterFileThatCannotBeWrittenIsReportedWhileTheSkinIsSaved) {
    Write(dir / "k1.cmx", "old character");
    // The skin can still be written beside it, so only the second of the two files fails.
    fs::permissions(dir / "k1.cmx", fs::perms::owner_read);
    const SkinSaveOutcome saved = SaveSkin(*record, (dir / "xskin-k1-body").string(), true);
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_FALSE(saved.cmxError.empty());
    EXPECT_NE(saved.cmxError.find("k1.cmx"), std::string::npos) << saved.cmxError;
    EXPECT_EQ(Read(dir / "k1.cmx"), "old character");
    EXPECT_TRUE(fs::exists(dir / "xskin-k1-body.skn"));
    // The record follows the skin's outcome alone: it takes the new name and counts as saved
    // despite the character file's error.
    EXPECT_EQ(record->skinName, "xskin-k1-body");
    EXPECT_EQ(record->modified, 0u);
}

// A binary save writes what the text save writes, warps baked in, in floats rather than six digits.
TEST_F(SaveSkinTest, ABinaryMeshIsSavedWarpedUnderTheFilesName) {
    record->bones[1].warp.rotation = {10, -20, 30};
    record->bones[1].warp.scale = {1.5f, 1, 0.5f};
    record->bones[0].warp.offset = {0.25f, 0, -1};
    // Kept to show that the warps are baked into the file's bytes and not into the vertices on
    // display, which a second save would otherwise warp again.
    const std::vector<D3DRMVERTEX> shown = record->vertices;
    const EncodedMesh expected = BmfFileBytes(*record, "xskin-abc01-PELVIS-BODY");
    ASSERT_TRUE(expected) << expected.error;
    const std::string chosen = (dir / "xskin-abc01-PELVIS-BODY").string();
    const SkinSaveOutcome saved = SaveSkin(*record, chosen, true, SkinFileFormat::Binary);
    ASSERT_TRUE(saved) << saved.error;
    EXPECT_EQ(saved.path, chosen + ".bmf");
    EXPECT_EQ(Read(saved.path), expected.bytes);
    EXPECT_EQ(record->skinPath, saved.path);
    EXPECT_EQ(record->skinName, "xskin-abc01-PELVIS-BODY");
    EXPECT_EQ(record->modified, 0u);
    EXPECT_EQ(Read(dir / "abc01.cmx"), CmxText("xskin-abc01-PELVIS-BODY", "PELVIS"));
    EXPECT_EQ(record->vertices.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(record->vertices[i].position.x, shown[i].position.x);

    // The same record, its warps still set, now goes out as text. No character file is asked for,
    // as the binary save has already written it.
    const SkinSaveOutcome text = SaveSkin(*record, (dir / "xskin-abc01-PELVIS-BODY.skn").string(), false);
    ASSERT_TRUE(text) << text.error;
    ParsedSkin fromBinary = TryParseSkin(saved.path), fromText = TryParseSkin(text.path);
    ASSERT_TRUE(fromBinary.record) << fromBinary.refusal;
    ASSERT_TRUE(fromText.record) << fromText.refusal;
    EXPECT_EQ(fromBinary.record->skinName, "xskin-abc01-PELVIS-BODY");
    EXPECT_EQ(test::FirstDifference(*fromBinary.record, *fromText.record), "");
    // Warped: bone 0's offset moved its vertices.
    EXPECT_EQ(fromBinary.record->positions[0].x, record->positions[0].x + 0.25f);
}

TEST_F(SaveSkinTest, AFailedBinarySaveLeavesTheOldFileAndTheRecordAndSaysWhy) {
    enum class Fault { FullDisk, ReadOnlyTarget, WarpPastTheFloats };
    for (const Fault fault : {Fault::FullDisk, Fault::ReadOnlyTarget, Fault::WarpPastTheFloats}) {
        SCOPED_TRACE(static_cast<int>(fault));
        const fs::path target = dir / "xskin-k1-body.bmf";
        std::error_code ec;
        // Undoes the read-only round before the old mesh is written again; in the first round
        // there is no file, and the error code takes that.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, ec);
        Write(target, "old mesh");
        switch (fault) {
        case Fault::FullDisk: SetSaveFaultForTesting(SaveFault{SaveStage::Write, ENOSPC, 40}); break;
        case Fault::ReadOnlyTarget: fs::permissions(target, fs::perms::owner_read); break;
        // 3e38 fits in a float, whose largest value is about 3.4e38, but scaling by it and moving
        // by it together carry a vertex past that. The encoder must refuse and name the bone and
        // vertex, not write an infinity.
        case Fault::WarpPastTheFloats: record->bones[1].warp.offset = {3e38f, 0, 0}, record->bones[1].warp.scale = {3e38f, 1, 1}; break;
        }
        const SkinSaveOutcome saved = SaveSkin(*record, target.string(), true, SkinFileFormat::Binary);
        SetSaveFaultForTesting(std::nullopt);
        // The warps go back to neutral in every round, so the record is fit for whichever fault
        // comes next.
        record->bones[1].warp.offset = {0, 0, 0};
        record->bones[1].warp.scale = {1, 1, 1};
        EXPECT_FALSE(saved);
        if (fault == Fault::WarpPastTheFloats)
            EXPECT_EQ(saved.error, "Cannot write the binary mesh: the warps of bone HEAD carry vertex 3 out of range of a number");
        else
            EXPECT_FALSE(saved.error.empty());
        EXPECT_EQ(Read(target), "old mesh");
        EXPECT_EQ(Entries(), 1u) << "no character file either";
        ExpectRecordUnchanged();
    }
}

// Only what follows the last dot of the file name counts, whole and in either case: "a.bmf.old"
// and "a.bmfx" have no format, nor does "skins.bmf/a", where the dot belongs to the folder. No
// match gives nullopt, not a default format.
TEST(SkinFileFormat, IsTheExtensionOfTheFileName) {
    const struct {
        const char* path;
        std::optional<SkinFileFormat> format;
    } cases[] = {
        {"a.skn", SkinFileFormat::Text},   {"/d/a.SKN", SkinFileFormat::Text}, {"a.bmf", SkinFileFormat::Binary},
        {"D:\\m\\a.Bmf", SkinFileFormat::Binary}, {"a", std::nullopt},   {"a.bmp", std::nullopt},
        {"skins.bmf/a", std::nullopt},     {"a.bmf.old", std::nullopt},        {"a.bmfx", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SkinFileFormatOf(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace skin
