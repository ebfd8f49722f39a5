// plindra-cli render: runs the built tool on a sample skin in a folder of its own, where a tiny marker
// model and a one-colour backdrop stand in for the data files, so the backdrop's pixels are known.
// The baseline pictures are rendered from an empty folder instead, with the program's own data files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include <utility>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

constexpr QRgb kBackdrop = 0xFF204060u;

constexpr const char* kMarker = R"(xof 0303txt 0032
Mesh {
 3; 0.0;0.0;0.0;, 0.1;0.0;0.0;, 0.0;0.1;0.0;;
 1; 3;0,1,2;;
}
)";

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_ / "camera.x") << kMarker;
        QImage backdrop(4, 4, QImage::Format_RGB32);
        backdrop.fill(kBackdrop);
        ASSERT_TRUE(backdrop.save(QString::fromStdString((dir_ / "talvex.bmp").string()), "BMP"));
    }

    struct Outcome {
        int status = -1;
        std::string err;
        std::string out;  // standard output, bytes as written
    };
    Outcome Run(const std::string& args) { return RunIn(dir_, args); }
    // prefix: shell commands run before the tool, in the same shell (limits, traps).
    Outcome RunIn(const fs::path& cwd, const std::string& args, const std::string& prefix = "") {
        const fs::path err = dir_ / "err.txt", out = dir_ / "out.bin";
        const std::string command = "cd '" + cwd.string() + "' && " + prefix + "'" + PLINDRA_CLI + "' render " +
                                    args + " 2>'" + err.string() + "' >'" + out.string() + "'";
        Outcome r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = Slurp(err);
        r.out = Slurp(out);
        fs::remove(err);
        fs::remove(out);
        return r;
    }
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    QImage Load(const char* name) const {
        QImage img;
        EXPECT_TRUE(img.load(QString::fromStdString((dir_ / name).string()))) << name;
        return img.convertToFormat(QImage::Format_RGB32);
    }
    static std::string Sample(const char* name) { return std::string("'") + PLINDRA_SAMPLES_DIR + "/" + name + "'"; }
    // The picture of a run that must succeed.
    QImage Picture(const std::string& args) {
        const Outcome r = Run(args + " -o picture.png");
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        return Load("picture.png");
    }
    template <class Pred>
    static int CountPixels(const QImage& img, Pred pred) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += pred(img.pixel(x, y));
        return n;
    }
    // Pixels of the middle third that are not the backdrop.
    static int FigurePixels(const QImage& img) {
        int n = 0;
        for (int y = img.height() / 3; y < 2 * img.height() / 3; ++y)
            for (int x = img.width() / 3; x < 2 * img.width() / 3; ++x) n += img.pixel(x, y) != kBackdrop;
        return n;
    }
    const test::ScratchDir dir_{"plindra-render"};
};

TEST_F(RenderCommand, WritesThePictureOfTheSkinInFrontOfTheBackdrop) {
    struct Case {
        const char* options;
        const char* file;
    } cases[] = {
        {"", "plain.png"},
        {"--size 120x90 --unlit", "unlit.bmp"},
        {"--size 120x90 --fill wireframe --shade flat", "wire.png"},
        {"--size 120x90 --shade phong --child --yaw 30 --pitch -10", "child.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const Outcome r = Run(Sample("adult-body.skn") + " " + c.options + " -o " + c.file);
        ASSERT_EQ(r.status, 0) << r.err;
        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString((dir_ / c.file).string())));
        const bool defaultSize = std::string(c.options).empty();
        EXPECT_EQ(img.width(), defaultSize ? 800 : 120);
        EXPECT_EQ(img.height(), defaultSize ? 600 : 90);
        EXPECT_EQ(img.pixel(0, img.height() - 1), kBackdrop);
        EXPECT_NE(img.pixel(img.width() / 2, img.height() * 2 / 5), kBackdrop) << "the body's chest";
        EXPECT_GT(FigurePixels(img), 10);
    }
}

