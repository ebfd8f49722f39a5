// A warp file that moves nothing on the skin says so: the bones it names and that none matched, and the
// skin it was made for when that is another; the status stays 0 and -q leaves the notice out. One that
// moves some bone says nothing, whatever skin it was made for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Data;

std::string WarpFile(const fs::path& path, const std::string& skinName, const std::string& bone) {
    std::ofstream(path, std::ios::binary) << "// Warp File.\r\nversion 1\r\n" << skinName << "\r\n1\r\n100\r\n"
                                          << bone << " 1\r\n107 0 10 0\r\n0\r\n";
    return path.string();
}

TEST(WarpNotice, AWarpFileThatMatchesNoBoneOrAnotherSkinSaysSo) {
    const test::ScratchDir dir("plindra-warp-notice");
    const struct {
        const char* what;
        std::string skinName, bone;
        const char* notice;  // nullptr: none
    } cases[] = {
        {"its own skin, a bone it has", "arms", "L_ARM", nullptr},
        {"its own skin, no bone it has", "arms", "HEAD", "none of its bones (HEAD) is a bone of the skin arms; nothing changed"},
        {"another skin, no bone it has", "head", "HEAD",
         "none of its bones (HEAD) is a bone of the skin arms; nothing changed (the warp file was made for head)"},
        {"another skin, a bone it has", "body", "L_ARM", nullptr},
        {"no skin name", "", "L_ARM", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string warp = WarpFile(dir / "w.wrp", c.skinName, c.bone);
        const std::string given = Data("arms.skn") + " --warp '" + warp + "'";
        for (const std::string& args : {"vertices " + given, "apply " + given + " --no-cmx -o '" + (dir / "out.skn").string() + "'"}) {
            const auto r = Cli(args);
            EXPECT_EQ(r.status, 0) << args << ": " << r.err;
            if (c.notice) {
                EXPECT_NE(r.err.find(warp + ": " + c.notice), std::string::npos) << r.err;
            } else {
                EXPECT_EQ(r.err, "");
            }
            EXPECT_EQ(Cli("-q " + args).err, "") << args;
        }
    }
}

}  // namespace
