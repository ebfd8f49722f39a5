// The tone rule of texture names, and finding a character's files whatever the case of their names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/ScratchDir.h"
#include "archive/FarArchive.h"
#include "character/FileFinder.h"
#include "character/Tones.h"

namespace character {
namespace {

// Checks how a texture stem and a tone become a file name, how a skin's stem is chosen, and how
// the finder then locates such names on disk. ToneTextureName gives two things: the exact file
// name and a prefix ending in the underscore. FileFinder tries the exact name and can fall back on
// another file with that prefix; an empty prefix allows no such fallback. The lookup tests feed
// the first function's result straight into the second, so a change to the prefix rule shows in
// both.
TEST(Tones, TheToneGoesWhereTheGameNamesIt) {
    struct Case {
        const char* stem;
        Tone tone;
        ToneTexture expected;
    };
    const Case cases[] = {
        {"B001FAFit_01", Tone::Light, {"B001FAFitlgt_01.bmp", "B001FAFitlgt_"}},
        {"B001FAFit_01", Tone::Dark, {"B001FAFitdrk_01.bmp", "B001FAFitdrk_"}},
        {"B001FAFitmed_01", Tone::Light, {"B001FAFitlgt_01.bmp", "B001FAFitlgt_"}},  // a tone part is replaced
        {"H51iFaFitLgt_miku", Tone::Medium, {"H51iFaFitmed_miku.bmp", "H51iFaFitmed_"}},  // in any case
        {"c001ma_01", Tone::Medium, {"c001mamed_01.bmp", "c001mamed_"}},
        {"hmlo", Tone::Dark, {"hmlodrk.bmp", ""}},  // no '_': at the end, and only that name
        {"hmlolgt", Tone::Medium, {"hmlomed.bmp", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stem) + " " + std::string(ToneName(c.tone)));
        EXPECT_EQ(ToneTextureName(c.stem, c.tone), c.expected);
    }
    // The short form is read in any case; the full word is not a tone and gives nullopt, not a
    // default.
    EXPECT_EQ(ParseTone("MED"), Tone::Medium);
    EXPECT_EQ(ParseTone("dark"), std::nullopt);
}

// The body's mesh name is in lower case here, so the capitals in the expected stem can only come
// from the suit. For the others the stem is what stands between xskin- and the bone's name, and a
// mesh name not built that way is taken whole.
TEST(Tones, TheBodyStartsFromTheSuitAndTheOtherSkinsFromTheirMeshes) {
    const Suit suit{"B001FAFit_01", 0, {}, {}};
    const std::pair<SuitSkin, const char*> cases[] = {
        {{"PELVIS", "xskin-b001fafit_01-PELVIS-BODY", 0, {}}, "B001FAFit_01"},
        {{"HEAD", "xskin-c001ma_01-HEAD-HEAD", 0, {}}, "c001ma_01"},
        {{"L_HAND", "XSKIN-hmlo-L_HAND-HAND", 0, {}}, "hmlo"},
        {{"HEAD", "my-own-head", 0, {}}, "my-own-head"},
    };
    for (const auto& [skin, expected] : cases) EXPECT_EQ(TextureStem(suit, skin), expected) << skin.meshName;
}

// One folder beside the character, with an archive in it, and one on the search path. The names
// differ in case from what the test asks for.
class FileLookup : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "skins");
        std::filesystem::create_directories(root_ / "search");
        for (const char* name : {"H51iFaFitLgt_miku.bmp", "b001fafitmed_02.BMP", "B001FAFitmed_01.bmp",
                                 "XSKIN-Body-PELVIS-BODY.SKN", "xskin-head-HEAD-HEAD.skn"})
            std::ofstream(root_ / "skins" / name) << "x";
        std::ofstream(root_ / "search" / "HMLOLGT.bmp") << "x";
        const std::uint8_t byte = 0;
        // The archive repeats the head skin as a .bmf, a rival to the .skn lying loose in the same
        // folder.
        const archive::FarInput entries[] = {{"C001FALgt_01.bmp", {&byte, 1}}, {"xskin-head-HEAD-HEAD.bmf", {&byte, 1}}};
        const std::vector<std::uint8_t> far = archive::WriteFar(entries);
        std::ofstream(root_ / "skins" / "heads.FAR", std::ios::binary)
            .write(reinterpret_cast<const char*>(far.data()), static_cast<std::streamsize>(far.size()));
    }

    const test::ScratchDir root_{"plindra-lookup"};
};

TEST_F(FileLookup, NamesAreFoundBesideInArchivesAndOnTheSearchPathWhateverTheirCase) {
    FileFinder finder((root_ / "skins").string(), {(root_ / "search").string()});
    const std::string skins = (root_ / "skins").string() + "/";
    struct Case {
        const char* stem;
        Tone tone;
        FoundWhere where;
        std::string path;
    };
    // For H51iFAFit_01 in light the exact name H51iFAFitlgt_01.bmp is not there, but
    // H51iFaFitLgt_miku.bmp begins with the prefix H51iFAFitlgt_ when case is ignored. In medium,
    // b001fafitmed_02.BMP fits the prefix too and must lose to the exact name.
    const Case textures[] = {
        {"H51iFAFit_01", Tone::Light, FoundWhere::Beside, skins + "H51iFaFitLgt_miku.bmp"},  // other case, other own name
        {"H51iFAFit_01", Tone::Dark, FoundWhere::Missing, ""},
        {"b001fafit_01", Tone::Medium, FoundWhere::Beside, skins + "B001FAFitmed_01.bmp"},  // the exact name before others
        {"C001FA_01", Tone::Light, FoundWhere::Archive, skins + "heads.FAR:C001FALgt_01.bmp"},
        {"hmlo", Tone::Light, FoundWhere::SearchPath, (root_ / "search").string() + "/HMLOLGT.bmp"},
        {"hmlo", Tone::Medium, FoundWhere::Missing, ""},
    };
    for (const Case& c : textures) {
        SCOPED_TRACE(std::string(c.stem) + " " + std::string(ToneName(c.tone)));
        const FoundFile found = finder.FindTexture(ToneTextureName(c.stem, c.tone));
        EXPECT_EQ(found.where, c.where);
        EXPECT_EQ(found.path, c.path);
    }
    // Skins are asked for without an extension, and the path comes back spelled as on disk.
    EXPECT_EQ(finder.FindSkin("xskin-body-pelvis-body").path, skins + "XSKIN-Body-PELVIS-BODY.SKN");
    // A text skin beside the character file comes before the archive's binary mesh.
    EXPECT_EQ(finder.FindSkin("xskin-head-HEAD-HEAD").where, FoundWhere::Beside);
    EXPECT_FALSE(finder.FindSkin("xskin-nobody-PELVIS-BODY"));
}

}  // namespace
}  // namespace character
