// Skins and bitmaps read from an archive's entries go the way files from disk go, and say why when they
// cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "archive/ArchiveMember.h"
#include "rm/Texture.h"
#include "scene/ArchiveInput.h"
#include "scene/DeviceAndScene.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"

namespace {

using ArchiveInput = scene_test::SkinFixture;
namespace fs = std::filesystem;

// An entry is addressed by the archive's path, a colon and the entry's name, as in
// "skins.far:tiny-head.skn".
std::string Skins(const std::string& entry) { return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/skins.far:" + entry; }
std::string Textures(const std::string& entry) {
    return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/textures.far:" + entry;
}

// ReadSkin selects the skin it loads, so the newest record is reached through the selection.
skin::SkinRecord* SelectedRecord(const scene::Stage& stage) { return scene::SkinRecordOf(stage, stage.picked.visual); }

// Reads the raw bytes of an entry without the skin and bitmap loaders, as an independent source
// for the comparisons. The path must have the archive:entry form, because the result of MemberOf
// is dereferenced unchecked.
std::vector<std::uint8_t> Entry(const std::string& memberPath) {
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    EXPECT_TRUE(archive::ReadMember(*archive::MemberOf(memberPath), &bytes, &problem)) << problem.words;
    return bytes;
}

// The same skin from an entry and from a file of the entry's bytes: the same record, placed the same way,
// with its texture from the archive.
TEST_F(ArchiveInput, ASkinFromAnArchiveLoadsAsTheSameSkinFromAFile) {
    const auto bytes = Entry(Skins("tiny-head.skn"));
    const std::string file = (dir / "tiny-head.skn").string();
    // Binary mode writes the bytes unchanged, and the temporary stream closes with the statement,
    // so ReadSkin finds the whole file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(scene::ReadSkin(stage, file, "", Keep()), scene::kSkinLoaded) << errors.Last();
    // Copied, so that the comparison does not depend on what the second load does to the first
    // record.
    const skin::SkinRecord fromFile = *SelectedRecord(stage);

    ASSERT_EQ(scene::ReadSkin(stage, Skins("tiny-head.skn"), Skins("tiny-head.bmp"), Keep()), scene::kSkinLoaded) << errors.Last();
    skin::SkinRecord* record = SelectedRecord(stage);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->skinPath, Skins("tiny-head.skn"));
    EXPECT_EQ(record->skinName, "tiny-head");
    ASSERT_EQ(record->vertexCount, fromFile.vertexCount);
    // Exact equality is right for these floats: the same bytes take the same path, so nothing is
    // left to round differently.
    for (std::uint32_t i = 0; i < record->vertexCount; ++i) {
        EXPECT_EQ(record->vertices[i].position.x, fromFile.vertices[i].position.x) << i;
        EXPECT_EQ(record->vertices[i].position.y, fromFile.vertices[i].position.y) << i;
    }
    EXPECT_EQ(record->textureIsBlank, 0);
    ASSERT_NE(record->texture, nullptr);
    EXPECT_EQ(record->texture->GetWidth(), 32);
    EXPECT_EQ(record->texturePath, Skins("tiny-head.bmp"));
    // One child for each load: the second skin joins the first in the scene and does not replace
    // it.
    EXPECT_EQ(app.scene->GetChildren().size(), 2u);
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

TEST_F(ArchiveInput, AnEntryThatCannotBeReadIsRefusedWithTheArchivesReason) {
    struct Case {
        std::string path;
        const char* message;
    };
    // The first path fails at the entry, the second at the archive and the third at the contents.
    // A null message means the wording is left open and just the number of messages is checked.
    const Case cases[] = {
        {Skins("tiny-feet.skn"), "Failed to open Skin File\nThe archive holds no entry named tiny-feet.skn"},
        {(dir / "none.far:tiny-head.skn").string(), "Failed to open Skin File\nCannot open the archive (No such file or directory)"},
        {Skins("tiny-head.bmp"), nullptr},  // an entry that is no skin: the reader's own refusal
    };
    for (const Case& c : cases) {
        // The recorder belongs to the fixture and would otherwise still hold the message of the
        // case before.
        errors.Clear();
        EXPECT_EQ(scene::ReadSkin(stage, c.path, "", Keep()), scene::kSkinRefused) << c.path;
        ASSERT_EQ(errors.Messages().size(), 1u) << c.path;
        if (c.message) {
            EXPECT_EQ(errors.Last(), c.message) << c.path;
        }
        EXPECT_TRUE(app.scene->GetChildren().empty()) << c.path;
        EXPECT_EQ(stage.picked.visual, nullptr);
        EXPECT_EQ(selector.Count(), 0);
    }
}

// The texture is read again from the archive on a reload, and one that is not there shows the blank one.
TEST_F(ArchiveInput, AnArchivedTextureReloadsAndAMissingOneShowsTheBlankTexture) {
    // Skin and texture come from two different archives, so the texture's path cannot be derived
    // from the skin's.
    ASSERT_EQ(scene::ReadSkin(stage, Skins("tiny-hand.skn"), Textures("tiny-hand.bmp"), Keep()), scene::kSkinLoaded) << errors.Last();
    skin::SkinRecord* record = SelectedRecord(stage);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->texture, nullptr);
    const std::uint32_t corner = record->texture->Texel(0, 0);
    // Dropped on purpose: a texture found here afterwards must come from the reload, and the
    // remembered corner texel shows that it is the same picture.
    record->texture = nullptr;
    scene::ReplaceSkinTexture(stage, stage.picked.visual->AsMesh(), "");
    ASSERT_NE(record->texture, nullptr);
    EXPECT_EQ(record->texture->Texel(0, 0), corner);
    EXPECT_EQ(record->textureIsBlank, 0);

    // A missing texture does not refuse the skin: the load still succeeds, with the blank texture
    // and its name in the record.
    ASSERT_EQ(scene::ReadSkin(stage, Skins("tiny-hand.skn"), Skins("tiny-hand.bmp"), Keep()), scene::kSkinLoaded) << errors.Last();
    EXPECT_EQ(SelectedRecord(stage)->textureIsBlank, 1);
    EXPECT_EQ(SelectedRecord(stage)->texturePath, scene::kBlankTextureName);
}

// The copy on disk goes through rm::Texture::Load and the entry through LoadTextureFile; size and
// texels are then compared. The texture from the entry must also keep the full archive:entry path
// as its own.
TEST_F(ArchiveInput, BitmapsFromEntriesAreTheBitmapsOfTheirBytes) {
    const auto bytes = Entry(Skins("tiny-head.bmp"));
    const std::string file = (dir / "copy.bmp").string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::shared_ptr<rm::Texture> fromFile, fromEntry;
    ASSERT_EQ(rm::Texture::Load(file, &fromFile), D3DRM_OK);
    ASSERT_EQ(scene::LoadTextureFile(*stage.root, Skins("tiny-head.bmp"), &fromEntry), D3DRM_OK);
    EXPECT_EQ(fromEntry->GetPath(), Skins("tiny-head.bmp"));
    ASSERT_EQ(fromEntry->GetWidth(), fromFile->GetWidth());
    for (int y = 0; y < fromFile->GetHeight(); ++y)
        for (int x = 0; x < fromFile->GetWidth(); ++x) ASSERT_EQ(fromEntry->Texel(x, y), fromFile->Texel(x, y));

    struct Case {
        std::string path;
        rm::Result result;
    };
    // An entry or archive that is not there gives D3DRMERR_FILENOTFOUND; one that is there but
    // holds something else gives D3DRMERR_BADFILE.
    const Case cases[] = {{Skins("tiny-feet.bmp"), D3DRMERR_FILENOTFOUND},
                          {(dir / "none.far:a.bmp").string(), D3DRMERR_FILENOTFOUND},
                          {Skins("tiny-head.skn"), D3DRMERR_BADFILE},
                          {(dir / "text.far:a.bmp").string(), D3DRMERR_BADFILE}};
    // Has to be written before the loop. The table above holds just its path, and without the file
    // the last case would come back as not found instead of bad.
    std::ofstream(dir / "text.far") << "not an archive";
    for (const Case& c : cases) {
        // Fresh and null in each pass, so the check below shows that a failed load hands out no
        // texture.
        std::shared_ptr<rm::Texture> none;
        EXPECT_EQ(scene::LoadTextureFile(*stage.root, c.path, &none), c.result) << c.path;
        EXPECT_EQ(none, nullptr);
    }
}

}  // namespace
