/*
 * Saves and loads warp files in the fixture's working directory and checks what reaches the disk,
 * the skin record, the mesh group and the message box. The usual path is to write a file, by hand
 * or by saving an edited skin, load it onto the selected skin, then compare the record's triples
 * and the shown vertices. Other cases cover the file extension, missing meshes, skins or names,
 * files that break off, and saves that fail part way. The message log is shared by a whole test,
 * so loops clear it before each case.
 */
#include "warp/WarpFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "../support/ExpectNear.h"
#include "WarpFixture.h"
#include "skin/SaveFile.h"
#include "skin/WarpValues.h"
#include "warp/EditCommands.h"
#include "warp/PoseModeAndSkeleton.h"

namespace {

using namespace warp_test;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so the tests
// check for absence with exists instead.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WarpFile : public WarpFixture {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next line reads it.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // The last message with its caption.
    std::string LastCaption() const { return errors.Captions().empty() ? "" : errors.Captions().back(); }
};

constexpr const char* kHeader = "// Warp File. test\nversion 1\nother\n";

TEST_F(WarpFile, SavedValuesLoadBackOntoAFreshSkinAndShowOnIt) {
    skin::SkinRecord* source = LoadText("pairs", kPairsSkin);
    ASSERT_NE(source, nullptr);
    warp::SelectBone(Skin(), kLArm);
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 0, 10, 0));
    ASSERT_TRUE(warp::ScaleSelectedBones(stage.ui, Skin(), 0.05f, 0, 0));
    ASSERT_TRUE(warp::OffsetSelectedBones(stage.ui, Skin(), 0, 0.02f, 0));
    // The arm was edited outside pose mode and the leg is now turned inside it, so the file has to
    // carry both warp and pose values.
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    warp::SelectBone(Skin(), kRLeg);
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 5, 0, 0));
    const std::vector<D3DRMVERTEX> warped = Shown(*source);
    // Drops the calls made by the edits, so that the empty logs below speak for the save alone.
    ClearLogs();

    // The name has no dot, so the file appears as shape.wrp.
    warp::SaveWarpFile(Mesh(), Skin(), Path("shape"));
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    EXPECT_EQ(Slurp(Path("shape.wrp")), skin::WarpFileText(*source).text);
    // Saving leaves the skin and the windows as they were.
    EXPECT_EQ(source->modified, 1u);
    EXPECT_TRUE(statusBar.Calls().empty());
    EXPECT_TRUE(mainWindow.Calls().empty());

    // The new skin becomes the selection, so Mesh() and Skin() mean the target from here on. The
    // source record stays usable and supplies the expected values.
    skin::SkinRecord* target = LoadText("fresh", kPairsSkin);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, source);
    // The source was in pose mode when its vertices were copied. Without the same mode here the
    // leg's pose rotation would not show and the vertices would differ.
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    const std::vector<D3DRMVERTEX> before = Shown(*target);
    warp::LoadWarpFile(Mesh(), Skin(), Path("shape.wrp"));
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    for (std::uint32_t k = 0; k < target->boneCount; ++k) {
        SCOPED_TRACE(k);
        test::ExpectNear(target->bones[k].warp.rotation, source->bones[k].warp.rotation);
        test::ExpectNear(target->bones[k].warp.shownScale, source->bones[k].warp.shownScale);
        test::ExpectNear(target->bones[k].warp.offset, source->bones[k].warp.offset);
        test::ExpectNear(target->bones[k].warp.poseRotation, source->bones[k].warp.poseRotation);
        test::ExpectNear(target->bones[k].warp.shownPoseRotation, source->bones[k].warp.shownPoseRotation);
    }
    EXPECT_FALSE(SamePositions(Shown(*target), before));
    const std::vector<D3DRMVERTEX> loaded = Shown(*target);
    ASSERT_EQ(loaded.size(), warped.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        // The values have passed through text, so the vertices are compared within a tolerance
        // rather than for equality.
        EXPECT_NEAR(loaded[i].position.x, warped[i].position.x, 1e-5f);
        EXPECT_NEAR(loaded[i].position.y, warped[i].position.y, 1e-5f);
        EXPECT_NEAR(loaded[i].position.z, warped[i].position.z, 1e-5f);
    }
    // Loading is no edit: the marker, the pose mode and the all-triples stay.
    EXPECT_EQ(target->modified, 0u);
    EXPECT_EQ(target->poseMode, 1u);
    test::ExpectNear(target->allRotation, {0, 0, 0});
    test::ExpectNear(target->allScale, {1, 1, 1});
}

