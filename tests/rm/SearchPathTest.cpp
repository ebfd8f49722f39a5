/*
 * Checks which file a lookup by bare name or by full path gives. The search path is state shared
 * by the whole process, so the fixture resets it before and after each test and points it at a
 * scratch folder.
 */
#include "rm/SearchPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "../support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

class SearchPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        rm::SearchPath::Reset();
        fs::create_directories(root_ / "start");
        // Only created here, not registered: a test that wants it searched must call AddSearchPath
        // itself.
        fs::create_directories(root_ / "added");
        rm::SearchPath::SetStartDirectory(root_ / "start");
    }
    void TearDown() override {
        rm::SearchPath::Reset();
    }
    void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
    const test::ScratchDir root_{"plindra_search"};
};

TEST_F(SearchPathTest, StartDirectoryComesBeforeAddedFolders) {
    Touch(root_ / "start" / "a.bmp");
    Touch(root_ / "added" / "a.bmp");
    Touch(root_ / "added" / "b.bmp");
    rm::SearchPath::AddSearchPath(root_ / "added");
    EXPECT_EQ(rm::SearchPath::Find("a.bmp"), root_ / "start" / "a.bmp");
    // Only the added folder holds b.bmp, so the lookup must go on past the start directory.
    EXPECT_EQ(rm::SearchPath::Find("b.bmp"), root_ / "added" / "b.bmp");
}

TEST_F(SearchPathTest, MissingNamesAndPathsAreNotFound) {
    EXPECT_FALSE(rm::SearchPath::Find("nothing-here.bmp"));
    EXPECT_FALSE(rm::SearchPath::Find(""));
    EXPECT_FALSE(rm::SearchPath::Find((root_ / "added" / "nothing.bmp").string()));
    Touch(root_ / "added" / "c.bmp");
    // A path is taken as it stands, not searched for.
    EXPECT_EQ(rm::SearchPath::Find((root_ / "added" / "c.bmp").string()), root_ / "added" / "c.bmp");
    // The file exists by now, but its folder was never added in this test, so the bare name still
    // fails.
    EXPECT_FALSE(rm::SearchPath::Find("c.bmp"));
}

}  // namespace
