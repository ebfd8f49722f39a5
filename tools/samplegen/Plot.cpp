/*
 * Draws a model as two panels side by side in one image, front view then side view, by parallel
 * projection. LayoutFor measures the points and picks one scale for both panels, and
 * Layout::ToScreen then maps model positions to pixels using the axes in kViews. PlotPoints paints
 * dots or flat triangles from back to front with QPainter, while PlotTextured fills pixels itself
 * against a depth buffer. Both step a left edge across the image, one panel width per view.
 */
#include "Plot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace samplegen {
namespace {

// Bones 0, 1, 2 and 3 get hues 0, 137, 274 and 51. 137 and 360 share no factor, so hues repeat
// only after 360 bones. The index must not be negative, or the hue leaves the range QColor
// accepts.
QColor BoneColor(int bone) {
    // Golden-angle hues keep neighbouring bones apart.
    const int hue = (bone * 137) % 360;
    return QColor::fromHsv(hue, 200, 255);
}

// One viewing direction. depth must grow exactly opposite to towardsViewer, since the first
// decides what hides what and the second decides the lighting. Plain function pointers let the
// table below be constexpr.
struct View {
    float (*screenX)(rm::Vector3);
    float (*depth)(rm::Vector3);  // larger is farther
    rm::Vector3 towardsViewer;
};

// Front view (looking along +z) beside a side view (looking along -x), both scaled so the model's height
// fills the picture.
constexpr View kViews[2] = {
    {[](rm::Vector3 p) { return p.x; }, [](rm::Vector3 p) { return p.z; }, {0, 0, -1}},
    {[](rm::Vector3 p) { return -p.z; }, [](rm::Vector3 p) { return -p.x; }, {1, 0, 0}},
};

// lo and hi are the horizontal bounds of each view, while the vertical bounds and the scale are
// shared, so a point sits at the same height in both panels. The initial values are what an empty
// point list is drawn with.
struct Layout {
    static constexpr int margin = 20;
    float lo[2] = {-1, -1}, hi[2] = {1, 1};
    float yLo = -1, yHi = 1;
    float scale = 1;
    int panelWidth[2] = {0, 0};

    // Pixel position of p in panel v, whose left edge is at x = left.
    QPointF ToScreen(int v, int left, rm::Vector3 p) const {
        // Picture y runs downwards, so the highest point lands on the top margin and the lowest on
        // the bottom one.
        return QPointF(left + margin + (kViews[v].screenX(p) - lo[v]) * scale, margin + (yHi - p.y) * scale);
    }
    int Width() const { return panelWidth[0] + panelWidth[1]; }
};

Layout LayoutFor(const std::vector<PlotPoint>& points, int height) {
    Layout l;
    if (!points.empty()) {
        for (int v = 0; v < 2; ++v) {
            // Start with the bounds reversed, so that the first point sets both ends.
            l.lo[v] = std::numeric_limits<float>::max();
            l.hi[v] = std::numeric_limits<float>::lowest();
        }
        l.yLo = std::numeric_limits<float>::max();
        l.yHi = std::numeric_limits<float>::lowest();
        for (const auto& p : points) {
            for (int v = 0; v < 2; ++v) {
                l.lo[v] = std::min(l.lo[v], kViews[v].screenX(p.position));
                l.hi[v] = std::max(l.hi[v], kViews[v].screenX(p.position));
            }
            l.yLo = std::min(l.yLo, p.position.y);
            l.yHi = std::max(l.yHi, p.position.y);
        }
    }
    // Height alone sets the scale, and the widths follow from it. With height 440 and y from 0 to
    // 4 the scale is 400 / 4 = 100, and a view 2 units wide gets a panel of 240 pixels. The lower
    // limit avoids dividing by zero for a flat model; the height must exceed both margins for the
    // scale to be positive.
    l.scale = static_cast<float>(height - 2 * Layout::margin) / std::max(1e-3f, l.yHi - l.yLo);
    for (int v = 0; v < 2; ++v)
        l.panelWidth[v] = static_cast<int>((l.hi[v] - l.lo[v]) * l.scale) + 2 * Layout::margin;
    return l;
}

// Both plots skip a face that fails this test, so a bad index leaves a hole in the picture instead
// of reading outside the points.
bool FaceInRange(const std::array<int, 3>& f, std::size_t count) {
    for (int i : f)
        if (i < 0 || static_cast<std::size_t>(i) >= count) return false;
    return true;
}

}  // namespace

