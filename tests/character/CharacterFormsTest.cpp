// Reading and writing both forms of character files: round trips, spellings kept, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "CharacterFixtures.h"
#include "character/CharacterIo.h"
#include "skin/CmxWriter.h"

namespace character {
namespace {

// Reads and writes character files in their text and binary forms and compares the results both as
// records and byte for byte. Read gives the reader a fixed name, whichever form the bytes have. A
// ParsedCharacter holds the record, the form that was recognised, and the spelling of a text file;
// handing that spelling back to CharacterText keeps unchanged lines as they were. WriteProblem is
// the check that comes before writing and returns an empty string if the form can hold the record.
// The fixture files on disk pin the output of both writers.
ParsedCharacter Read(std::string_view bytes) { return ReadCharacterBytes(bytes, "t.cmx"); }

TEST(CharacterForms, BothFormsRoundTripEveryFieldByteForByte) {
    const CharacterFile full = test::FullCharacter();
    for (const CharacterForm form : {CharacterForm::Text, CharacterForm::Binary}) {
        SCOPED_TRACE(form == CharacterForm::Text ? "text" : "binary");
        // Asked first, because a round trip can only be expected of a record that the form is able
        // to hold.
        ASSERT_EQ(WriteProblem(full, form), "");
        const std::string bytes = form == CharacterForm::Text ? CharacterText(full) : CharacterBinary(full);
        const ParsedCharacter parsed = Read(bytes);
        ASSERT_TRUE(parsed.character) << parsed.refusal;
        // Read passes the name t.cmx for binary bytes too, so the form has to be recognised from
        // the content and not from the extension.
        EXPECT_EQ(parsed.form, form);
        EXPECT_EQ(*parsed.character, full);
        // The text came from our own writer, so writing it with its spelling must agree with
        // writing it without.
        const std::string again = form == CharacterForm::Text ? CharacterText(*parsed.character, &parsed.spelling)
                                                             : CharacterBinary(*parsed.character);
        EXPECT_EQ(again, bytes);
    }
}

TEST(CharacterForms, BinaryStringsTakeTheLongLengthFormFrom255Bytes) {
    CharacterFile file;
    // 254 is the last length that fits the single length byte. The value 255 is itself the mark of
    // the long form, so a string of exactly 255 bytes already needs it.
    for (const std::size_t length : {254u, 255u, 300u}) {
        SCOPED_TRACE(length);
        file.skeletons = {{std::string(length, 'n'), {}}};
        const std::string bytes = CharacterBinary(file);
        // The name's length byte follows the four-byte skeleton count. The cast matters because
        // char may be signed, and 255 would then read as -1.
        const unsigned char mark = static_cast<unsigned char>(bytes[4]);
        if (length < 255) {
            EXPECT_EQ(mark, length);
            // Skeleton count, length byte, name, then the bone, suit and skill counts: 271 bytes
            // for a name of 254.
            EXPECT_EQ(bytes.size(), 4 + 1 + length + 4 + 4 + 4);
        } else {
            std::int32_t stored = 0;
            // The four-byte length follows the mark at offset 5, which is not aligned for an
            // integer, so it is copied out and not read through a cast pointer.
            std::memcpy(&stored, bytes.data() + 5, 4);
            EXPECT_EQ(mark, 255);
            EXPECT_EQ(stored, static_cast<std::int32_t>(length));
        }
        const ParsedCharacter parsed = Read(bytes);
        ASSERT_TRUE(parsed.character) << parsed.refusal;
        EXPECT_EQ(parsed.character->skeletons.at(0).name.size(), length);
    }
}

// How other writers may spell a file: LF line ends, blanks around values, other number texts, blank lines
// after the end and no line end on the last line.
constexpr const char* kOtherSpelling =
    "// made elsewhere\n"
    "version   300 \n"
    "1\n"
    " adult \n"
    "1\n"
    "ROOT\n"
    "NULL\n"
    "0\n"
    "|0.000000   3.014346 0.0|\n"
    "| 0 0 0 1.000000 |\n"
    "+1\n"
    "1\n"
    "0\n"
    "0.050\n"
    "5e-1\n"
    "1\n"
    "B001FAFit_01\n"
    "0\n"
    "0\n"
    "1\n"
    "ROOT\n"
    "xskin-b001fafit_01-ROOT-BODY\n"
    "00\n"
    "0\n"
    "0\n"
    "\n"
    "  \n";

TEST(CharacterForms, TextKeepsTheSpellingOfEveryUnchangedLine) {
    // The second text drops the last five characters: the blank line, the line of two blanks and
    // the line end of the final 0. It therefore ends right after the last field.
    for (std::string text : {std::string(kOtherSpelling), std::string(kOtherSpelling).substr(0, std::strlen(kOtherSpelling) - 5)}) {
        const ParsedCharacter parsed = Read(text);
        ASSERT_TRUE(parsed.character) << parsed.refusal;
        const Bone& root = parsed.character->skeletons.at(0).bones.at(0);
        EXPECT_EQ(parsed.character->skeletons[0].name, "adult");
        EXPECT_FLOAT_EQ(root.position[1], 3.014346f);
        // "0.050", "5e-1" and "+1" must be read as ordinary numbers here, even though the writer
        // would spell them differently.
        EXPECT_FLOAT_EQ(root.wiggleValue, 0.05f);
        EXPECT_FLOAT_EQ(root.wigglePower, 0.5f);
        EXPECT_EQ(root.canTranslate, 1);
        EXPECT_EQ(CharacterText(*parsed.character, &parsed.spelling), text);
    }
}

TEST(CharacterForms, AChangedFieldIsWrittenOurWayAndTheRestAsItWas) {
    ParsedCharacter parsed = Read(kOtherSpelling);
    ASSERT_TRUE(parsed.character) << parsed.refusal;
    // One value changes, and the expected text differs from the original in that line only, which
    // shows that its neighbours keep their spelling.
    parsed.character->skeletons[0].bones[0].wiggleValue = 0.25f;
    std::string expected = kOtherSpelling;
    expected.replace(expected.find("0.050\n"), 6, "0.25\n");
    EXPECT_EQ(CharacterText(*parsed.character, &parsed.spelling), expected);
    // A new suit after the old fields: written with the file's line ends, before its blank tail.
    parsed.character->suits.push_back({"S2", 0, {}, {}});
    // This time the result is read back instead of compared as text. It must hold both changes,
    // the new wiggle value and the added suit, so the suit count has to be rewritten too.
    const ParsedCharacter again = Read(CharacterText(*parsed.character, &parsed.spelling));
    ASSERT_TRUE(again.character) << again.refusal;
    EXPECT_EQ(*again.character, *parsed.character);
}

TEST(CharacterForms, TheOneSkinCharacterFileIsTheGeneralWritersOneSuitCase) {
    CharacterFile file;
    file.suits = {{"adult", 0, {}, {{"PELVIS", "adult-body", 0, {}}}}};
    // The mesh name loses its .skn extension; a folder in the path is dropped as well, as
    // "dir/xskin-a.skn" below becomes "xskin-a".
    EXPECT_EQ(CharacterText(file), skin::CmxText("adult-body.skn", "PELVIS"));
    const ParsedCharacter parsed = Read(skin::CmxText("dir/xskin-a.skn", "HEAD"));
    ASSERT_TRUE(parsed.character) << parsed.refusal;
    EXPECT_EQ(parsed.character->suits.at(0).skins.at(0).meshName, "xskin-a");
}

TEST(CharacterForms, WhatAFormCannotHoldIsFoundBeforeWriting) {
    struct Case {
        const char* name;
        std::string skeletonName;
        float wiggle;
        bool textOk, binaryOk;
    };
    // The text form gives each value a line and ignores blanks around it, so a LF or an outer
    // blank in a name would be lost or would split it. The binary form stores a length with the
    // string and can hold both. Infinity is refused in either, since the readers accept finite
    // numbers only.
    const Case cases[] = {
        {"plain", "adult", 0, true, true},
        {"line break", "a\nb", 0, false, true},
        {"carriage return inside", "a\rb", 0, true, true},  // only a LF ends a line
        {"leading blank", " adult", 0, false, true},
        {"trailing tab", "adult\t", 0, false, true},
        {"not finite", "adult", std::numeric_limits<float>::infinity(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterFile file;
        Bone bone;
        bone.name = "ROOT";
        bone.wiggleValue = c.wiggle;
        file.skeletons = {{c.skeletonName, {bone}}};
        EXPECT_EQ(WriteProblem(file, CharacterForm::Text).empty(), c.textOk);
        EXPECT_EQ(WriteProblem(file, CharacterForm::Binary).empty(), c.binaryOk);
        // What a form is said to hold, it gives back.
        for (const CharacterForm form : {CharacterForm::Text, CharacterForm::Binary}) {
            // Forms that refused the record are skipped; the others must return it unchanged, so a
            // WriteProblem that is too lenient is caught here.
            if (!WriteProblem(file, form).empty()) continue;
            const ParsedCharacter back = Read(form == CharacterForm::Text ? CharacterText(file) : CharacterBinary(file));
            ASSERT_TRUE(back.character) << back.refusal;
            EXPECT_EQ(*back.character, file);
        }
    }
}

}  // namespace
}  // namespace character

namespace character {
namespace {

// Reads in binary mode so that line ends arrive unchanged. A file that cannot be opened gives an
// empty string, which then fails the comparison with the writer's output.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixtures on disk (the fuzz targets' seeds) are the writers' output for the full record, so a change
// of how either form is written shows here and not only in a reader's round trip.
TEST(CharacterForms, TheFixtureFilesAreWhatTheWritersGive) {
    const std::string folder = std::string(PLINDRA_TEST_DATA_DIR) + "/character/";
    const CharacterFile full = test::FullCharacter();
    EXPECT_EQ(FileBytes(folder + "full.cmx"), CharacterText(full));
    EXPECT_EQ(FileBytes(folder + "full.cmx.bcf"), CharacterBinary(full));
    for (const char* name : {"full.cmx", "full.cmx.bcf"}) {
        const ParsedCharacter parsed = ReadCharacterFile(folder + name);
        ASSERT_TRUE(parsed.character) << parsed.refusal;
        EXPECT_EQ(*parsed.character, full) << name;
    }
    // A missing file is reported as a refusal that starts with the full path, in the same field as
    // the refusals of damaged content.
    const ParsedCharacter missing = ReadCharacterFile(folder + "none.cmx");
    EXPECT_EQ(missing.refusal, folder + "none.cmx: no such file");
}

}  // namespace
}  // namespace character
