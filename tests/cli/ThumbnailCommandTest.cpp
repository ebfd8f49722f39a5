// plindra-cli thumbnail: the render of a skin with its background made transparent, an archive's first mesh
// or its first four in a grid, and the refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;

// Runs the command line tool's thumbnail command on sample files and on archives built in a
// scratch folder, then judges the PNG it leaves, or its exit status and error text. Run appends
// the quoted output path to the arguments and loads the result, so a test compares images rather
// than file bytes. Archive writes its file at once and returns a quoted path that goes straight
// into the arguments. The images serve as each other's reference: a thumbnail against a render, an
// archive against single skins.
class Thumbnail : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Q(const std::string& name) const {
        std::string quoted = "'";  // appended: GCC 12's -Wrestrict misreads "'" + string at -O3
        quoted += Path(name);
        quoted += '\'';
        return quoted;
    }
    // A failed run is recorded without stopping the test. If no image can be loaded the result is
    // a null QImage, which the callers' size or equality checks then catch.
    QImage Run(const std::string& args, const std::string& out) const {
        const Outcome r = Cli(args + " " + Q(out));
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        return QImage(QString::fromStdString(Path(out))).convertToFormat(QImage::Format_ARGB32);
    }
    // An archive of copies of the samples' meshes, in the order given, after two of their bitmaps.
    std::string Archive(const char* name, const std::vector<std::string>& meshes) const {
        std::vector<std::string> names{"head.bmp", "adult-body.bmp"}, bytes;
        for (const std::string& n : names) bytes.push_back(cli_test::Slurp(std::string(PLINDRA_SAMPLES_DIR) + "/" + n));
        for (const std::string& m : meshes) {
            bytes.push_back(cli_test::Slurp(std::string(PLINDRA_SAMPLES_DIR) + "/" + m));
            names.push_back(m);
        }
        // Built only once bytes is complete: each input points into those strings, so they must
        // neither move nor go away before WriteFar returns.
        std::vector<archive::FarInput> inputs;
        for (std::size_t i = 0; i < names.size(); ++i)
            inputs.push_back({names[i], {reinterpret_cast<const std::uint8_t*>(bytes[i].data()), bytes[i].size()}});
        const std::vector<std::uint8_t> far = archive::WriteFar(inputs);
        // The temporary stream closes at the end of this statement, so the archive is complete on
        // disk before the tool is started on it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(far.data()), std::streamsize(far.size()));
        return Q(name);
    }
    const test::ScratchDir dir{"plindra-thumbnail"};
};

std::string Sample(const char* name) { return std::string("'") + PLINDRA_SAMPLES_DIR + "/" + name + "'"; }

// Every opaque pixel is the untinted render's, fitted, without the light's marker; the rest is clear.
TEST_F(Thumbnail, IsTheFittedUntintedRenderOnATransparentBackground) {
    for (const char* sample : {"adult-body.skn", "head.bmf", "character/plain-adult.cmx"}) {
        SCOPED_TRACE(sample);
        const QImage thumb = Run("thumbnail -s 64 " + Sample(sample), "t.png");
        // The arguments end in -o because Run puts the output path right after them.
        const QImage render = Run("render " + Sample(sample) + " --size 64x64 --fit --no-marker -o", "r.png");
        // Stops here on a wrong size or a null image, since the loops below read all 64 by 64
        // pixels.
        ASSERT_EQ(thumb.size(), QSize(64, 64));
        int opaque = 0, clear = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb p = thumb.pixel(x, y);
                if (qAlpha(p) == 255) {
                    ++opaque;
                    // The comparison includes alpha, so the render must be opaque here too.
                    EXPECT_EQ(p, render.pixel(x, y)) << x << "," << y;
                } else {
                    EXPECT_EQ(qAlpha(p), 0) << x << "," << y;
                    ++clear;
                }
            }
        // The bounds are loose: more than 81 of the 4096 pixels opaque, and more than 1024 clear.
        EXPECT_GT(opaque, 64 * 64 / 50) << "the skin shows";
        EXPECT_GT(clear, 64 * 64 / 4) << "the background is transparent";
        EXPECT_EQ(qAlpha(thumb.pixel(0, 0)), 0);
    }
}

TEST_F(Thumbnail, AnArchiveShowsItsFirstMeshOrItsFirstFourInAGrid) {
    const QImage head = Run("thumbnail -s 32 " + Sample("head.skn"), "head.png");
    const QImage body = Run("thumbnail -s 32 " + Sample("adult-body.bmf"), "body.png");
    // Two bitmaps come before head.skn in this archive, so a match also shows that entries which
    // are not meshes are passed over.
    const QImage one = Run("thumbnail -s 32 " + Archive("one.far", {"head.skn"}), "one.png");
    EXPECT_EQ(one, head);
    // Five meshes for four places. At size 64 each cell is 32 pixels wide, so the top two must
    // equal the 32-pixel thumbnails made above.
    const QImage grid =
        Run("thumbnail -s 64 " + Archive("five.far", {"head.skn", "adult-body.bmf", "hands.skn", "child-body.skn", "head.bmf"}),
            "grid.png");
    ASSERT_EQ(grid.size(), QSize(64, 64));
    EXPECT_EQ(grid.copy(0, 0, 32, 32), head);
    EXPECT_EQ(grid.copy(32, 0, 32, 32), body);
    // The lower cells have no reference image; more than four opaque pixels is enough to show they
    // are not empty.
    for (const QRect cell : {QRect(0, 32, 32, 32), QRect(32, 32, 32, 32)}) {
        const QImage c = grid.copy(cell);
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += qAlpha(c.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 4) << "cell at " << cell.x() << "," << cell.y();
    }
}

TEST_F(Thumbnail, RefusesWhatItCannotShow) {
    // Status 2 goes with arguments refused as such, 1 with an input that gives nothing to show.
    // The archive without meshes still holds its two bitmaps.
    const struct {
        std::string args;
        int status;
        const char* said;
    } cases[] = {
        {"-s 8 " + Sample("head.skn") + " " + Q("x.png"), 2, "--size"},
        {"-s 128 " + Sample("head.skn") + " " + Q("x.bmp"), 2, "must end in .png"},
        {"-s 128 " + Archive("none.far", {}) + " " + Q("x.png"), 1, "holds no skin"},
        {"-s 128 " + Q("missing.skn") + " " + Q("x.png"), 1, "missing.skn"},
        {"-s 128 " + Sample("head.bmp") + " " + Q("x.png"), 1, "Not a skin: this is a bitmap"},
    };
    for (const auto& c : cases) {
        const Outcome r = Cli("thumbnail " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.png")) << c.args;
    }
}

}  // namespace