// A damaged marker model in the start folder (one misspelt keyword) is told once, with its file and line,
// and the picture is drawn without the marker.
TEST_F(RenderCommand, ADamagedMarkerIsToldOnceAndLeftOut) {
    std::ofstream(dir_ / "camera.x") << "xof 0303txt 0032\nMesh {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n"
                                        " 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;;\n  Matrial { 1.0;1.0;1.0;1.0;; 0.0; "
                                        "0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n }\n}\n";
    const Outcome r = Run(Sample("head.skn") + " --size 64x64 -o damaged.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "plindra-cli: Failed to load camera.x. (" + (dir_ / "camera.x").string() +
                         ": line 6: expected a material or \"}\", found \"Matrial\")\n");
    const Outcome bare = Run(Sample("head.skn") + " --size 64x64 --no-marker -o bare.png");
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_TRUE(Load("damaged.png") == Load("bare.png")) << "the same picture as without a marker";
}

TEST_F(RenderCommand, YawTurnsTheSkinOnly) {
    ASSERT_EQ(Run(Sample("adult-body.skn") + " --size 120x90 -o front.png").status, 0);
    ASSERT_EQ(Run(Sample("adult-body.skn") + " --size 120x90 --yaw 90 -o side.png").status, 0);
    QImage front, side;
    ASSERT_TRUE(front.load(QString::fromStdString((dir_ / "front.png").string())));
    ASSERT_TRUE(side.load(QString::fromStdString((dir_ / "side.png").string())));
    EXPECT_NE(front, side);
    // Seen from the side the body is narrower than from the front.
    EXPECT_LT(FigurePixels(side), FigurePixels(front));
    // The backdrop and the light marker's corner of the picture stay as they were.
    EXPECT_EQ(front.pixel(2, 2), side.pixel(2, 2));
}

TEST_F(RenderCommand, FramesPrintsTheRate) {
    const Outcome r = Run(Sample("head.skn") + " --size 64x48 --frames 3 -o head.png");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto at = r.err.find("frames per second: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    double fps = 0;
    char dot = 0;
    ASSERT_EQ(std::sscanf(r.err.c_str() + at, "frames per second: %lf", &fps), 1);
    const std::string number = r.err.substr(at + 19, r.err.find('\n', at) - at - 19);
    ASSERT_GE(number.size(), 3u);
    dot = number[number.size() - 2];
    EXPECT_EQ(dot, '.') << number;  // one decimal
    EXPECT_GT(fps, 0);
}

TEST_F(RenderCommand, RefusesBadArgumentsAndBadSkins) {
    struct Case {
        std::string args;
        int status;
        const char* err;  // expected part of stderr: the limit the argument broke
    } cases[] = {
        {Sample("head.skn") + " -o out.jpg", 2, "must end in .png, .bmp or .webp"},
        {Sample("head.skn") + " --size 0x10 -o out.png", 2, "from 16 to 16384"},
        {Sample("head.skn") + " --size big -o out.png", 2, "WxH"},
        {Sample("head.skn") + " --size 4294967297x1 -o out.png", 2, "from 16 to 16384"},  // not 1 x 1
        {Sample("head.skn") + " --size 100x4294967297 -o out.png", 2, "from 16 to 16384"},
        {Sample("head.skn") + " --size 100000x100000 -o out.png", 2, "from 16 to 16384"},
        {Sample("head.skn") + " --size 16x16junk -o out.png", 2, "is not a whole number"},
        {Sample("head.skn") + " --fill dots -o out.png", 2, "--fill"},
        {Sample("head.skn") + " --frames 0 -o out.png", 2, "from 1 to 100000"},
        {Sample("head.skn") + " --frames 2.5 -o out.png", 2, "from 1 to 100000"},
        {Sample("head.skn") + " --yaw nan -o out.png", 2, "from -36000 to 36000"},
        {Sample("head.skn") + " --pitch inf -o out.png", 2, "from -36000 to 36000"},
        {Sample("head.skn") + " --yaw 1e300 -o out.png", 2, "from -36000 to 36000"},
        {Sample("head.skn") + " --yaw 30deg -o out.png", 2, "from -36000 to 36000"},
        {Sample("head.skn") + " --format jpg -o out.png", 2, "--format"},
        {Sample("head.skn") + " --depth 8 -o out.png", 2, "--depth: expected 1, 16, 24 or 32 (a whole decimal number), not \"8\""},
        // Angles and depths are decimal: no hexadecimal, and a depth is whole.
        {Sample("head.skn") + " --yaw 0x10 -o out.png", 2, "--yaw: expected a decimal number from -36000 to 36000, not \"0x10\""},
        {Sample("head.skn") + " --pitch -0x1p4 -o out.png", 2, "--pitch: expected a decimal number"},
        {Sample("head.skn") + " --depth 0x10 -o out.png", 2, "--depth: expected 1, 16, 24 or 32 (a whole decimal number), not \"0x10\""},
        {Sample("head.skn") + " --depth 16.0 -o out.png", 2, "--depth: expected 1, 16, 24 or 32 (a whole decimal number), not \"16.0\""},
        {Sample("head.skn"), 2, "--output is required"},
        {"/nonexistent.skn -o out.png", 1, "plindra-cli: /nonexistent.skn: Failed to open Skin File (No such file or directory)\n"},
        {Sample("head.skn") + " --texture missing.bmp -o out.png", 1,
         "plindra-cli: missing.bmp: Cannot read the texture (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // One short line: no help text, no range printed with a double's hundreds of digits.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_LT(r.err.size(), 200u) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.png"));
    }
}

// "-o -" writes the picture to standard output, PNG unless --format says BMP; it is the picture a file gets.
TEST_F(RenderCommand, WritesToStandardOutput) {
    ASSERT_EQ(Run(Sample("head.skn") + " --size 64x48 -o file.png").status, 0);
    const QImage expected = Load("file.png");
    struct Case {
        const char* options;
        const char* magic;
        const char* format;
    } cases[] = {{"", "\x89PNG", "PNG"}, {"--format png", "\x89PNG", "PNG"}, {"--format bmp", "BM", "BMP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const Outcome r = Run(Sample("head.skn") + " --size 64x48 -o - " + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind(c.magic, 0), 0u);
        QImage img;
        ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(r.out.data()), int(r.out.size()), c.format));
        EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), expected);
    }
    // --format wins over the name.
    ASSERT_EQ(Run(Sample("head.skn") + " --size 64x48 --format bmp -o named.png").status, 0);
    EXPECT_EQ(Slurp(dir_ / "named.png").rfind("BM", 0), 0u);
    if (access("/dev/full", W_OK) == 0) {
        const int raw = std::system(("'" + std::string(PLINDRA_CLI) + "' render " + Sample("head.skn") +
                                     " --size 64x48 -o - >/dev/full 2>/dev/null")
                                        .c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "a full standard output is a failure";
    }
}

