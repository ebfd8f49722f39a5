// The character file: its thirteen lines and where it goes.
#include <gtest/gtest.h>

#include <string>

#include "skin/CmxWriter.h"

namespace {

std::string Lines(const char* root, const char* bone, const char* name) {
    return std::string("// Character File. Copyright 1997, Maxis Inc.\r\nversion 300\r\n0\r\n1\r\n") + root +
           "\r\n0\r\n0\r\n1\r\n" + bone + "\r\n" + name + "\r\n0\r\n0\r\n0\r\n";
}

TEST(CmxWriter, ThirteenLinesNameTheRootTheBoneAndTheSkin) {
    struct Case {
        const char* skinName;
        const char* bone;
        const char* directory;
        std::string text;
        const char* path;
    };
    // The root is the part between the first two hyphens, or the whole name without hyphens; an
    // empty one becomes InvalidRootName. A name is cut at its dot, so a.b gives a. The directory
    // is joined with no separator added: D: gives D:a.cmx.
    const Case cases[] = {
        {"xskin-abc01-PELVIS-BODY", "PELVIS", "/s/", Lines("abc01", "PELVIS", "xskin-abc01-PELVIS-BODY"), "/s/abc01.cmx"},
        {"xskin-h01-HEAD-HEAD", "HEAD", "/s/", Lines("h01", "HEAD", "xskin-h01-HEAD-HEAD"), "/s/h01.cmx"},
        {"body", "PELVIS", "", Lines("body", "PELVIS", "body"), "body.cmx"},
        {"xskin-", "PELVIS", "D:\\s\\", Lines("InvalidRootName", "PELVIS", "xskin-"), "D:\\s\\InvalidRootName.cmx"},
        {"a.b", "PELVIS", "D:", Lines("a", "PELVIS", "a"), "D:a.cmx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skinName);
        EXPECT_EQ(skin::CmxText(c.skinName, c.bone), c.text);
        EXPECT_EQ(skin::CmxPath(c.directory, c.skinName), c.path);
    }
}

}  // namespace