TEST_F(WarpFile, AddsWrpOnlyWhenTheFileNameHasNoDot) {
    ASSERT_NE(LoadText("pairs", kPairsSkin), nullptr);
    std::filesystem::create_directory(dir / "my.dir");
    // Only the last part of the path counts: the dot in "my.dir" does not stop the extension from
    // being added, while the leading dot of ".hidden" does.
    const struct {
        const char* given;
        const char* written;
    } cases[] = {{"shape", "shape.wrp"}, {"shape.txt", "shape.txt"}, {"my.dir/shape", "my.dir/shape.wrp"},
                 {".hidden", ".hidden"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        warp::SaveWarpFile(Mesh(), Skin(), Path(c.given));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / c.written));
        EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "shape.txt.wrp"));
}

TEST_F(WarpFile, RefusesWithoutANameOrASkin) {
    ASSERT_NE(LoadText("pairs", kPairsSkin), nullptr);
    // A mesh that exists but carries no skin, as opposed to the null mesh of other cases.
    const std::shared_ptr<rm::Mesh> plain = rm::Mesh::Create();
    // A valid file that would turn L_ARM to 1, 2, 3. The zero rotation checked after each case
    // shows that no refused load applied it.
    Write("shape.wrp", std::string(kHeader) + "1\n100\nL_ARM 1 107 1 2 3\n");
    // A null mesh or an empty name is answered with "No file name:" and the name as given, even if
    // the name is fine. A mesh without a skin gets the warp texts under their own caption, and a
    // path that cannot be read as a file gets "Can't Open File:".
    const struct {
        const char* what;
        bool save;
        rm::Mesh* mesh;
        std::string name;
        const char* caption;
        std::string text;
    } cases[] = {
        {"save, no mesh", true, nullptr, Path("x"), ui::kErrorBoxCaption, "No file name: " + Path("x") + "\r\n"},
        {"save, no name", true, Mesh(), "", ui::kErrorBoxCaption, "No file name: \r\n"},
        {"save, no skin", true, plain.get(), Path("x"), warp::kWarpMessageCaption, warp::kCantSaveWarpText},
        {"load, no mesh", false, nullptr, Path("shape.wrp"), ui::kErrorBoxCaption,
         "No file name: " + Path("shape.wrp") + "\r\n"},
        {"load, no skin", false, plain.get(), Path("shape.wrp"), warp::kWarpMessageCaption, warp::kCantApplyWarpText},
        {"load, no file", false, Mesh(), Path("none.wrp"), ui::kErrorBoxCaption,
         "Can't Open File: " + Path("none.wrp") + "\r\n"},
        {"load, a folder", false, Mesh(), dir.string(), ui::kErrorBoxCaption, "Can't Open File: " + dir.string() + "\r\n"},
    };
    skin::SkinRecord* r = scene::SkinRecordOf(stage, Visual());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must raise exactly one message, so those of the case before have to go first.
        errors.Clear();
        if (c.save) {
            warp::SaveWarpFile(c.mesh, scene::ShownSkinOf(stage, c.mesh), c.name);
        } else {
            warp::LoadWarpFile(c.mesh, scene::ShownSkinOf(stage, c.mesh), c.name);
        }
        ASSERT_EQ(errors.Messages().size(), 1u);
        EXPECT_EQ(errors.Messages()[0], c.text);
        EXPECT_EQ(errors.Captions()[0], c.caption);
        test::ExpectNear(r->bones[kLArm].warp.rotation, {0, 0, 0});
    }
    // The refused saves must leave nothing behind, with or without the added extension.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.wrp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

// A marker other than 100 loads nothing, yet the skin is placed again: values changed behind the mesh's back
// show after the load.
TEST_F(WarpFile, AForeignMarkerLoadsNothingButShowsTheSkinAgain) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    const std::vector<D3DRMVERTEX> before = Shown(*r);
    r->bones[kPelvis].warp.offset = {0, 1, 0};
    // Apart from the 99 this is a file that would load, so the untouched arm is due to the marker
    // alone.
    Write("other.wrp", std::string(kHeader) + "1\n99\nL_ARM 1 107 1 2 3\n");
    warp::LoadWarpFile(Mesh(), Skin(), Path("other.wrp"));
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    test::ExpectNear(r->bones[kLArm].warp.rotation, {0, 0, 0});
    EXPECT_FALSE(SamePositions(Shown(*r), before));
    // The group ends up equal to the record's vertices, which include the offset set by hand
    // above.
    EXPECT_TRUE(SamePositions(Shown(*r), r->vertices));
}

