// Inputs by path read files and archives' entries alike, and the game-rules check reads both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "skin/GameCheck.h"
#include "skin/InputFile.h"

namespace {

std::string Skins(const std::string& entry) { return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/skins.far:" + entry; }

TEST(InputFile, ReadsAnArchivesEntryAsItReadsAFile) {
    std::vector<unsigned char> entry, file;
    ASSERT_EQ(skin::ReadInputFile(Skins("tiny-head.skn"), 1 << 20, &entry), D3DRM_OK);
    const auto copy = std::filesystem::path(testing::TempDir()) / "input-file-tiny-head.skn";
    std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(entry.data()), std::streamsize(entry.size()));
    ASSERT_EQ(skin::ReadInputFile(copy.string(), 1 << 20, &file), D3DRM_OK);
    EXPECT_EQ(entry, file);
    EXPECT_EQ(std::string(entry.begin(), entry.begin() + 11), "tiny-head\r\n");

    struct Case {
        std::string path;
        std::uintmax_t limit;
        rm::Result result;
    };
    const Case cases[] = {{Skins("tiny-feet.skn"), 1 << 20, D3DRMERR_FILENOTFOUND},
                          {Skins("tiny-head.skn"), entry.size() - 1, D3DRMERR_BADFILE},
                          {copy.string() + ".far:x.skn", 1 << 20, D3DRMERR_FILENOTFOUND}};
    for (const Case& c : cases) {
        std::vector<unsigned char> kept = {'k'};
        EXPECT_EQ(skin::ReadInputFile(c.path, c.limit, &kept), c.result) << c.path;
        EXPECT_EQ(kept, std::vector<unsigned char>{'k'});
    }
    std::filesystem::remove(copy);
}

// The fixture's skin is named like its entry (not its archive) and its texture is square and 8-bit: nothing
// to report, where an entry that cannot be read would be an "unreadable" error.
TEST(InputFile, TheGameCheckReadsArchivesEntries) {
    std::vector<std::string> ids;
    for (const skin::GameFinding& f : skin::CheckSkinAndTexture(Skins("tiny-head.skn"), Skins("tiny-head.bmp")))
        ids.push_back(f.id);
    EXPECT_TRUE(ids.empty()) << ids.front();
    const auto missing = skin::CheckSkinFile(Skins("tiny-feet.skn"));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].id, "unreadable");
}

}  // namespace
