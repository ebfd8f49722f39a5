// The sample generator: the checked-in samples and resources are what it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "samplegen/Generate.h"

namespace {

TEST(Generator, CheckedInFilesAreWhatItWrites) {
    const std::string root = std::string(PLINDRA_SAMPLES_DIR) + "/..";
    for (const auto& file : samplegen::GenerateAll()) {
        std::ifstream in(root + "/" + file.path, std::ios::binary);
        ASSERT_TRUE(in) << file.path << " is missing: run make_samples";
        const std::vector<std::uint8_t> disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(disk == file.bytes) << file.path << " differs from the generator's output: run make_samples";
    }
}

TEST(Generator, RunsTheSameTwice) {
    const auto a = samplegen::GenerateAll(), b = samplegen::GenerateAll();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
}

}  // namespace