// A write that fails part way (here the file size limit, as a full disk would) leaves the old picture
// whole and no temporary file behind.
TEST_F(RenderCommand, KeepsTheOldPictureWhenTheWriteFails) {
    ASSERT_EQ(Run(Sample("head.skn") + " --size 32x24 -o kept.png").status, 0);
    const std::string old = Slurp(dir_ / "kept.png");
    ASSERT_LT(old.size(), 4u * 512);
    // 4 blocks of 512 bytes hold the small picture, not the large one; writes past it fail, not kill.
    const Outcome r = RunIn(dir_, Sample("adult-body.skn") + " --size 640x480 -o kept.png", "trap '' XFSZ; ulimit -f 4; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("plindra-cli: kept.png: Cannot write the picture (", 0), 0u) << r.err;
    EXPECT_EQ(Slurp(dir_ / "kept.png"), old);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("kept.png."), std::string::npos) << entry.path();
}

// Without --texture the skin's texture is the one rule's: the bitmap it names, else the one named like its
// file; beside the skin first, then on the search path (the working directory).
TEST_F(RenderCommand, DrawsTheTextureThatGoesWithTheSkin) {
    const fs::path skins = dir_ / "skins";
    fs::create_directories(skins);
    // One HEAD bone, a square facing the camera, texture name "pattern".
    const std::string square = "square\npattern\n1\nHEAD\n2\n0 1 2\n1 3 2\n1\n0 0 4 -1 0\n"
                               "4\n0 0\n1 0\n0 1\n1 1\n0\n4\n"
                               "1 -1 0 0 0 1\n1 1 0 0 0 1\n-1 -1 0 0 0 1\n-1 1 0 0 0 1\n";
    std::ofstream(skins / "square.skn") << square;
    auto bitmap = [](const fs::path& path, QRgb colour) {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QString::fromStdString(path.string()), "BMP"));
    };
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    auto middle = [&](const std::string& args) {
        const Outcome r = Run(args + " --size 100x100 --unlit --no-marker -o square.png");
        EXPECT_EQ(r.status, 0) << r.err;
        const QRgb c = Load("square.png").pixel(50, 50);
        return std::max({qRed(c), qGreen(c), qBlue(c)});
    };
    const std::string skin = "'" + (skins / "square.skn").string() + "'";
    const int blank = middle(skin);
    EXPECT_LT(blank, 240) << "no bitmap anywhere: the blank texture";
    bitmap(dir_ / "pattern.bmp", white);
    const int fromSearchPath = middle(skin);
    EXPECT_GT(fromSearchPath, blank) << "pattern.bmp in the working directory";
    bitmap(skins / "square.bmp", black);
    EXPECT_LT(middle(skin), 30) << "square.bmp, named like the file, beside it comes before the search path";
    fs::remove(skins / "square.bmp");
    bitmap(skins / "PATTERN.BMP", black);
    EXPECT_LT(middle(skin), 30) << "the named one beside the skin, in another case, comes first";
    EXPECT_EQ(middle(skin + " --texture pattern.bmp"), fromSearchPath) << "--texture names a file as it stands";

    // --verbose says once which one was drawn.
    for (const auto& [args, said] : {std::pair{skin, (skins / "PATTERN.BMP").string()},
                                     std::pair{skin + " --texture pattern.bmp", std::string("pattern.bmp")}}) {
        const Outcome r = Run(args + " --size 16x16 --verbose -o v.png");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "plindra-cli: " + (skins / "square.skn").string() + ": texture " + said + "\n");
    }
    fs::remove(skins / "PATTERN.BMP");
    fs::remove(dir_ / "pattern.bmp");
    // Found nowhere: said without --verbose, the picture drawn all the same.
    const std::string missing = "plindra-cli: " + (skins / "square.skn").string() +
                                ": No texture found for square.skn (looked for pattern.bmp, square.bmp beside it, in "
                                "archives and on the search path); it shows the blank texture\n";
    const Outcome plain = Run(skin + " --size 16x16 -o v.png");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, missing);
    const Outcome verbose = Run(skin + " --size 16x16 --verbose -o v.png");
    EXPECT_NE(verbose.err.find(missing), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("skinblank.bmp (the blank texture)\n"), std::string::npos) << verbose.err;
    EXPECT_EQ(Run(skin + " --size 16x16 -q -o v.png").err, "") << "-q leaves the notice out";
}

