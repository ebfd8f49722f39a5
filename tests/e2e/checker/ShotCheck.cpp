/*
 * Turns the texts of checks and windows into values, maps a check's percentage box to image pixels
 * and counts the pixels there that are red or differ from their row. Run joins the steps: BoxOf
 * gives the clipped box, one of the two counters scans it, and the count is held against the
 * check's limit. ParseCheck and ParseWindow write *error only when they return nullopt. Nothing is
 * kept between calls.
 */
#include "ShotCheck.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

namespace shotcheck {
namespace {

// How far (summed over the channels) a pixel must be from its row's backdrop to count as the figure.
constexpr int kUnlikeDistance = 60;
// Columns this close to the box are left out of the backdrop: the figure's own soft edges.
constexpr int kReferenceGap = 4;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no empty part after a final separator, so "red:0,0,50,50:" would give two
    // parts; with this one it gives three, and the empty limit is what gets refused.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

bool ParseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "12px" is refused. strtod also takes "nan" and "inf";
    // the range test in ParseCheck turns those away.
    if (end != text.c_str() + text.size()) return false;
    *out = value;
    return true;
}

bool ParseCount(const std::string& text, long* out) {
    // Digits only, so no sign, blank or exponent gets as far as strtol.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) return false;
    *out = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::Figure: return "figure";
    case Kind::Red: return "red";
    case Kind::NoRed: return "nored";
    }
    return "?";
}

// Reorders values and needs at least one. For an even count it takes the upper middle: of 10, 20,
// 30, 40 it returns 30.
int Median(std::vector<int>& values) {
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

std::optional<Check> ParseCheck(const std::string& text, std::string* error) {
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != 3) {
        *error = "a check is NAME:L,T,R,B:LIMIT, not \"" + text + "\"";
        return std::nullopt;
    }
    Check check;
    if (parts[0] == "figure") {
        check.kind = Kind::Figure;
    } else if (parts[0] == "red") {
        check.kind = Kind::Red;
    } else if (parts[0] == "nored") {
        check.kind = Kind::NoRed;
    } else {
        *error = "unknown check \"" + parts[0] + "\" (figure, red or nored)";
        return std::nullopt;
    }
    const std::vector<std::string> box = Split(parts[1], ',');
    std::array<double, 4> edges{};
    bool numbers = box.size() == 4;
    // Stops at the first bad number; a box without exactly four parts never enters the loop, so
    // box[i] stays in bounds.
    for (std::size_t i = 0; numbers && i < 4; ++i) numbers = ParseNumber(box[i], &edges[i]);
    if (!numbers) {
        *error = "the box of \"" + text + "\" is not four numbers L,T,R,B";
        return std::nullopt;
    }
    const auto inRange = [](double v) { return v >= 0 && v <= 100; };
    // Both comparisons in inRange are false for NaN, so it fails here too. Equal edges are
    // refused, as the box would have no area.
    if (!std::all_of(edges.begin(), edges.end(), inRange) || edges[0] >= edges[2] || edges[1] >= edges[3]) {
        *error = "the box of \"" + text + "\" must have 0 <= L < R <= 100 and 0 <= T < B <= 100";
        return std::nullopt;
    }
    check.left = edges[0];
    check.top = edges[1];
    check.right = edges[2];
    check.bottom = edges[3];
    if (!ParseCount(parts[2], &check.limit)) {
        *error = "the limit of \"" + text + "\" is not a pixel count";
        return std::nullopt;
    }
    return check;
}

