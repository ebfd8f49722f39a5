/*
 * Draws flat-coloured lines and dots straight into the target's colour buffer, reading its depth
 * buffer when asked. A line is moved to camera space, cut at the front plane, projected, cut again
 * to the drawable rectangle, then stamped with small squares along its length; a dot is projected
 * once and filled as a disc. Both go through one Painter, which makes the final bounds and depth
 * tests and gathers the rectangle returned.
 */
#include "rm/Overlay.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace rm {
namespace {

// A line on a face may come out a little behind it by rounding; it still shows.
constexpr float kDepthSlack = 1e-4f;

struct ScreenPoint {
    float x = 0, y = 0, depth = 0;
};

// Writes pixels of the viewport's rectangle, keeping the rectangle of what it wrote.
class Painter {
public:
    // The rectangle is the overlap of viewport and target, which keeps Plot's index inside the
    // picture when the viewport hangs over its edge. Without a depth buffer the test is switched
    // off.
    Painter(const RasterTarget& target, const RasterViewport& v, bool depthTested)
        : target_(target), x0_(std::max(v.x, 0)), y0_(std::max(v.y, 0)), x1_(std::min(v.x + v.width, target.width)),
          y1_(std::min(v.y + v.height, target.height)), depthTested_(depthTested && target.depth) {}

    void Plot(int x, int y, float depth, Color color) {
        if (x < x0_ || y < y0_ || x >= x1_ || y >= y1_) return;
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) + static_cast<std::size_t>(x);
        // Smaller is nearer: over a stored 0.5, a point at 0.50005 still shows and one at 0.5002
        // is hidden. Past 1 lies beyond the back plane.
        if (depthTested_ && (depth > 1 || depth > target_.depth[at] + kDepthSlack)) return;
        target_.color[at] = color;
        drawn_ = empty_ ? RasterRect{x, y, x + 1, y + 1}
                        : RasterRect{std::min(drawn_.x0, x), std::min(drawn_.y0, y), std::max(drawn_.x1, x + 1),
                                     std::max(drawn_.y1, y + 1)};
        empty_ = false;
    }
    [[nodiscard]] RasterRect Drawn() const { return empty_ ? RasterRect{} : drawn_; }
    // The rectangle a point may touch at all, widened by margin pixels.
    [[nodiscard]] bool Near(float x, float y, float margin) const {
        return x >= float(x0_) - margin && x <= float(x1_) + margin && y >= float(y0_) - margin && y <= float(y1_) + margin;
    }
    [[nodiscard]] float Left() const { return float(x0_); }
    [[nodiscard]] float Top() const { return float(y0_); }
    [[nodiscard]] float Right() const { return float(x1_); }
    [[nodiscard]] float Bottom() const { return float(y1_); }

private:
    const RasterTarget& target_;
    int x0_, y0_, x1_, y1_;
    bool depthTested_;
    RasterRect drawn_{};
    bool empty_ = true;
};

ScreenPoint Project(const RasterViewport& v, Vector3 camera) {
    const Vector4 q = ProjectToScreen(v, camera);
    return {q.x / q.w, q.y / q.w, q.z / q.w};
}

ScreenPoint Lerp(const ScreenPoint& a, const ScreenPoint& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.depth + (b.depth - a.depth) * t};
}

// Cuts the camera-space segment to the part in front of the front plane; false when none is.
bool ClipToFront(Vector3& a, Vector3& b, float front) {
    if (a.z < front && b.z < front) return false;
    // With front 1, a.z -1 and b.z 3 the factor is 2 / 4, the midpoint. The ends lie on opposite
    // sides here, so the divisor is not zero; the max below takes up rounding.
    if (a.z < front) a = a + (b - a) * ((front - a.z) / (b.z - a.z));
    if (b.z < front) b = b + (a - b) * ((front - b.z) / (a.z - b.z));
    a.z = std::max(a.z, front);
    b.z = std::max(b.z, front);
    return true;
}