TEST_F(WarpFile, AFileThatStopsShortKeepsWhatCameBeforeAndSaysWhere) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    // Two bones are announced. L_ARM's first entry reads well, its second breaks at "five", and
    // R_ARM is never reached.
    Write("broken.wrp", std::string(kHeader) + "2\n100\nL_ARM 2\n107 1 2 3\n108 4 five 6\nR_ARM 1 107 7 8 9\n");
    warp::LoadWarpFile(Mesh(), Skin(), Path("broken.wrp"));
    test::ExpectNear(r->bones[kLArm].warp.rotation, {1, 2, 3});
    // Entry 107 fills the rotation only; the shown rotation is a separate triple and stays at
    // zero.
    test::ExpectNear(r->bones[kLArm].warp.shownRotation, {0, 0, 0});
    test::ExpectNear(r->bones[kRArm].warp.rotation, {0, 0, 0});
    // What was read before the break is placed on the mesh too, so record and view agree despite
    // the error.
    EXPECT_TRUE(SamePositions(Shown(*r), r->vertices));
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(LastCaption(), warp::kWarpMessageCaption);
    EXPECT_NE(errors.Messages()[0].find(Path("broken.wrp")), std::string::npos) << errors.Messages()[0];
    EXPECT_NE(errors.Messages()[0].find("line 8"), std::string::npos) << errors.Messages()[0];
    EXPECT_NE(errors.Messages()[0].find("\"five\""), std::string::npos) << errors.Messages()[0];
}

// The pose rotations of a file are kept either way but bend the skin only in pose mode.
TEST_F(WarpFile, PoseRotationsShowOnlyInPoseMode) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    const std::vector<D3DRMVERTEX> before = Shown(*r);
    Write("pose.wrp", std::string(kHeader) + "1\n100\nL_ARM 1\n101 0 0 40\n");
    warp::LoadWarpFile(Mesh(), Skin(), Path("pose.wrp"));
    // Entry 101 goes to the table of pose rotations, which is indexed by the bone's boneIndex and
    // not by its place in the skin.
    EXPECT_EQ(r->poseRotations[r->bones[kLArm].boneIndex][2], 40);
    EXPECT_TRUE(SamePositions(Shown(*r), before));
    // Switching the mode is enough to bring the pose out; the file is not loaded again.
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    EXPECT_FALSE(SamePositions(Shown(*r), before));
}

// A warp file that cannot be written is reported and what was on disk stays.
TEST_F(WarpFile, AFailedSaveLeavesTheOldFileAndSaysSo) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    r->bones[kLArm].warp.rotation = {1, 2, 3};
    Write("kept.wrp", "old contents");
    std::filesystem::create_directory(dir / "locked");
    Write("locked/ro.wrp", "read-only contents");
    // Only the file is read-only while its folder stays writable, so the save has to be refused
    // because of the file's own mode.
    ASSERT_EQ(chmod(Path("locked/ro.wrp").c_str(), 0444), 0);
    const struct {
        const char* what;
        std::string path;
        const char* before;  // null: no file there
        bool full;
        bool blankName = false;
    } cases[] = {
        {"a name that would not read back", Path("kept.wrp"), "old contents", false, true},
        {"full disk", Path("kept.wrp"), "old contents", true},
        {"read-only target", Path("locked/ro.wrp"), "read-only contents", false},
        {"folder gone", Path("gone/shape.wrp"), nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.Clear();
        // Makes the write stage fail with ENOSPC, as on a full disk, without needing one.
        if (c.full) skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 10});
        const std::string name = r->boneNames[kTail];
        // Blanks separate the fields of a warp file, so a bone name with a blank in it would come
        // back as two words.
        if (c.blankName) r->boneNames[kTail] = "MY TAIL";
        warp::SaveWarpFile(Mesh(), Skin(), c.path);
        // The name and the fault are put back before the first ASSERT, which would leave the test
        // at once and let the fault leak into later tests.
        r->boneNames[kTail] = name;
        skin::SetSaveFaultForTesting(std::nullopt);
        ASSERT_EQ(errors.Messages().size(), 1u);
        EXPECT_EQ(LastCaption(), warp::kWarpMessageCaption);
        // Finding the text at position 0 means the message starts with it; the reason that follows
        // is left open.
        EXPECT_EQ(errors.Messages()[0].rfind("Can't Save Warp File: " + c.path + "\n", 0), 0u) << errors.Messages()[0];
        if (c.before) {
            EXPECT_EQ(Slurp(c.path), c.before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(c.path));
        }
    }
}

}  // namespace