// --fit aims at the skin and brings the camera close enough for it to take about 80% of the picture;
// --no-marker leaves out the light's marker (up and to the right of the middle).
TEST_F(RenderCommand, FitFramesTheSkinAndNoMarkerHidesTheMarker) {
    // The rows and columns holding anything but the backdrop, outside the marker's corner.
    struct Extent {
        int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
    };
    auto extent = [](const QImage& img) {
        Extent e;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != kBackdrop) {
                    e.top = std::min(e.top, y);
                    e.bottom = std::max(e.bottom, y);
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                }
        return e;
    };
    auto markerPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height() / 3; ++y)
            for (int x = 3 * img.width() / 4; x < img.width(); ++x) n += img.pixel(x, y) != kBackdrop;
        return n;
    };
    // A marker large enough to see: a square 0.4 wide, wound both ways so either side shows.
    std::ofstream(dir_ / "camera.x") << "xof 0303txt 0032\nMesh {\n 4; -0.2;-0.2;0.0;, 0.2;-0.2;0.0;, 0.2;0.2;0.0;, "
                                        "-0.2;0.2;0.0;;\n 4; 3;0,1,2;, 3;0,2,3;, 3;2,1,0;, 3;3,2,0;;\n}\n";
    ASSERT_EQ(Run(Sample("head.skn") + " --size 320x240 -o plain.png").status, 0);
    ASSERT_EQ(Run(Sample("head.skn") + " --size 320x240 --no-marker -o bare.png").status, 0);
    const QImage plain = Load("plain.png"), bare = Load("bare.png");
    EXPECT_GT(markerPixels(plain), 0);
    EXPECT_EQ(markerPixels(bare), 0);
    const Extent small = extent(bare);
    EXPECT_LT(small.bottom - small.top, 240 / 2) << "the head is small without --fit";

    struct Case {
        const char* skin;
        const char* options;
    } cases[] = {{"head.skn", "--size 320x240"},
                 {"head.skn", "--size 240x320 --yaw 90"},
                 {"hands.skn", "--size 320x240"},
                 {"hands.skn", "--size 320x240 --yaw 90"},  // end on: the near hand is framed, not cut
                 {"adult-body.skn", "--size 200x200 --pitch 30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.options);
        ASSERT_EQ(Run(Sample(c.skin) + " " + c.options + " --fit --no-marker -o fit.png").status, 0);
        const QImage img = Load("fit.png");
        const Extent e = extent(img);
        const double tall = double(e.bottom - e.top + 1) / img.height(), wide = double(e.right - e.left + 1) / img.width();
        EXPECT_NEAR(std::max(tall, wide), 0.8, 0.06) << tall << " x " << wide;
        EXPECT_LE(std::min(tall, wide), 0.86);
        // Aimed at the middle of the skin.
        EXPECT_NEAR((e.top + e.bottom) / 2.0, img.height() / 2.0, img.height() * 0.08);
        EXPECT_NEAR((e.left + e.right) / 2.0, img.width() / 2.0, img.width() * 0.08);
    }
}

