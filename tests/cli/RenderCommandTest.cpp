// plindra-cli render: runs the built tool on a sample skin in a folder of its own, where a tiny marker
// model and a one-colour backdrop stand in for the data files, so the backdrop's pixels are known.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
        dir_ = fs::path(testing::TempDir()) / ("render-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "camera.x") << kMarker;
        QImage backdrop(4, 4, QImage::Format_RGB32);
        backdrop.fill(kBackdrop);
        ASSERT_TRUE(backdrop.save(QString::fromStdString((dir_ / "talvex.bmp").string()), "BMP"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Outcome {
        int status = -1;
        std::string err;
    };
    Outcome Run(const std::string& args) {
        const fs::path err = dir_ / "err.txt";
        const std::string command = "cd '" + dir_.string() + "' && '" + PLINDRA_CLI + "' render " + args + " 2>'" +
                                    err.string() + "' >/dev/null";
        Outcome r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        std::stringstream s;
        s << in.rdbuf();
        r.err = s.str();
        return r;
    }
    static std::string Sample(const char* name) { return std::string("'") + PLINDRA_SAMPLES_DIR + "/" + name + "'"; }
    // Pixels of the middle third that are not the backdrop.
    static int FigurePixels(const QImage& img) {
        int n = 0;
        for (int y = img.height() / 3; y < 2 * img.height() / 3; ++y)
            for (int x = img.width() / 3; x < 2 * img.width() / 3; ++x) n += img.pixel(x, y) != kBackdrop;
        return n;
    }
    fs::path dir_;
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
    } cases[] = {
        {Sample("head.skn") + " -o out.jpg", 2},
        {Sample("head.skn") + " --size 0x10 -o out.png", 2},
        {Sample("head.skn") + " --size big -o out.png", 2},
        {Sample("head.skn") + " --fill dots -o out.png", 2},
        {Sample("head.skn") + " --frames 0 -o out.png", 2},
        {Sample("head.skn"), 2},
        {"/nonexistent.skn -o out.png", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args).status, c.status);
        EXPECT_FALSE(fs::exists(dir_ / "out.png"));
    }
}

}  // namespace
