// The one rule for a skin's texture, as a table: the texture the skin names, then the bitmap named like
// its file; beside it, in its own archive, in the archives beside it, on the search path; any case.
#include "character/SkinTexture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;

// Lays out small folders of bitmaps and archives, asks FindSkinTexture where a skin's texture
// lies, and compares the path it gives back and, in the table, the kind of place. The fixture's
// tests share one layout: skins holds what lies around the skin, data stands for the search path,
// and File and Archive must fill them before the search runs. The loose skin files are never
// created, since the search goes by their names. An archive's entry is written as the archive's
// path, a colon and the entry's name, both going in and coming out.
class SkinTexture : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directories(dir / "skins");
        fs::create_directories(dir / "data");
    }

    // Two bytes are enough content here: the tests compare paths and never open the bitmap as a
    // picture.
    void File(const fs::path& path) const { std::ofstream(path) << "BM"; }
    void Archive(const fs::path& path, const std::vector<std::string>& names) const {
        // One buffer serves all entries and outlives them and the WriteFar call, so an entry may
        // point into it.
        static const std::vector<std::uint8_t> bytes{'B', 'M'};
        std::vector<archive::FarInput> entries;
        for (const std::string& n : names) entries.push_back({n, bytes});
        const std::vector<std::uint8_t> far = archive::WriteFar(entries);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(far.data()),
                                                     static_cast<std::streamsize>(far.size()));
    }

    const test::ScratchDir dir{"plindra-texture"};
};

TEST_F(SkinTexture, TheRuleAsATable) {
    struct Case {
        const char* what;
        std::function<void(SkinTexture&)> arrange;
        std::string skin;         // relative to dir; an archive's entry as "A.far:ENTRY"
        std::string textureName;  // as the skin names it
        character::FoundWhere where;
        std::string found;        // relative to dir
    };
    using W = character::FoundWhere;
    // Shares no stem with xskin-c798fa-HEAD, so the path found tells which of the two names led to
    // it.
    const std::string named = "C798FAlgt_miku";
    const Case cases[] = {
        {"the named texture beside the skin", [](SkinTexture& t) { t.File(t.dir / "skins/C798FAlgt_miku.bmp"); },
         "skins/xskin-c798fa-HEAD.skn", named, W::Beside, "skins/C798FAlgt_miku.bmp"},
        {"the bitmap named like the file", [](SkinTexture& t) { t.File(t.dir / "skins/xskin-c798fa-HEAD.bmp"); },
         "skins/xskin-c798fa-HEAD.skn", named, W::Beside, "skins/xskin-c798fa-HEAD.bmp"},
        {"both: the named one first",
         [](SkinTexture& t) {
             // Both names are present in the same place, so only the order of the names can
             // decide.
             t.File(t.dir / "skins/xskin-c798fa-HEAD.bmp");
             t.File(t.dir / "skins/C798FAlgt_miku.bmp");
         },
         "skins/xskin-c798fa-HEAD.skn", named, W::Beside, "skins/C798FAlgt_miku.bmp"},
        {"another case, lower", [](SkinTexture& t) { t.File(t.dir / "skins/c798falgt_miku.bmp"); },
         "skins/xskin-c798fa-HEAD.skn", named, W::Beside, "skins/c798falgt_miku.bmp"},
        {"another case, upper extension", [](SkinTexture& t) { t.File(t.dir / "skins/C798FAlgt_miku.BMP"); },
         "skins/xskin-c798fa-HEAD.skn", named, W::Beside, "skins/C798FAlgt_miku.BMP"},
        {"the skin's own archive",
         [](SkinTexture& t) { t.Archive(t.dir / "skins/heads.far", {"xskin-c798fa-HEAD.skn", "c798falgt_miku.bmp"}); },
         "skins/heads.far:xskin-c798fa-HEAD.skn", named, W::Archive, "skins/heads.far:c798falgt_miku.bmp"},
        {"the entry's own archive before a bitmap beside the archive",
         [](SkinTexture& t) {
             // The archive has just the second-choice name and the folder has the first choice.
             // The archive's entry is expected, so for a skin inside an archive the place counts
             // before the name.
             t.Archive(t.dir / "skins/heads.far", {"xskin-c798fa-HEAD.skn", "xskin-c798fa-HEAD.BMP"});
             t.File(t.dir / "skins/C798FAlgt_miku.bmp");
         },
         "skins/heads.far:xskin-c798fa-HEAD.skn", named, W::Archive, "skins/heads.far:xskin-c798fa-HEAD.BMP"},
        {"an entry's texture in a sibling archive",
         [](SkinTexture& t) {
             // The skin's own archive has no bitmap at all, which sends the search on to the next
             // archive in the folder.
             t.Archive(t.dir / "skins/heads.far", {"xskin-c798fa-HEAD.skn"});
             t.Archive(t.dir / "skins/textures.far", {"C798FALGT_MIKU.BMP"});
         },
         "skins/heads.far:xskin-c798fa-HEAD.skn", named, W::Archive, "skins/textures.far:C798FALGT_MIKU.BMP"},
        {"an archive beside the skin",
         [](SkinTexture& t) { t.Archive(t.dir / "skins/textures.far", {"C798FAlgt_miku.bmp"}); },
         "skins/xskin-c798fa-HEAD.skn", named, W::Archive, "skins/textures.far:C798FAlgt_miku.bmp"},
        {"beside before the archives",
         [](SkinTexture& t) {
             // The same ranking for a loose skin: a file beside it under the second-choice name
             // wins over an archive holding the first choice.
             t.Archive(t.dir / "skins/textures.far", {"C798FAlgt_miku.bmp"});
             t.File(t.dir / "skins/xskin-c798fa-HEAD.bmp");
         },
         "skins/xskin-c798fa-HEAD.skn", named, W::Beside, "skins/xskin-c798fa-HEAD.bmp"},
        {"the search path", [](SkinTexture& t) { t.File(t.dir / "data/C798FAlgt_miku.bmp"); },
         "skins/xskin-c798fa-HEAD.skn", named, W::SearchPath, "data/C798FAlgt_miku.bmp"},
        {"a name with .bmp already", [](SkinTexture& t) { t.File(t.dir / "skins/hands.bmp"); },
         "skins/other.skn", "hands.bmp", W::Beside, "skins/hands.bmp"},
        {"a skin naming no texture (x) takes the file-named one",
         [](SkinTexture& t) {
             // x.bmp is a decoy. A search that took the texture name x literally would return it
             // instead of plain.bmp.
             t.File(t.dir / "skins/x.bmp");
             t.File(t.dir / "skins/plain.bmp");
         },
         "skins/plain.skn", "x", W::Beside, "skins/plain.bmp"},
        {"missing", [](SkinTexture&) {}, "skins/xskin-c798fa-HEAD.skn", named, W::Missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so both folders are emptied here; a bitmap left
        // from one case could answer the next.
        fs::remove_all(dir / "skins");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "skins");
        fs::create_directories(dir / "data");
        c.arrange(*this);
        // The data folder is the whole search path, and a bitmap is put there in just one case.
        const character::TextureSearch s =
            character::FindSkinTexture((dir / c.skin).string(), c.textureName, {(dir / "data").string()});
        EXPECT_EQ(s.found.where, c.where);
        // The missing case expects an empty path. Joining dir with an empty name would give the
        // folder itself, so that case is kept apart.
        EXPECT_EQ(s.found.path, c.found.empty() ? "" : (dir / c.found).string());
    }
}