// The game's skins measure v from the top of the picture: a square whose upper corners have v = 0 shows
// the upper half of its bitmap at its top, and the backdrop stays upright behind it.
TEST_F(RenderCommand, ShowsTheTopOfTheBitmapWhereVIsSmall) {
    // One HEAD bone, shown about the origin turned as that bone is: its x runs up the picture, its y to the
    // right and its z towards the camera. Corners: upper left, upper right, lower left, lower right.
    std::ofstream(dir_ / "square.skn") << "square\nsquare\n1\nHEAD\n2\n0 1 2\n1 3 2\n1\n0 0 4 -1 0\n"
                                          "4\n0 0\n1 0\n0 1\n1 1\n0\n4\n"
                                          "1 -1 0 0 0 1\n1 1 0 0 0 1\n-1 -1 0 0 0 1\n-1 1 0 0 0 1\n";
    QImage halves(8, 8, QImage::Format_RGB32);
    halves.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) halves.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(halves.save(QString::fromStdString((dir_ / "square.bmp").string()), "BMP"));
    QImage sky(4, 4, QImage::Format_RGB32);
    sky.fill(qRgb(0, 0, 255));
    for (int x = 0; x < 4; ++x) sky.setPixel(x, 3, qRgb(0, 255, 0));  // the ground
    ASSERT_TRUE(sky.save(QString::fromStdString((dir_ / "talvex.bmp").string()), "BMP"));

    const Outcome r = Run("'" + (dir_ / "square.skn").string() + "' --size 200x200 --unlit -o square.png");
    ASSERT_EQ(r.status, 0) << r.err;
    QImage img;
    ASSERT_TRUE(img.load(QString::fromStdString((dir_ / "square.png").string())));
    // The square, 2 units wide 7 in front of the camera, spans about 55 pixels about the centre; its bone's
    // colour tints the white half and leaves the black one black.
    auto brightest = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        return std::max({qRed(c), qGreen(c), qBlue(c)});
    };
    EXPECT_GT(brightest(100, 100 - 14), 150) << "the square's upper half shows the bitmap's white top";
    EXPECT_LT(brightest(100, 100 + 14), 30) << "the square's lower half shows the bitmap's black bottom";
    EXPECT_EQ(img.pixel(2, 30), qRgb(0, 0, 255)) << "sky above";
    EXPECT_EQ(img.pixel(2, 190), qRgb(0, 255, 0)) << "ground below";
}

