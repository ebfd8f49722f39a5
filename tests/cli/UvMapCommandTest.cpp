// plindra-cli uvmap: the 8-bit template file of a skin, its size and colours, and its refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "image/BmpFile.h"
#include "image/UvTemplate.h"
#include "skin/SkinReading.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Data;
using cli_test::Slurp;

// Runs the uvmap command on the small arms.skn sample and checks the bitmap it writes in two ways:
// pixel by pixel with chosen colours, and byte for byte against the image functions called
// directly with their default colours. The refusals are checked by exit status and by a piece of
// the error text. Out gives the bare path, which the tests read back or look for; they add the
// quotes themselves when it goes into a command line.
class UvMapCommand : public ::testing::Test {
protected:
    std::string Out(const char* name) const { return (dir / name).string(); }
    const test::ScratchDir dir{"plindra-uvmap"};
};

// arms.skn has one triangle at (0, 0), (1, 0), (0, 1).
TEST_F(UvMapCommand, DrawsTheTemplateInTheColoursGiven) {
    // The colours are hex pairs for red, green and blue, in either letter case: 102030 becomes 16,
    // 32, 48 in the pixel table below.
    const auto r = Cli("uvmap " + Data("arms.skn") + " -o '" + Out("arms.bmp") +
                       "' --size 64 --line 102030 --vertex 00ff00 --fill 0000FF --back 405060");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string bytes = Slurp(Out("arms.bmp"));
    // A BMP's 14-byte file header, 40-byte info header and 256 palette entries of 4 bytes make
    // 1078. Rows of 64 bytes need no padding.
    ASSERT_EQ(bytes.size(), 1078u + 64 * 64);
    // Byte 28 is the low byte of the header's bit count.
    EXPECT_EQ(bytes[28], 8) << "8 bits per pixel";
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP"));
    ASSERT_EQ(img.size(), QSize(64, 64));
    // The triangle's corners fall on pixels 0 and 63, and the vertex colour wins over the lines
    // meeting there. The slanted edge runs where x + y is 63, so (62, 1) is line while (63, 1),
    // one step further, is background.
    const struct {
        int x, y;
        QRgb colour;
    } pixels[] = {{0, 0, qRgb(0, 255, 0)},      {63, 0, qRgb(0, 255, 0)},    {0, 63, qRgb(0, 255, 0)},
                  {30, 0, qRgb(16, 32, 48)},     {0, 30, qRgb(16, 32, 48)},   {62, 1, qRgb(16, 32, 48)},
                  {5, 5, qRgb(0, 0, 255)},       {63, 63, qRgb(64, 80, 96)},  {63, 1, qRgb(64, 80, 96)}};
    for (const auto& p : pixels) EXPECT_EQ(img.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(UvMapCommand, WritesWhatTheProgramSavesAtTheStartSettings) {
    const auto r = Cli("uvmap " + Data("arms.skn") + " -o '" + Out("start.bmp") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto skin = skin::ParseSkin(cli_test::DataPath("arms.skn"));
    ASSERT_TRUE(skin);
    // Default-constructed colours, with 256 by 256 below, must match what the command uses when
    // given neither size nor colours.
    const image::UvColors start;
    const auto raster = image::MakeUvTemplate(*skin, 256, 256, start);
    ASSERT_TRUE(raster);
    const std::vector<std::uint8_t> expected = image::EncodeBmp8(image::UvIndexedImage(*raster, start));
    EXPECT_EQ(Slurp(Out("start.bmp")), std::string(expected.begin(), expected.end()));
}

TEST_F(UvMapCommand, RefusesBadArgumentsAndReportsWhatCannotBeRead) {
    // 0x40 and 64.0 both amount to 64 but are refused for their form, while 100 is well formed and
    // not an offered size.
    const struct {
        std::string args;
        int status;
        const char* said;
    } cases[] = {
        {"--size 100", 2, "--size: expected 64, 128, 256, 512 or 768"},
        {"--size ''", 2, "--size: expected 64, 128, 256, 512 or 768 (a whole decimal number), not \"\""},
        {"--size 0x40", 2, "not \"0x40\""},
        {"--size 64.0", 2, "not \"64.0\""},
        {"--line 12345G", 2, "RRGGBB"},
        {"--back ff00ff00", 2, "RRGGBB"},
        {"--fill", 2, "--fill"},
    };
    for (const auto& c : cases) {
        // The case's arguments come last, so that the bare --fill has nothing after it to take as
        // its value.
        const auto r = Cli("uvmap " + Data("arms.skn") + " -o '" + Out("bad.bmp") + "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(Out("bad.bmp"))) << c.args;
    }
    const auto missing = Cli("uvmap '" + Out("none.skn") + "' -o '" + Out("none.bmp") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.skn"), std::string::npos) << missing.err;
    // The folder gone does not exist, so here the skin can be read and it is the writing that
    // fails, also with status 1.
    const auto vanished = Cli("uvmap " + Data("arms.skn") + " -o '" + Out("gone/a.bmp") + "'");
    EXPECT_EQ(vanished.status, 1);
    EXPECT_NE(vanished.err.find("gone/a.bmp"), std::string::npos) << vanished.err;
}

}  // namespace