std::optional<QRect> ParseWindow(const std::string& text, std::string* error) {
    const std::vector<std::string> parts = Split(text, ',');
    std::array<long, 4> v{};
    bool ok = parts.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i) {
        // ParseCount takes no sign, so a minus is stripped first and put back afterwards. X and Y
        // may be negative, for a window partly off the image.
        const bool negative = !parts[i].empty() && parts[i][0] == '-';
        // The bound of a million keeps the conversions to int, and the sums of origin and size in
        // BoxOf, far from overflow.
        ok = ParseCount(negative ? parts[i].substr(1) : parts[i], &v[i]) && v[i] <= 1000000;
        if (negative) v[i] = -v[i];
    }
    if (!ok || v[2] <= 0 || v[3] <= 0) {
        *error = "the window is X,Y,W,H in pixels with W and H above zero, not \"" + text + "\"";
        return std::nullopt;
    }
    return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

QRect BoxOf(const Check& check, const QRect& window, const QSize& image) {
    const auto at = [](int origin, int size, double percent) { return origin + int(size * percent / 100.0); };
    // A QRect built from two points includes the second, hence the -1. With a window at x 10, 200
    // wide, 25 to 50 percent gives columns 60 to 109, and a box starting at 50 percent begins at
    // 110 without overlap.
    const QRect box(QPoint(at(window.x(), window.width(), check.left), at(window.y(), window.height(), check.top)),
                    QPoint(at(window.x(), window.width(), check.right) - 1,
                           at(window.y(), window.height(), check.bottom) - 1));
    return box.intersected(window).intersected(QRect(QPoint(0, 0), image));
}

bool IsStrongRed(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // In whole numbers, green and blue may each be at most 40 percent of red: with red 100, up to
    // 40.
    return r >= 80 && g * 5 <= r * 2 && b * 5 <= r * 2;
}

// The box must already lie inside the image, as BoxOf leaves it, because its pixels are read
// without clipping.
long CountUnlikeBackdrop(const QImage& image, const QRect& box, const QRect& window) {
    const QRect area = window.intersected(image.rect());
    long count = 0;
    std::array<std::vector<int>, 3> channels;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (auto& c : channels) c.clear();
        for (int x = area.left(); x <= area.right(); ++x) {
            // For a box over columns 60 to 109 this skips 56 to 113.
            if (x >= box.left() - kReferenceGap && x <= box.right() + kReferenceGap) continue;
            const QRgb p = image.pixel(x, y);
            channels[0].push_back(qRed(p));
            channels[1].push_back(qGreen(p));
            channels[2].push_back(qBlue(p));
        }
        // The three lists grow together, so testing one is enough. Median must not see an empty
        // list; a box as wide as the window therefore counts 0.
        if (channels[0].empty()) continue;
        const int r = Median(channels[0]), g = Median(channels[1]), b = Median(channels[2]);
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The distance must exceed the threshold: 20 off in each channel makes 60 and does not
            // count, 61 does.
            if (std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) > kUnlikeDistance) ++count;
        }
    }
    return count;
}

long CountStrongRed(const QImage& image, const QRect& box) {
    long count = 0;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += IsStrongRed(image.pixel(x, y)) ? 1 : 0;
    return count;
}

Outcome Run(const Check& check, const QImage& image, const QRect& window) {
    const QRect box = BoxOf(check, window, image.size());
    // A box that is too thin or falls off the image counts 0, which passes a nored check but fails
    // the others unless their limit is 0.
    const long count = box.isEmpty() ? 0
                       : check.kind == Kind::Figure ? CountUnlikeBackdrop(image, box, window)
                                                    : CountStrongRed(image, box);
    const bool passed = check.kind == Kind::NoRed ? count <= check.limit : count >= check.limit;
    std::ostringstream line;
    line << NameOf(check.kind) << " in " << check.left << ',' << check.top << ',' << check.right << ','
         << check.bottom << "% (pixels " << box.x() << ',' << box.y() << ' ' << box.width() << 'x' << box.height()
         << "): " << count << (check.kind == Kind::Figure ? " unlike the backdrop" : " strongly red") << ", "
         << (check.kind == Kind::NoRed ? "at most " : "at least ") << check.limit << " wanted: "
         << (passed ? "ok" : "FAILED");
    return {passed, line.str()};
}

}  // namespace shotcheck
