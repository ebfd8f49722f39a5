// The sample generator: the checked-in samples and resources are what it writes.
#include <gtest/gtest.h>
#include <QImage>

#include <fstream>
#include <iterator>
#include <string>

#include "samplegen/Generate.h"

namespace {

// Generates the whole sample set in memory and compares it with the copies on disk, so a change to
// the generator or a hand edit of an output fails until the files are written again. PNG files are
// compared by decoded pixels, other files byte for byte. The second test compares two runs within
// one process, because the first comparison only means something if the output is repeatable.
TEST(Generator, CheckedInFilesAreWhatItWrites) {
    const std::string root = std::string(PLINDRA_SAMPLES_DIR) + "/..";
    for (const auto& file : samplegen::GenerateAll()) {
        std::ifstream in(root + "/" + file.path, std::ios::binary);
        ASSERT_TRUE(in) << file.path << " is missing: run make_samples";
        const std::vector<std::uint8_t> disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (file.path.ends_with(".png")) {
            // PNG bytes depend on the zlib at hand; the pixels must not.
            const auto decode = [](const std::vector<std::uint8_t>& b) {
                return QImage::fromData(b.data(), static_cast<int>(b.size()), "PNG").convertToFormat(QImage::Format_ARGB32);
            };
            const QImage a = decode(disk), b = decode(file.bytes);
            // Two null images compare equal, so without this check a pair of undecodable files
            // would pass.
            EXPECT_FALSE(a.isNull()) << file.path;
            EXPECT_TRUE(a == b) << file.path << " differs from the generator's output: run make_samples";
            continue;
        }
        EXPECT_TRUE(disk == file.bytes) << file.path << " differs from the generator's output: run make_samples";
    }
}

TEST(Generator, RunsTheSameTwice) {
    const auto a = samplegen::GenerateAll(), b = samplegen::GenerateAll();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
}

}  // namespace
