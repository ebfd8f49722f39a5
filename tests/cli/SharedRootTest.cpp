// Two skins of one root name saved beside each other: the second keeps the first one's character file and
// the command says so with status 1, its skin still written; saving the first again replaces its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "skin/CmxWriter.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Data;
using cli_test::Slurp;

TEST(SharedRoot, TheSecondSkinOfARootDoesNotTakeTheFirstOnesCharacterFile) {
    const test::ScratchDir dir("plindra-shared-root");
    const std::string cmx = (dir / "jk_xskin.cmx").string();
    const struct {
        const char* command;
        const char* skin;
        int status;
        const char* said;   // nullptr: nothing on standard error
        const char* names;  // the skin jk_xskin.cmx names afterwards
    } steps[] = {
        {"apply", "jk_xskin-one", 0, nullptr, "jk_xskin-one"},
        {"apply", "jk_xskin-two", 1, "names the skin jk_xskin-one, not jk_xskin-two", "jk_xskin-one"},
        {"split", "jk_xskin-three", 1, "names the skin jk_xskin-one, not jk_xskin-three", "jk_xskin-one"},
        {"apply", "jk_xskin-one", 0, nullptr, "jk_xskin-one"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.skin);
        const std::string out = (dir / (std::string(s.skin) + ".skn")).string();
        const std::string how = std::string(s.command) == "apply" ? " --warp " + Data("shape.wrp") : std::string(" --bone all");
        const auto r = Cli(std::string(s.command) + " " + Data("arms.skn") + how + " -o '" + out + "'");
        EXPECT_EQ(r.status, s.status) << r.err;
        if (s.said) {
            EXPECT_NE(r.err.find(cmx), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(s.said), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_TRUE(fs::is_regular_file(out)) << "the skin is saved either way";
        EXPECT_EQ(Slurp(cmx), skin::CmxText(s.names, "PELVIS"));
    }
}

}  // namespace