// The scene options each change the picture as the program's commands do, and are told apart.
TEST_F(RenderCommand, SceneOptionsChangeThePicture) {
    const std::string head = Sample("head.skn") + " --size 160x120 --fit";
    auto render = [&](const std::string& options) { return Picture(head + " " + options); };
    auto white = [](const QImage& img) {
        return CountPixels(img, [](QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) >= 200; });
    };
    const QImage plain = render("");
    EXPECT_GT(white(render("--box")), white(plain) + 50) << "the box is drawn in white rods";

    // The body reaches out of a spot light's cone, and its parts lie off the line from a parallel point
    // light to the body's origin: every kind lights it its own way.
    const std::string body = Sample("adult-body.skn") + " --size 120x160 --fit --light ";
    const char* kinds[] = {"directional", "parallel-point", "point", "spot"};
    std::vector<QImage> lit;
    for (const char* kind : kinds) {
        const Outcome r = Run(body + kind + " -o lit.png");
        ASSERT_EQ(r.status, 0) << kind << ": " << r.err;
        lit.push_back(Load("lit.png"));
    }
    ASSERT_EQ(Run(Sample("adult-body.skn") + " --size 120x160 --fit -o lit.png").status, 0);
    lit.push_back(Load("lit.png"));
    for (std::size_t i = 0; i < lit.size(); ++i)
        for (std::size_t j = i + 1; j < lit.size(); ++j)
            EXPECT_NE(lit[i], lit[j]) << (i < 4 ? kinds[i] : "none") << " and " << (j < 4 ? kinds[j] : "none");
    ASSERT_EQ(Run(body + "point --light point -o lit.png").status, 0);
    EXPECT_NE(Load("lit.png"), lit[2]) << "each --light adds one";

    const QImage mono = render("--color-model mono");
    EXPECT_NE(mono, plain);
    const QImage monoDither = render("--color-model mono --dither");
    EXPECT_NE(monoDither, mono);
    // A 1-bit display leaves the device 4 shades: the picture changes, and dithering them moves the colours
    // far more than dithering 256.
    const QImage fewShades = render("--color-model mono --depth 1");
    EXPECT_NE(fewShades, mono);
    auto distance = [](const QImage& a, const QImage& b) {
        long sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        return sum;
    };
    EXPECT_GT(distance(render("--color-model mono --depth 1 --dither"), fewShades), 4 * distance(monoDither, mono));
    EXPECT_EQ(render("--depth 32"), plain) << "the default";
    EXPECT_EQ(render("--color-model rgb --filter bilinear"), plain) << "the defaults";
    EXPECT_NE(render("--filter nearest"), plain);

    QImage backdrop(4, 4, QImage::Format_RGB32);
    backdrop.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(backdrop.save(QString::fromStdString((dir_ / "green.bmp").string()), "BMP"));
    EXPECT_EQ(render("--backdrop green.bmp").pixel(1, 118), qRgb(10, 200, 30));
    const Outcome missing = Run(head + " --backdrop none.bmp -o scene.png");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "plindra-cli: none.bmp: Cannot read the backdrop (No such file or directory)\n");
    const Outcome ambient = Run(head + " --light ambient -o scene.png");
    EXPECT_EQ(ambient.status, 2) << "the Lights menu has no ambient light to add";
}

// --select colours the vertices as the bone selector's choice does: a bone red over the untinted texture,
// "none" (the default: a render is a picture of the skin) untinted, "all" in the bone colours.
TEST_F(RenderCommand, SelectColoursTheChosenBone) {
    const std::string body = Sample("adult-body.skn") + " --size 120x160 --fit --no-marker --unlit";
    auto render = [&](const std::string& select) { return Picture(body + " " + select); };
    auto red = [](const QImage& img) {
        return CountPixels(img, [](QRgb c) { return qRed(c) > 120 && qGreen(c) < qRed(c) / 3 && qBlue(c) < qRed(c) / 3; });
    };
    const QImage all = render("--select all"), none = render("--select none"), arm = render("--select l_arm1");
    EXPECT_EQ(render(""), none);
    EXPECT_NE(none, all);
    EXPECT_EQ(red(none), 0) << "the sample's texture has no pure red";
    EXPECT_GT(red(arm), 40) << "the upper arm turns red";
    EXPECT_EQ(render("--select L_ARM1"), arm) << "bone names in any case";

    const Outcome unknown = Run(body + " --select TAIL -o select.png");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--select: the skin has no bone \"TAIL\"; its bones are PELVIS, SPINE,"), std::string::npos)
        << unknown.err;
}

// A bitmap the skin names that is there but cut short is reported, and the skin is drawn with the blank
// texture instead; one named with --texture ends the command.
TEST_F(RenderCommand, FallsBackToTheBlankTextureWhenTheBitmapIsCutShort) {
    std::string bitmap;
    {
        std::ifstream in(fs::path(PLINDRA_SAMPLES_DIR) / "head.bmp", std::ios::binary);
        bitmap.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::copy_file(fs::path(PLINDRA_SAMPLES_DIR) / "head.skn", dir_ / "head.skn");
    std::ofstream(dir_ / "head.bmp", std::ios::binary) << bitmap.substr(0, bitmap.size() - 100);
    const std::string blank = std::string("--texture '") + PLINDRA_RESOURCES_DIR + "/skinblank.bmp'";
    ASSERT_EQ(Run(Sample("head.skn") + " --size 96x72 " + blank + " -o blank.png").status, 0);
    const QImage expected = Load("blank.png");

    const Outcome fellBack = Run("'" + (dir_ / "head.skn").string() + "' --size 96x72 -o cut.png");
    ASSERT_EQ(fellBack.status, 0) << fellBack.err;
    EXPECT_EQ(fellBack.err, "plindra-cli: " + (dir_ / "head.bmp").string() +
                                ": Cannot read the texture; using skinblank.bmp (not a bitmap that can be read whole)\n");
    EXPECT_EQ(Load("cut.png"), expected);

    fs::remove(dir_ / "cut.png");
    const Outcome refused = Run(Sample("head.skn") + " --texture '" + (dir_ / "head.bmp").string() + "' -o cut.png");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "plindra-cli: " + (dir_ / "head.bmp").string() +
                               ": Cannot read the texture (not a bitmap that can be read whole)\n");
    EXPECT_FALSE(fs::exists(dir_ / "cut.png"));
}