// Cuts the screen segment to the painter's rectangle widened by margin (Liang-Barsky), so that a line
// reaching far off the picture costs no more than its visible part; false when nothing of it is left.
bool ClipToRect(ScreenPoint& a, ScreenPoint& b, const Painter& p, float margin) {
    float t0 = 0, t1 = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // With Left 0, margin 2 and x running from -12 to 28, q is -40 and r is -10: t0 becomes 0.25,
    // where x is -2. A zero q is a line parallel to the edge, wholly inside or outside it.
    const auto edge = [&](float q, float r) {  // keeps the part where q * t <= r
        if (q == 0) return r >= 0;
        const float t = r / q;
        if (q < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x - (p.Left() - margin)) || !edge(dx, p.Right() + margin - a.x) ||
        !edge(-dy, a.y - (p.Top() - margin)) || !edge(dy, p.Bottom() + margin - a.y))
        return false;
    const ScreenPoint from = a;
    a = Lerp(from, b, t0);
    b = Lerp(from, b, t1);
    return true;
}

// The square is centred as nearly as whole pixels allow: width 2 at x = 10.3 covers columns 9 and
// 10.
void Brush(Painter& p, float x, float y, float depth, int width, Color color) {
    const int left = static_cast<int>(std::floor(x - float(width) * 0.5f + 0.5f));
    const int top = static_cast<int>(std::floor(y - float(width) * 0.5f + 0.5f));
    for (int dy = 0; dy < width; ++dy)
        for (int dx = 0; dx < width; ++dx) p.Plot(left + dx, top + dy, depth, color);
}

void DrawLine(Painter& p, const RasterViewport& v, const math::Matrix4& worldToCamera, const OverlayLine& line, int width) {
    Vector3 a = math::TransformPoint(line.from, worldToCamera), b = math::TransformPoint(line.to, worldToCamera);
    if (!ClipToFront(a, b, v.front)) return;
    ScreenPoint s = Project(v, a), e = Project(v, b);
    // The margin of one line width keeps stamps whose centre is outside but whose edge reaches in.
    if (!ClipToRect(s, e, p, float(width))) return;
    // Stepping by the longer axis moves at most about one pixel at a time, so no gaps open. A line
    // seen end-on still gets one step, which avoids dividing by zero.
    const float length = std::max(std::abs(e.x - s.x), std::abs(e.y - s.y));
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
        const ScreenPoint at = Lerp(s, e, float(i) / float(steps));
        Brush(p, at.x, at.y, at.depth, width, line.color);
    }
}

void DrawDot(Painter& p, const RasterViewport& v, const math::Matrix4& worldToCamera, const OverlayDot& dot) {
    const Vector3 c = math::TransformPoint(dot.at, worldToCamera);
    // A dot is not cut at the front plane: it vanishes whole once its centre is nearer than that.
    if (c.z < v.front || dot.radius <= 0) return;
    const ScreenPoint s = Project(v, c);
    const float r = float(dot.radius);
    if (!p.Near(s.x, s.y, r)) return;
    for (int y = static_cast<int>(std::floor(s.y - r)); y <= static_cast<int>(std::ceil(s.y + r)); ++y)
        for (int x = static_cast<int>(std::floor(s.x - r)); x <= static_cast<int>(std::ceil(s.x + r)); ++x) {
            const float dx = float(x) + 0.5f - s.x, dy = float(y) + 0.5f - s.y;
            if (dx * dx + dy * dy <= r * r) p.Plot(x, y, s.depth, dot.color);
        }
}

}  // namespace

RasterRect RasterOverlay(const RasterTarget& target, const RasterViewport& v, const math::Matrix4& worldToCamera,
                         const Overlay& overlay) {
    if (!target.color) return {};
    Painter painter(target, v, overlay.depthTested);
    // A width of 0 or less still draws lines one pixel wide.
    const int width = std::clamp(overlay.lineWidth, 1, 16);
    for (const OverlayLine& line : overlay.lines) DrawLine(painter, v, worldToCamera, line, width);
    for (const OverlayDot& dot : overlay.dots) DrawDot(painter, v, worldToCamera, dot);
    return painter.Drawn();
}

}  // namespace rm
