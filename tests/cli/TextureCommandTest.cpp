// plindra-cli texture: pictures of any kind Qt reads made into bitmaps the game's texture check passes, the
// sides asked for, standard output, and the refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "skin/GameCheck.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Slurp;

// Holds one picture saved as PNG, JPEG and BMP, so differences between the results come from the
// format and the options.
class TextureCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // More colours than a palette holds, red above and blue below, so the rows' order shows.
        QImage picture(300, 300, QImage::Format_RGB32);
        // Pixel (60, 10) is (210, 20, 10) and pixel (60, 160) is (20, 30, 210). Each half runs
        // through 50 * 40 = 2000 colours, far more than the 256 of a palette, so the command has
        // to reduce them.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                picture.setPixel(x, y, y < 150 ? qRgb(200 + x % 50, 20, y % 40) : qRgb(x % 40, 30, 200 + y % 50));
        // ASSERT works here because SetUp returns void; if a picture cannot be saved, the test
        // body is not run.
        for (const char* name : {"photo.png", "photo.jpg", "photo.bmp"}) ASSERT_TRUE(picture.save(Path(name)));
    }
    // Unquoted, for Qt's own file calls; Quoted is the form for command lines.
    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    std::string Quoted(const std::string& name) const { return cli_test::ShellQuoted(dir / name); }
    const test::ScratchDir dir{"plindra-texture"};
};

TEST_F(TextureCommand, MakesBitmapsTheGameTakesFromEveryKindOfPicture) {
    // size goes into the command line and side is the same number for the comparison.
    const struct {
        const char* input;
        const char* size;
        int side;
        const char* more = "";
    } cases[] = {{"photo.png", "256", 256}, {"photo.jpg", "128", 128}, {"photo.bmp", "32", 32},
                 {"photo.png", "64", 64, " --dither floyd-steinberg"}};
    for (const auto& c : cases) {
        const auto r = Cli("texture " + Quoted(c.input) + " -o " + Quoted("out.bmp") + " --size " + c.size + c.more);
        ASSERT_EQ(r.status, 0) << c.input << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.input;
        const std::string bytes = Slurp((dir / "out.bmp").string());
        // The same bytes go through the program's texture check, which must find nothing; the
        // first finding is shown if it does.
        const auto findings = skin::CheckTextureBytes(
            {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, "out.bmp");
        EXPECT_TRUE(findings.empty()) << c.input << ": " << (findings.empty() ? "" : findings[0].message);
        const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP");
        ASSERT_EQ(back.size(), QSize(c.side, c.side)) << c.input;
        // Red is at least 200 in the upper half of the source and below 40 in the lower, and blue
        // the other way round. The limit of 150 leaves room for scaling, the palette and JPEG
        // loss, yet a picture turned upside down fails. The rows looked at lie just inside the top
        // and bottom edges.
        EXPECT_GT(qRed(back.pixel(c.side / 2, 2)), 150) << c.input << ": the top stays on top";
        EXPECT_GT(qBlue(back.pixel(c.side / 2, c.side - 3)), 150) << c.input;
    }
}

TEST_F(TextureCommand, KeepsTheSizeWithANoticeAndWritesToStandardOutput) {
    const auto file = Cli("texture " + Quoted("photo.png") + " -o " + Quoted("kept.bmp"));
    ASSERT_EQ(file.status, 0) << file.err;
    // Without --size the sides stay as they are and the command succeeds, but standard error names
    // the size and the option that would change it.
    EXPECT_NE(file.err.find("300x300"), std::string::npos) << file.err;
    EXPECT_NE(file.err.find("--size"), std::string::npos) << file.err;
    const auto piped = Cli("texture " + Quoted("photo.png") + " -o -");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, Slurp((dir / "kept.bmp").string()));
    // 54 bytes of headers, 256 palette entries of 4 bytes and one byte a pixel: 54 + 1024 + 90000
    // = 91078. Rows of a bitmap are padded to a multiple of 4 bytes, and 300 is one already.
    EXPECT_EQ(piped.out.size(), 54u + 1024u + 300u * 300u);
}

TEST_F(TextureCommand, RefusesWhatItCannotReadOrWrite) {
    fs::create_directories(dir / "sub");
    { std::ofstream(dir / "words.png") << "not a picture"; }
    // Status 2 is for what the command line alone shows to be wrong, including an output that is
    // also the input. Status 1 is for what turns up when files are opened: a missing picture, one
    // that cannot be read, a folder that does not exist.
    const struct {
        std::string args;
        int status;
        const char* said;
    } cases[] = {
        {Quoted("photo.png") + " -o " + Quoted("out.png"), 2, ".bmp"},
        {Quoted("photo.png") + " -o " + Quoted("out.bmp") + " --size 100", 2, "--size"},
        {Quoted("photo.png") + " -o " + Quoted("out.bmp") + " --dither ordered", 2, "--dither"},
        {Quoted("none.png") + " -o " + Quoted("out.bmp"), 1, "No such file"},
        {Quoted("words.png") + " -o " + Quoted("out.bmp"), 1, "words.png: Cannot read the picture"},
        {Quoted("photo.png") + " -o " + Quoted("gone/out.bmp"), 1, "gone/out.bmp"},
        {Quoted("photo.bmp") + " -o " + Quoted("photo.bmp"), 2, "is the input"},
    };
    for (const auto& c : cases) {
        const auto r = Cli("texture " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
        // No row may leave out.bmp behind, so the check also holds for the rows after it.
        EXPECT_FALSE(fs::exists(dir / "out.bmp")) << c.args;
    }
}

}  // namespace
