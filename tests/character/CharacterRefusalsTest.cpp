// What the character readers refuse, and that the refusal says where and what.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CharacterFixtures.h"
#include "character/CharacterIo.h"

namespace character {
namespace {

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text = "// test\r\nversion 300\r\n";
    for (const char* line : lines) text.append(line).append("\r\n");
    return text;
}

// A skeleton of the given bones, written as the text form holds them.
std::string Skeleton(std::initializer_list<std::pair<const char*, const char*>> bones) {
    std::string text = "1\r\nadult\r\n" + std::to_string(bones.size()) + "\r\n";
    for (const auto& [name, parent] : bones)
        text += std::string(name) + "\r\n" + parent + "\r\n0\r\n| 0 0 0 |\r\n| 0 0 0 1 |\r\n1\r\n1\r\n0\r\n0\r\n0\r\n";
    return text;
}

TEST(CharacterRefusals, TextRefusalsNameTheLineAndWhatWasWrong) {
    // The same two lines that Lines puts in front, for cases that join their text by hand or use
    // Skeleton.
    const std::string head = "// test\r\nversion 300\r\n";
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"no comment", "version 300\r\n0\r\n0\r\n0\r\n", "t.cmx: line 1: a text character file starts with a comment"},
        {"other version", "// x\r\nversion 200\r\n0\r\n0\r\n0\r\n", "t.cmx: line 2: version 200 is not read"},
        {"no version line", "// x\r\n0\r\n0\r\n0\r\n", "t.cmx: line 2: \"0\" is no version line"},
        {"count not a number", Lines({"x", "0", "0"}), "t.cmx: line 3: the skeleton count is \"x\", not a whole number"},
        {"negative count", Lines({"0", "-1", "0"}), "t.cmx: line 4: the suit count is -1, below zero"},
        {"count past the end", Lines({"9", "a", "0", "0", "0"}), "t.cmx: line 3: the skeleton count is 9, more than the rest"},
        {"ends early", Lines({"0", "0"}), "t.cmx: line 5: the file ends where the skill count should be"},
        {"more after the end", Lines({"0", "0", "0", "extra"}), "t.cmx: line 6: \"extra\" follows the last field"},
        {"bad vector", head + "1\r\na\r\n1\r\nROOT\r\nNULL\r\n0\r\n| 0 0 |\r\n| 0 0 0 1 |\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n",
         "t.cmx: line 9: the bone position is \"| 0 0 |\", not three finite numbers"},
        {"not finite", head + "1\r\na\r\n1\r\nROOT\r\nNULL\r\n0\r\n| 0 0 0 |\r\n| 0 0 0 1 |\r\n1\r\n1\r\n0\r\ninf\r\n0\r\n0\r\n0\r\n",
         "t.cmx: line 14: the wiggle value is \"inf\", not a finite number"},
        {"child before its parent", head + Skeleton({{"ROOT", "NULL"}, {"HEAD", "NECK"}, {"NECK", "ROOT"}}) + "0\r\n0\r\n",
         "t.cmx: line 17: the parent \"NECK\" of bone \"HEAD\" is not an earlier bone of skeleton \"adult\""},
        {"unknown parent", head + Skeleton({{"ROOT", "NULL"}, {"HEAD", "NOSE"}}) + "0\r\n0\r\n", "parent \"NOSE\" of bone \"HEAD\""},
        {"own parent", head + Skeleton({{"ROOT", "ROOT"}}) + "0\r\n0\r\n", "parent \"ROOT\" of bone \"ROOT\""},
        {"two bones of a name", head + Skeleton({{"ROOT", "NULL"}, {"ROOT", "NULL"}}) + "0\r\n0\r\n", "has two bones named \"ROOT\""},
        {"skin on a bone the skeleton lacks", head + Skeleton({{"ROOT", "NULL"}}) + "1\r\ns\r\n0\r\n0\r\n1\r\nHEAD\r\nm\r\n0\r\n0\r\n0\r\n",
         "t.cmx: line 21: suit \"s\" puts a skin on bone \"HEAD\", which no skeleton of the file has"},
        {"skin on a bone the standard skeleton lacks", Lines({"0", "1", "s", "0", "0", "1", "TAIL", "m", "0", "0", "0"}),
         "t.cmx: line 9: suit \"s\" puts a skin on bone \"TAIL\", which the standard skeleton has"},
        {"motion frames past the skill's data",
         Lines({"0", "0", "1", "walk", "walk", "100", "0", "0", "2", "3", "1", "ROOT", "3", "100", "1", "0", "0", "-1", "0", "0"}),
         "translation frames of bone \"ROOT\" in skill \"walk\" (from 0, 3 frames) lie outside the skill's 2 translations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedCharacter parsed = ReadCharacterBytes(c.text, "t.cmx");
        EXPECT_FALSE(parsed.character);
        // A substring is enough, so some cases give only the telling part and leave out the line
        // number.
        EXPECT_NE(parsed.refusal.find(c.expected), std::string::npos) << parsed.refusal;
    }
}