QImage PlotPoints(const std::vector<PlotPoint>& points, const std::vector<rm::Vector3>& marks, int height,
                  const std::vector<std::array<int, 3>>& faces) {
    const Layout layout = LayoutFor(points, height);
    QImage image(layout.Width(), height, QImage::Format_RGB32);
    image.fill(QColor(24, 26, 32));
    QPainter painter(&image);

    int left = 0;
    for (int v = 0; v < 2; ++v) {
        const View& view = kViews[v];
        // Captures left by reference, so it maps into the current panel only until left is
        // advanced at the end of the loop.
        auto toScreen = [&](rm::Vector3 p) { return layout.ToScreen(v, left, p); };
        // Axes through the model origin.
        painter.setPen(QColor(70, 70, 80));
        const QPointF o = toScreen({0, 0, 0});
        painter.drawLine(QPointF(left, o.y()), QPointF(left + layout.panelWidth[v], o.y()));
        painter.drawLine(QPointF(o.x(), 0), QPointF(o.x(), height));

        if (!faces.empty()) {
            std::vector<std::pair<float, const std::array<int, 3>*>> order;
            for (const auto& f : faces) {
                if (!FaceInRange(f, points.size())) continue;
                // The sum of the corner depths sorts just as their mean would. Sorting whole
                // triangles is approximate: where triangles cross or overlap at length, the wrong
                // one may end up on top.
                const float depth = view.depth(points[f[0]].position) + view.depth(points[f[1]].position) +
                                    view.depth(points[f[2]].position);
                order.push_back({depth, &f});
            }
            // Farthest first, so that nearer triangles paint over them. Being stable, the sort
            // keeps equal depths in face order and the picture repeatable.
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [depth, f] : order) {
                const rm::Vector3 a = points[(*f)[0]].position, b = points[(*f)[1]].position,
                                  c = points[(*f)[2]].position;
                // This normal comes from the winding alone, not from the stored vertex normals,
                // which is what lets the red colour expose a reversed triangle.
                const rm::Vector3 n = rm::Normalize(rm::Cross(b - a, c - a));
                const float facing = rm::Dot(n, view.towardsViewer);
                QColor color;
                if (facing < 0) {
                    color = QColor(200, 30, 30);
                } else {
                    // The whole triangle takes the bone of its first corner. Brightness runs from
                    // 0.3 edge-on to 1 when facing the viewer, so a facing of 0.5 gives 0.65.
                    const QColor base = BoneColor(points[(*f)[0]].bone);
                    const float k = 0.3f + 0.7f * facing;
                    color = QColor(static_cast<int>(base.red() * k), static_cast<int>(base.green() * k),
                                   static_cast<int>(base.blue() * k));
                }
                painter.setPen(QPen(color, 0.5));
                painter.setBrush(color);
                const QPointF corners[3] = {toScreen(a), toScreen(b), toScreen(c)};
                painter.drawPolygon(corners, 3);
            }
        }
        std::vector<const PlotPoint*> order;
        // With faces given the list stays empty and no dots are drawn.
        if (faces.empty())
            for (const auto& p : points) order.push_back(&p);
        std::stable_sort(order.begin(), order.end(), [&](const PlotPoint* a, const PlotPoint* b) {
            return view.depth(a->position) > view.depth(b->position);
        });
        painter.setPen(Qt::NoPen);
        for (const PlotPoint* p : order) {
            const float facing = rm::Dot(rm::Normalize(p->normal), view.towardsViewer);
            const QColor base = BoneColor(p->bone);
            // Dots facing away are kept, but dim and smaller, so the far side stays readable
            // without competing with the near one.
            const float k = facing > 0 ? 0.35f + 0.65f * facing : 0.18f;
            painter.setBrush(QColor(static_cast<int>(base.red() * k), static_cast<int>(base.green() * k),
                                    static_cast<int>(base.blue() * k)));
            const double r = facing > 0 ? 1.6 : 1.0;
            painter.drawEllipse(toScreen(p->position), r, r);
        }
        painter.setPen(QPen(Qt::white, 1));
        // Drawn last, so that marks inside the body still show on top of it.
        for (const auto& m : marks) {
            const QPointF c = toScreen(m);
            painter.drawLine(c - QPointF(3, 0), c + QPointF(3, 0));
            painter.drawLine(c - QPointF(0, 3), c + QPointF(0, 3));
        }
        left += layout.panelWidth[v];
        painter.setPen(QColor(90, 90, 100));
        painter.drawLine(QPointF(left - 0.5, 0), QPointF(left - 0.5, height));
    }
    return image;
}

