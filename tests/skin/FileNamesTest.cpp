// The writers' path and name rules, on Linux paths and on paths with backslashes and drive letters.
#include <gtest/gtest.h>

#include <string>

#include "skin/FileNames.h"

namespace {

// One path and what the four functions must give for it. Both kinds of slash separate folders,
// even mixed in one path. A drive such as D: also ends the directory, while 1: and ab: stay in the
// name.
struct NameCase {
    const char* path;
    const char* withExtension;  // AddDefaultExtension (path, ".skn")
    // What follows the directory, less its last extension: a.b.skn gives a.b. When nothing is
    // left, as for .skn or an empty path, InvalidSkinName stands in.
    const char* base;
    // Keeps its closing separator or drive colon, and is empty for a bare name.
    const char* directory;
    // Taken from the base: a leading xskin- in any case is dropped, then the rest is cut at the
    // first '-' or '.' after its first character. So xskin--a-b gives -a, and xskin- with nothing
    // behind it gives InvalidRootName.
    const char* root;
};

TEST(FileNames, PathsAndNames) {
    const NameCase cases[] = {
        {"D:\\skins\\new", "D:\\skins\\new.skn", "new", "D:\\skins\\", "new"},
        {"D:\\skins\\new.old", "D:\\skins\\new.old", "new", "D:\\skins\\", "new"},
        {"D:\\my.dir\\new", "D:\\my.dir\\new.skn", "new", "D:\\my.dir\\", "new"},
        {"D:\\skins\\xskin-abc01-PELVIS-BODY.skn", "D:\\skins\\xskin-abc01-PELVIS-BODY.skn", "xskin-abc01-PELVIS-BODY",
         "D:\\skins\\", "abc01"},
        {"/home/u/skins/new", "/home/u/skins/new.skn", "new", "/home/u/skins/", "new"},
        {"/home/u/my.dir/new", "/home/u/my.dir/new.skn", "new", "/home/u/my.dir/", "new"},
        {"/home/u/my.dir/a.b.skn", "/home/u/my.dir/a.b.skn", "a.b", "/home/u/my.dir/", "a"},
        {"/mixed\\dir/x", "/mixed\\dir/x.skn", "x", "/mixed\\dir/", "x"},
        {"/mixed/dir\\x", "/mixed/dir\\x.skn", "x", "/mixed/dir\\", "x"},
        {"D:a.skn", "D:a.skn", "a", "D:", "a"},
        {"D:a", "D:a.skn", "a", "D:", "a"},
        {"a.skn", "a.skn", "a", "", "a"},
        // A colon past the start is part of the name.
        {"/tmp/ab:c", "/tmp/ab:c.skn", "ab:c", "/tmp/", "ab:c"},
        {"ab:c.skn", "ab:c.skn", "ab:c", "", "ab:c"},
        {"1:x", "1:x.skn", "1:x", "", "1:x"},
        {".skn", ".skn", "InvalidSkinName", "", "InvalidSkinName"},
        {"/tmp/.skn", "/tmp/.skn", "InvalidSkinName", "/tmp/", "InvalidSkinName"},
        {"/tmp/", "/tmp/.skn", "InvalidSkinName", "/tmp/", "InvalidSkinName"},
        {"", ".skn", "InvalidSkinName", "", "InvalidSkinName"},
        {"/tmp/xskin-.skn", "/tmp/xskin-.skn", "xskin-", "/tmp/", "InvalidRootName"},
        {"XSKIN-abc.def.skn", "XSKIN-abc.def.skn", "XSKIN-abc.def", "", "abc"},
        {"xSkIn-h01-HEAD-HEAD.skn", "xSkIn-h01-HEAD-HEAD.skn", "xSkIn-h01-HEAD-HEAD", "", "h01"},
        {"body.skn", "body.skn", "body", "", "body"},
        {"xskin", "xskin.skn", "xskin", "", "xskin"},
        // The first character after the prefix is kept whatever it is.
        {"xskin--a-b.skn", "xskin--a-b.skn", "xskin--a-b", "", "-a"},
        {"/d/\xc3\xa9t\xc3\xa9", "/d/\xc3\xa9t\xc3\xa9.skn", "\xc3\xa9t\xc3\xa9", "/d/", "\xc3\xa9t\xc3\xa9"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        // A dot counts as an extension just after the last separator: my.dir/new gains .skn,
        // new.old stays as it is.
        EXPECT_EQ(skin::AddDefaultExtension(c.path, ".skn"), c.withExtension);
        EXPECT_EQ(skin::BaseName(c.path), c.base);
        EXPECT_EQ(skin::DirectoryPart(c.path), c.directory);
        EXPECT_EQ(skin::RootName(c.path), c.root);
    }
}

TEST(FileNames, RootNameOfASkinName) {
    const std::pair<const char*, const char*> cases[] = {
        {"xskin-abc01-PELVIS-BODY", "abc01"}, {"XSKIN-abc.def", "abc"}, {"xskin-", "InvalidRootName"},
        {".skn", "InvalidSkinName"},          {"a.b", "a"},             {"-", "-"},
    };
    // RootName takes a bare skin name as well as a path. A lone "-" is its own root, because the
    // first character is not a cut point.
    for (const auto& [name, root] : cases) EXPECT_EQ(skin::RootName(name), root) << name;
}

}  // namespace