// far-corner.skn: an ordinary face but for one corner 4.3e9 out. Turned so, that corner lies 2e9 in front
// of the camera and another corner behind it: the face is cut at the front plane, in every fill mode,
// with no undefined step (the sanitizer build stops at one).
TEST_F(RenderCommand, DrawsAFaceReachingFarAwayAndBehindTheCamera) {
    const std::string skin = std::string("'") + PLINDRA_TEST_DATA_DIR + "/far-corner.skn' --yaw 51 --pitch 51";
    for (const char* fill : {"solid", "wireframe", "points"}) {
        SCOPED_TRACE(fill);
        const Outcome r = Run(skin + " --size 160x120 --fill " + fill + " -o far.png");
        ASSERT_EQ(r.status, 0) << r.err;
        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString((dir_ / "far.png").string())));
        // The solid face spans the top left corner of the picture.
        EXPECT_EQ(img.pixel(2, 2) != kBackdrop, std::string(fill) == "solid");
    }
}

namespace baseline {

// A rendering matches its baseline when no channel of at least 99.5% of the pixels is more than 2 off.
constexpr int kChannelTolerance = 2;
constexpr double kMatchingShare = 0.995;

struct Comparison {
    bool sameSize = false;
    long off = 0;  // pixels with a channel beyond the tolerance
    long total = 0;
    int worst = 0;
    bool Matches() const { return sameSize && double(total - off) >= kMatchingShare * double(total); }
};

int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

Comparison Compare(const QImage& actual, const QImage& expected) {
    Comparison c;
    c.sameSize = actual.size() == expected.size();
    if (!c.sameSize) return c;
    c.total = long(actual.width()) * actual.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const int d = ChannelDistance(actual.pixel(x, y), expected.pixel(x, y));
            c.worst = std::max(c.worst, d);
            c.off += d > kChannelTolerance;
        }
    return c;
}

// Grey where the pictures agree, brighter with the difference; magenta beyond the tolerance.
QImage DiffImage(const QImage& actual, const QImage& expected) {
    QImage diff(actual.size(), QImage::Format_RGB32);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const int d = ChannelDistance(actual.pixel(x, y), expected.pixel(x, y));
            const int grey = std::min(255, qGray(expected.pixel(x, y)) / 4 + d * 8);
            diff.setPixel(x, y, d > kChannelTolerance ? qRgb(255, 0, 255) : qRgb(grey, grey, grey));
        }
    return diff;
}

// The baselines show the skins in the bone colours, as the program shows a skin freshly opened.
struct Case {
    const char* name;  // of the baseline, tests/data/render/<name>.png
    const char* skin;  // a sample
    const char* options;
};
constexpr Case kCases[] = {
    {"head", "head.skn", "--size 320x240 --select all"},
    {"adult-body", "adult-body.skn", "--size 160x120 --select all"},
    {"adult-body-wireframe", "adult-body.skn", "--size 160x120 --fill wireframe --select all"},
    {"adult-body-unlit", "adult-body.skn", "--size 160x120 --unlit --select all"},
    {"adult-body-phong-turned", "adult-body.skn", "--size 160x120 --shade phong --yaw 35 --pitch 10 --select all"},
    {"child-body", "child-body.skn", "--size 160x120 --child --select all"},
    {"adult-body-box", "adult-body.skn", "--size 160x120 --box --select all"},
    // At the tool's display depth of 32 bits the mono model has 256 shades, as many as RGB: with white lights
    // it differs from RGB by a level here and there, too little to tell the adult body's baselines apart.
    {"head-mono-dither", "head.skn", "--size 160x120 --color-model mono --dither --select all"},
    // A 1-bit display's 4 shades, banded and dithered.
    {"head-mono-4-shades", "head.skn", "--size 160x120 --fit --color-model mono --depth 1 --select all"},
    {"head-mono-4-shades-dither", "head.skn", "--size 160x120 --fit --color-model mono --depth 1 --dither --select all"},
    // Each light 3 units in front of the camera as the program starts it, lighting the fitted body.
    {"adult-body-light-directional", "adult-body.skn", "--size 120x160 --fit --light directional --select all"},
    {"adult-body-light-parallel-point", "adult-body.skn", "--size 120x160 --fit --light parallel-point --select all"},
    {"adult-body-light-point", "adult-body.skn", "--size 120x160 --fit --light point --select all"},
    {"adult-body-light-spot", "adult-body.skn", "--size 120x160 --fit --light spot --select all"},
};

}  // namespace baseline