TEST(CharacterRefusals, BinaryRefusalsNameTheOffset) {
    // The long form starts at offset 4 with the mark FF and gives a length of 5, which fits the
    // single byte. Refusing it leaves one way to store each length. The explicit length 4 keeps
    // the zero bytes, at which a plain literal would end.
    std::string longForm = std::string("\x01\x00\x00\x00", 4) + "\xff" + std::string("\x05\x00\x00\x00", 4) + "adult";
    // No skeletons, then FF FF FF 7F, lowest byte first: 2147483647 suits in a file that has no
    // bytes left. The count has to be refused before room is made for it.
    std::string hugeCount("\x00\x00\x00\x00\xff\xff\xff\x7f", 8);
    // These 24 bytes hold the skeleton count and name, the bone count, the bone's name and parent,
    // and an empty property count, so the position starts at offset 24.
    std::string nan("\x01\x00\x00\x00\x01s\x01\x00\x00\x00\x04ROOT\x04NULL\x00\x00\x00\x00", 24);
    // 00 00 C0 7F is a NaN, lowest byte first, as the x of the position. The zeros after it stand
    // for the other two coordinates, the rotation, three flags and the two wiggle values.
    nan += std::string("\x00\x00\xc0\x7f", 4) + std::string(8 + 16 + 12 + 8, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // An offset points to the start of the field: a bad string is reported at its length byte, 4,
    // not at its text. The literal is split after \x09 because the letters that follow are hex
    // digits and would join the escape. Twelve zero bytes are three empty counts and form a
    // complete file, so the extra x at offset 12 is what gets refused.
    const Case cases[] = {
        {"long form for a short string", longForm, "t.bcf: offset 4: the skeleton name has the long length form with length 5"},
        {"count past the end", hugeCount, "t.bcf: offset 4: the suit count is 2147483647, more than the rest"},
        {"string past the end", std::string("\x01\x00\x00\x00\x09" "abcdefgh", 13), "t.bcf: offset 4: the skeleton name is 9 bytes long, but only 8"},
        {"not finite", nan, "t.bcf: offset 24: the bone position is not a finite number"},
        {"bytes after the end", std::string(12, '\0') + "x", "t.bcf: offset 12: 1 bytes follow the last field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedCharacter parsed = ReadCharacterBytes(c.bytes, "t.bcf");
        EXPECT_FALSE(parsed.character);
        EXPECT_NE(parsed.refusal.find(c.expected), std::string::npos) << parsed.refusal;
    }
}

// Every prefix of a file that holds every kind of field is refused, in either form, without reading past it
// (the ASan build would say so).
TEST(CharacterRefusals, EveryPrefixOfAFileIsRefused) {
    const CharacterFile full = test::FullCharacter();
    const std::string binary = CharacterBinary(full);
    for (std::size_t n = 0; n < binary.size(); ++n) {
        // A copy with an end of its own, so that reading past it leaves the allocation or the
        // string and does not quietly meet the rest of the file. The assertion stops at the first
        // prefix accepted, which keeps one fault from being reported thousands of times.
        const std::string prefix = binary.substr(0, n);
        ASSERT_FALSE(ReadCharacterBytes(prefix, "t.bcf").character) << "binary prefix of " << n << " bytes";
    }
    const std::string text = CharacterText(full);
    // The last line without its line end is still the whole file.
    for (std::size_t n = 0; n + 2 < text.size(); ++n) {
        // The longest prefix tried is three bytes short, so it lacks the final 0 as well as its
        // line end.
        const std::string prefix = text.substr(0, n);
        ASSERT_FALSE(ReadCharacterBytes(prefix, "t.cmx").character) << "text prefix of " << n << " bytes";
    }
}

}  // namespace
}  // namespace character