// skins.far holds the meshes and no bitmaps, so each hit must come from a sibling. Going by name,
// hands.bmp is met in b-more.FAR before c-textures.far, while head.bmp is first met in
// c-textures.far.
TEST_F(SkinTexture, SiblingArchivesAreSearchedInNameOrderPassingOverBrokenOnes) {
    Archive(dir / "skins/skins.far", {"head.skn", "hands.skn"});
    // Starts like an archive and then breaks off. It sorts before the good ones, so a search that
    // gave up on it would find nothing.
    std::ofstream(dir / "skins/a-broken.far") << "FAR!byAZ but nothing more";
    Archive(dir / "skins/b-more.FAR", {"hands.bmp"});
    Archive(dir / "skins/c-textures.far", {"hands.bmp", "head.bmp"});
    // A real archive under a bitmap's extension, and the one place where feet.bmp exists; the
    // search for feet.skn below must come back empty.
    Archive(dir / "skins/d-not-an-archive.bmp", {"feet.bmp"});
    const std::string skins = (dir / "skins/skins.far").string();
    EXPECT_EQ(character::FindSkinTexture(skins + ":head.skn", "x", {}).found.path, (dir / "skins/c-textures.far").string() + ":head.bmp");
    EXPECT_EQ(character::FindSkinTexture(skins + ":hands.skn", "x", {}).found.path, (dir / "skins/b-more.FAR").string() + ":hands.bmp");
    EXPECT_FALSE(character::FindSkinTexture(skins + ":feet.skn", "x", {}).found);
    // A bare archive name is looked for in the working folder.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back below. The check between
    // is an EXPECT, which lets the test go on to that line when it fails.
    fs::current_path(dir / "skins");
    // With no folder in the name given, the path found has none either.
    EXPECT_EQ(character::FindSkinTexture("skins.far:head.skn", "x", {}).found.path, "c-textures.far:head.bmp");
    fs::current_path(before);
}

// Reads the checked-in test data and writes nothing, hence no fixture. The head's bitmap is in the
// same archive as its mesh, the hand's in textures.far next to it.
TEST(SkinTextureFixtures, TheGeneratedArchiveMeshesFindTheirTexturesInTheirArchiveOrItsSibling) {
    const std::string folder = std::string(PLINDRA_TEST_DATA_DIR) + "/archive/";
    EXPECT_EQ(character::FindSkinTexture(folder + "skins.far:tiny-head.skn", "x", {}).found.path,
              folder + "skins.far:tiny-head.bmp");
    EXPECT_EQ(character::FindSkinTexture(folder + "skins.far:tiny-hand.skn", "x", {}).found.path,
              folder + "textures.far:tiny-hand.bmp");
}

// Nothing is put in the folders, so the search fails and its result has to carry the names it
// tried.
TEST_F(SkinTexture, TheMissingMessageNamesTheSkinAndWhatWasLookedFor) {
    const character::TextureSearch s = character::FindSkinTexture((dir / "skins/hands.skn").string(), "xskin-hands", {});
    ASSERT_FALSE(s.found);
    // The order is the order of the search: the texture's own name, then the skin file's, each
    // with .bmp added.
    EXPECT_EQ(s.names, (std::vector<std::string>{"xskin-hands.bmp", "hands.bmp"}));
    // The message gives the skin without its folder, and its closing words are the same though no
    // search path was passed.
    EXPECT_EQ(character::MissingTextureText((dir / "skins/hands.skn").string(), s),
              "No texture found for hands.skn (looked for xskin-hands.bmp, hands.bmp beside it, in archives and on "
              "the search path)");
}

}  // namespace