// The samples in the program's default scene, as plindra-cli renders them, against pictures made by this
// renderer and looked at. PLINDRA_UPDATE_BASELINES=1 rewrites the baselines from this build instead; a
// mismatch leaves the actual picture and a diff beside the build's test output.
TEST_F(RenderCommand, MatchesTheBaselinePictures) {
    using namespace baseline;
    const char* update = std::getenv("PLINDRA_UPDATE_BASELINES");
    const bool updating = update && std::string(update) == "1";
    const fs::path empty = dir_ / "empty";  // no data files here: the program's own are found
    fs::create_directories(empty);
    const fs::path baselines = fs::path(PLINDRA_TEST_DATA_DIR) / "render";
    const fs::path failures = PLINDRA_RENDER_OUTPUT_DIR;

    std::vector<QImage> actuals, expecteds;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each path of the pixel loops, forced: the scalar reference and the several-pixel ones give the
        // same bits (a path the CPU lacks falls back to one it has).
        QImage actual;
        for (const char* path : {"scalar", "sse2", "avx2"}) {
            SCOPED_TRACE(path);
            const fs::path out = dir_ / (std::string(c.name) + "." + path + ".png");
            const Outcome r = RunIn(empty, Sample(c.skin) + " " + c.options + " -o '" + out.string() + "'",
                                    std::string("PLINDRA_RASTER_PATH=") + path + " ");
            ASSERT_EQ(r.status, 0) << r.err;
            QImage picture;
            ASSERT_TRUE(picture.load(QString::fromStdString(out.string())));
            picture = picture.convertToFormat(QImage::Format_RGB32);
            if (actual.isNull()) actual = picture;
            else ASSERT_TRUE(picture == actual) << "differs from the scalar loops' picture";
        }
        const fs::path base = baselines / (std::string(c.name) + ".png");
        if (updating) {
            fs::create_directories(baselines);
            ASSERT_TRUE(actual.save(QString::fromStdString(base.string()), "PNG"));
            continue;
        }
        QImage expected;
        ASSERT_TRUE(expected.load(QString::fromStdString(base.string())))
            << "no baseline " << base << "; make it with PLINDRA_UPDATE_BASELINES=1";
        expected = expected.convertToFormat(QImage::Format_RGB32);
        const Comparison cmp = Compare(actual, expected);
        if (!cmp.Matches()) {
            fs::create_directories(failures);
            const fs::path kept = failures / (std::string(c.name) + ".actual.png");
            const fs::path diff = failures / (std::string(c.name) + ".diff.png");
            actual.save(QString::fromStdString(kept.string()), "PNG");
            if (cmp.sameSize) DiffImage(actual, expected).save(QString::fromStdString(diff.string()), "PNG");
            ADD_FAILURE() << c.name << ": " << cmp.off << " of " << cmp.total << " pixels beyond the tolerance (worst "
                          << cmp.worst << "), size " << (cmp.sameSize ? "same" : "differs") << "; see " << kept
                          << " and " << diff;
        }
        actuals.push_back(actual);
        expecteds.push_back(expected);
    }
    if (updating) GTEST_SKIP() << "baselines rewritten in " << baselines;

    // The tolerance still tells the cases apart: no picture passes for another case's baseline.
    for (std::size_t i = 0; i < actuals.size(); ++i)
        for (std::size_t j = 0; j < expecteds.size(); ++j)
            if (i != j && actuals[i].size() == expecteds[j].size()) {
                EXPECT_FALSE(Compare(actuals[i], expecteds[j]).Matches())
                    << kCases[i].name << " passes for " << kCases[j].name;
            }
}

}  // namespace
