// Entry names become paths below the target folder, or nothing: no name leaves the folder.
#include <gtest/gtest.h>

#include <string>

#include "archive/ExtractionName.h"

namespace {

// Checks that archive::SafeExtractionPath turns an entry's name into a relative path with forward
// slashes or refuses it with a reason, and that archive::PrintableName makes a name fit to show in
// a message.
TEST(ExtractionName, KeepsEveryNameInsideTheTargetFolder) {
    struct Case {
        std::string name;
        const char* path;     // empty: refused
        const char* refusal;  // a part of the refusal
    };
    // Both kinds of slash separate parts, and empty parts and single dots are dropped, so
    // a//b/./c.skn becomes a/b/c.skn. Two dots climb when they are a whole part, so a..b.skn is
    // kept.
    const Case cases[] = {
        {"head.skn", "head.skn", ""},
        {"skins/head.skn", "skins/head.skn", ""},
        {"skins\\adult\\head.bmp", "skins/adult/head.bmp", ""},
        {"a//b/./c.skn", "a/b/c.skn", ""},
        {"...skn", "...skn", ""},
        {"a..b.skn", "a..b.skn", ""},
        {"../head.skn", "", "climbs out"},
        {"..\\head.skn", "", "climbs out"},
        {"skins/../../head.skn", "", "climbs out"},
        {"skins\\..\\..\\etc\\passwd", "", "climbs out"},
        {"..", "", "climbs out"},
        {"/etc/passwd", "", "root"},
        {"\\\\server\\share\\x.skn", "", "root"},
        {"C:head.skn", "", "drive"},
        {"c:\\windows\\x.bmp", "", "drive"},
        {"skins/", "", "folder"},
        {"./.", "", "names no file"},
        {"", "", "empty"},
        {std::string("a\0b.skn", 7), "", "control"},
        {"a\nb.skn", "", "control"},
    };
    for (const Case& c : cases) {
        const archive::ExtractionPath got = archive::SafeExtractionPath(c.name);
        EXPECT_EQ(got.path, c.path) << c.name;
        if (*c.path) {
            EXPECT_TRUE(got.refusal.empty()) << c.name << ": " << got.refusal;
        } else {
            EXPECT_NE(got.refusal.find(c.refusal), std::string::npos) << c.name << ": " << got.refusal;
        }
    }
}

TEST(ExtractionName, ShowsControlBytesAndCutsLongNames) {
    EXPECT_EQ(archive::PrintableName("head.skn"), "head.skn");
    // The explicit length 8 keeps the bytes after the zero. Each control byte, 0x7f included,
    // becomes one question mark.
    EXPECT_EQ(archive::PrintableName(std::string("a\0\x1b[31m\x7f", 8)), "a??[31m?");
    EXPECT_EQ(archive::PrintableName(std::string(120, 'x')), std::string(120, 'x'));
    // The limit is 120 characters before the dots, so a cut name is 123 long.
    EXPECT_EQ(archive::PrintableName(std::string(121, 'x')), std::string(120, 'x') + "...");
}

}  // namespace