QImage PlotTextured(const std::vector<PlotPoint>& points, const std::vector<std::array<int, 3>>& faces,
                    const rm::RasterTexture& tex, int height) {
    // Nothing to draw or sample gives a null image, so callers should be ready for one.
    if (points.empty() || !tex.texels || tex.width <= 0 || tex.height <= 0) return {};
    const Layout layout = LayoutFor(points, height);
    const int* widths = layout.panelWidth;
    QImage image(layout.Width(), height, QImage::Format_RGB32);
    image.fill(QColor(24, 26, 32));
    // One buffer serves both panels, since each view's pixels are clamped to its own panel.
    // Starting at the largest float lets the first triangle on a pixel win.
    std::vector<float> depth(static_cast<std::size_t>(image.width()) * height, std::numeric_limits<float>::max());

    int left = 0;
    for (int v = 0; v < 2; ++v) {
        const View& view = kViews[v];
        for (const auto& f : faces) {
            if (!FaceInRange(f, points.size())) continue;
            float sx[3], sy[3], sz[3];
            for (int k = 0; k < 3; ++k) {
                const rm::Vector3 p = points[f[k]].position;
                const QPointF q = layout.ToScreen(v, left, p);
                sx[k] = static_cast<float>(q.x());
                sy[k] = static_cast<float>(q.y());
                sz[k] = view.depth(p);
            }
            // Twice the signed area on screen. Near zero the triangle is edge-on in this view, and
            // the division below would break down.
            const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
            if (std::abs(area) < 1e-9f) continue;
            const int x0 = std::max(left, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
            const int x1 = std::min(left + widths[v] - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    // Barycentric weights at the pixel centre. For corners (0,0), (4,0), (0,4) the
                    // area term is 16, and pixel (0,0) gets 0.75, 0.125 and 0.125. Dividing by the
                    // signed area makes inside weights positive for either winding, so reversed
                    // triangles are filled too.
                    const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                    const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // The projection is parallel, so depth, texture coordinates and normals can be
                    // blended linearly on screen with no perspective correction.
                    const float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
                    float& d = depth[static_cast<std::size_t>(y) * image.width() + x];
                    // On equal depth the earlier face keeps the pixel.
                    if (z >= d) continue;
                    d = z;
                    const PlotPoint &a = points[f[0]], &b = points[f[1]], &c = points[f[2]];
                    const float tu = w0 * a.tu + w1 * b.tu + w2 * c.tu, tv = w0 * a.tv + w1 * b.tv + w2 * c.tv;
                    const rm::Vector3 n = rm::Normalize(a.normal * w0 + b.normal * w1 + c.normal * w2);
                    const float light = 0.25f + 0.75f * std::max(0.0f, rm::Dot(n, view.towardsViewer));
                    // Truncation picks the texel, and the clamp keeps the far edge inside: at
                    // width 256, tu 0.5 gives column 128, and tu 1 gives 256, held to 255.
                    // Coordinates outside 0 to 1 repeat the edge texel and do not wrap.
                    const int tx = std::clamp(static_cast<int>(tu * static_cast<float>(tex.width)), 0, tex.width - 1);
                    const int ty = std::clamp(static_cast<int>(tv * static_cast<float>(tex.height)), 0, tex.height - 1);
                    const QRgb t = tex.texels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tex.width) +
                                              static_cast<std::size_t>(tx)];
                    image.setPixel(x, y,
                                   qRgb(static_cast<int>(qRed(t) * light), static_cast<int>(qGreen(t) * light),
                                        static_cast<int>(qBlue(t) * light)));
                }
        }
        left += widths[v];
    }
    return image;
}

}  // namespace samplegen
