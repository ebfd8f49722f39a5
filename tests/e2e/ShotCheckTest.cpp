// The screenshot checker: its checks as typed, the boxes they cover, and its counts on small pictures
// with a backdrop that darkens from top to bottom, as the program's does.
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "ShotCheck.h"

namespace {

// 100 x 80: each row a shade of blue-grey, lighter at the top; a 10 x 40 figure of skin colour at
// (45, 20) with its top 10 rows red; a small light marker, far from the backdrop, at (85, 5).
QImage Picture(bool withFigure = true) {
    QImage image(100, 80, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const int shade = 90 - y;
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(shade / 2, shade / 2 + 5, shade));
    }
    QPainter painter(&image);
    painter.fillRect(85, 5, 4, 4, QColor(230, 230, 230));
    if (withFigure) {
        painter.fillRect(45, 20, 10, 40, QColor(200, 160, 120));
        painter.fillRect(45, 20, 10, 10, QColor(170, 20, 15));
    }
    return image;
}

shotcheck::Check Parsed(const std::string& text) {
    std::string error;
    const auto check = shotcheck::ParseCheck(text, &error);
    EXPECT_TRUE(check.has_value()) << text << ": " << error;
    return check.value_or(shotcheck::Check{});
}

TEST(ShotCheck, ChecksAreParsedAsTypedAndBadOnesSayWhy) {
    const shotcheck::Check figure = Parsed("figure:40,25.5,60,95:6000");
    EXPECT_EQ(figure.kind, shotcheck::Kind::Figure);
    EXPECT_DOUBLE_EQ(figure.top, 25.5);
    EXPECT_DOUBLE_EQ(figure.bottom, 95);
    EXPECT_EQ(figure.limit, 6000);
    EXPECT_EQ(Parsed("red:0,0,100,100:1").kind, shotcheck::Kind::Red);
    EXPECT_EQ(Parsed("nored:0,0,100,100:0").kind, shotcheck::Kind::NoRed);

    for (const char* bad : {"", "figure", "figure:1,2,3,4", "figure:1,2,3,4:5:6", "blue:1,2,3,4:5",
                            "figure:1,2,3:5", "figure:1,2,3,4,5:5", "figure:a,2,3,4:5", "figure:1,2,3,4:",
                            "figure:1,2,3,4:-5", "figure:1,2,3,4:5x", "figure:60,0,40,100:5",
                            "figure:0,50,100,50:5", "figure:-1,0,50,50:5", "figure:0,0,101,50:5"}) {
        std::string error;
        EXPECT_FALSE(shotcheck::ParseCheck(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    EXPECT_EQ(shotcheck::ParseWindow("0,-20,800,600", &error), QRect(0, -20, 800, 600));
    for (const char* bad : {"0,0,800", "0,0,0,600", "0,0,800,-1", "x,0,800,600", "0,0,800,600,1"})
        EXPECT_FALSE(shotcheck::ParseWindow(bad, &error).has_value()) << bad;
}

TEST(ShotCheck, BoxesArePercentOfTheWindowInsideTheImage) {
    const QSize image(1280, 1024);
    struct Case {
        const char* check;
        QRect window, box;
    };
    const Case cases[] = {
        {"figure:0,0,100,100:0", QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
        {"figure:40,25,60,95:0", QRect(0, 0, 800, 600), QRect(320, 150, 160, 420)},
        {"figure:40,25,60,95:0", QRect(100, 50, 800, 600), QRect(420, 200, 160, 420)},
        // A window reaching past the screen is cut at its edge.
        {"red:50,50,100,100:0", QRect(1000, 900, 800, 600), QRect(1400, 1200, 400, 300).intersected(QRect(0, 0, 1280, 1024))},
    };
    for (const Case& c : cases) EXPECT_EQ(shotcheck::BoxOf(Parsed(c.check), c.window, image), c.box) << c.check;
}

TEST(ShotCheck, StrongRedIsRedWellAboveGreenAndBlue) {
    struct Case {
        QRgb pixel;
        bool red;
    };
    const Case cases[] = {
        {qRgb(255, 0, 0), true},    {qRgb(150, 20, 20), true},  {qRgb(90, 30, 30), true},
        {qRgb(60, 0, 0), false},    // too dark to tell from shade
        {qRgb(200, 120, 120), false},  // pink
        {qRgb(255, 128, 0), false},    // orange
        {qRgb(255, 0, 255), false},    // magenta, a bone colour
        {qRgb(200, 160, 120), false},  // skin
        {qRgb(255, 255, 255), false},
    };
    for (const Case& c : cases) EXPECT_EQ(shotcheck::IsStrongRed(c.pixel), c.red) << std::hex << c.pixel;
}

TEST(ShotCheck, TheFigureIsWhatStandsOutFromItsRowsBackdrop) {
    const QImage shot = Picture(), empty = Picture(false);
    const QRect window = shot.rect();
    struct Case {
        QRect box;
        long figure, red;
    };
    const Case cases[] = {
        {QRect(40, 10, 20, 60), 10 * 40, 10 * 10},  // the whole figure; the gradient counts nothing
        {QRect(45, 40, 10, 20), 10 * 20, 0},        // its lower half: no red there
        {QRect(0, 0, 30, 80), 0, 0},                // beside it: backdrop only
        {QRect(40, 0, 20, 15), 0, 0},               // above it, in the marker's rows: the marker moves no median
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.x() << ',' << c.box.y() << ' ' << c.box.width() << 'x' << c.box.height());
        EXPECT_EQ(shotcheck::CountUnlikeBackdrop(shot, c.box, window), c.figure);
        EXPECT_EQ(shotcheck::CountStrongRed(shot, c.box), c.red);
        EXPECT_EQ(shotcheck::CountUnlikeBackdrop(empty, c.box, window), 0);
        EXPECT_EQ(shotcheck::CountStrongRed(empty, c.box), 0);
    }
    // A box as wide as the window leaves no backdrop to compare with, and counts nothing.
    EXPECT_EQ(shotcheck::CountUnlikeBackdrop(shot, window, window), 0);
}

TEST(ShotCheck, RunPassesOrFailsByTheLimit) {
    const QImage shot = Picture(), upsideDown = Picture().mirrored(false, true);
    const QRect window = shot.rect();
    struct Case {
        const char* check;
        bool onShot, onUpsideDown;
    };
    const Case cases[] = {
        {"figure:40,12.5,60,87.5:300", true, true},
        {"figure:40,12.5,60,87.5:401", false, false},
        {"red:40,20,60,45:80", true, false},  // the red part where it should be: at the top
        {"nored:40,50,60,100:0", true, false},
        {"red:0,0,40,100:1", false, false},
    };
    for (const Case& c : cases) {
        const shotcheck::Check check = Parsed(c.check);
        const shotcheck::Outcome outcome = shotcheck::Run(check, shot, window);
        EXPECT_EQ(outcome.passed, c.onShot) << outcome.line;
        EXPECT_NE(outcome.line.find(outcome.passed ? ": ok" : ": FAILED"), std::string::npos) << outcome.line;
        EXPECT_EQ(shotcheck::Run(check, upsideDown, window).passed, c.onUpsideDown) << c.check;
    }
}

}  // namespace
