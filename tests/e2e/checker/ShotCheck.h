#pragma once
// Loose checks of a screenshot of the program: enough pixels that stand out from the backdrop in a
// box where the figure should be, enough (or few enough) strongly red ones where a chosen bone should
// be. Boxes are given in percent of the window, so a few pixels of toolbar or font difference do not
// matter.
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

namespace shotcheck {

enum class Kind {
    Figure,  // at least limit pixels unlike the backdrop of their row
    Red,     // at least limit strongly red pixels
    NoRed,   // at most limit strongly red pixels
};

struct Check {
    Kind kind = Kind::Figure;
    double left = 0, top = 0, right = 100, bottom = 100;  // percent of the window
    long limit = 0;
};

// "figure:L,T,R,B:MIN", "red:L,T,R,B:MIN" or "nored:L,T,R,B:MAX", the box in percent (0 <= L < R <= 100,
// the same for T and B); nullopt with the reason in *error otherwise.
[[nodiscard]] std::optional<Check> ParseCheck(const std::string& text, std::string* error);

// "X,Y,W,H" in pixels, W and H above zero.
[[nodiscard]] std::optional<QRect> ParseWindow(const std::string& text, std::string* error);

// The box of a check in the image's pixels, inside window and the image.
[[nodiscard]] QRect BoxOf(const Check& check, const QRect& window, const QSize& image);

// A clearly red pixel, lit or in shade: red well above green and blue.
[[nodiscard]] bool IsStrongRed(QRgb pixel);

// Pixels of box whose colour is far from their row's backdrop: the per-channel median of that row's
// pixels inside window but left and right of the box (the backdrop varies from top to bottom, and a
// small object beside the figure does not move a median). Rows with no pixels beside the box count none.
[[nodiscard]] long CountUnlikeBackdrop(const QImage& image, const QRect& box, const QRect& window);

[[nodiscard]] long CountStrongRed(const QImage& image, const QRect& box);

struct Outcome {
    bool passed = false;
    std::string line;  // what was counted and wanted, for the log
};

[[nodiscard]] Outcome Run(const Check& check, const QImage& image, const QRect& window);

}  // namespace shotcheck
