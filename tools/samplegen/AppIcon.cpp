/*
 * Keeps one drawing as a list of shapes and renders it in two ways, as SVG text and as PNG bytes
 * at a given pixel size. Both renderers walk the list from front to back, so a later shape covers
 * an earlier one and the order in the list is the stacking order. Coordinates stay in canvas
 * units: the SVG declares them in its viewBox, and the painter scales them to pixels. Both treat
 * geometry that is neither circle nor rounded rectangle as a polygon, so a new kind of shape needs
 * a branch in each.
 */
#include "AppIcon.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <sstream>
#include <variant>

namespace samplegen {
namespace {

// The drawing on a 256-unit canvas: a mesh figure on a dark tile, one arm red as a selected bone is.
struct Circle { double cx, cy, r; };
// The outline is closed by both renderers, so the first point is not repeated at the end.
struct Poly { std::vector<QPointF> points; };
// x and y give the top left corner, and r rounds the corners by the same amount in both
// directions.
struct RoundRect { double x, y, w, h, r; };
// The brace lists in Drawing fill these members by position, so their order matters.
struct Shape {
    std::variant<Circle, Poly, RoundRect> geometry;
    QColor fill;    // invalid: not filled
    QColor stroke;  // invalid: not stroked
    double strokeWidth = 0;
};

// The tile comes first because it would hide whatever was listed before it. y grows downwards,
// which puts the head at 66 and the feet at 236.
std::vector<Shape> Drawing() {
    const QColor tile(0x2b, 0x3a, 0x55), mesh(0x6f, 0x8f, 0xc0), skin(0xe8, 0xb4, 0x8a), edge(0x7a, 0x4a, 0x2a),
        red(0xe0, 0x30, 0x30);
    // Naming Poly here settles which alternative of the variant the nested braces stand for.
    const auto poly = [](std::initializer_list<QPointF> p) { return Poly{std::vector<QPointF>(p)}; };
    std::vector<Shape> shapes;
    shapes.push_back({RoundRect{8, 8, 240, 240, 40}, tile, {}, 0});
    // A few triangles of the mesh behind the figure.
    shapes.push_back({poly({{30, 200}, {80, 40}, {128, 200}}), {}, mesh, 4});
    shapes.push_back({poly({{128, 200}, {176, 40}, {226, 200}}), {}, mesh, 4});
    shapes.push_back({poly({{80, 40}, {176, 40}, {128, 200}}), {}, mesh, 4});
    // The figure.
    shapes.push_back({poly({{100, 236}, {122, 236}, {126, 170}, {104, 170}}), skin, edge, 4});  // legs
    shapes.push_back({poly({{134, 236}, {156, 236}, {152, 170}, {130, 170}}), skin, edge, 4});
    shapes.push_back({poly({{92, 100}, {164, 100}, {156, 178}, {100, 178}}), skin, edge, 4});   // torso
    shapes.push_back({poly({{164, 102}, {182, 96}, {214, 156}, {198, 166}}), skin, edge, 4});   // right arm
    shapes.push_back({poly({{92, 102}, {74, 96}, {42, 156}, {58, 166}}), red, edge, 4});        // selected arm
    shapes.push_back({Circle{128, 66, 28}, skin, edge, 4});                                     // head
    return shapes;
}

std::string Hex(const QColor& c) { return c.name(QColor::HexRgb).toStdString(); }

// %g drops trailing zeros, so 240.0 is written as 240.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

}  // namespace

std::string AppIconSvg() {
    // A stream, not string sums: GCC 12 at -O3 sees a false overlap in "literal" + std::string.
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const Shape& s : Drawing()) {
        std::ostringstream paint;
        // The paint attributes are the same for all three elements, so they are built once. A
        // missing fill must be written as none, because SVG fills with black by default; a missing
        // stroke can be left out, as its default is none.
        paint << " fill=\"" << (s.fill.isValid() ? Hex(s.fill) : std::string("none")) << "\"";
        if (s.stroke.isValid())
            paint << " stroke=\"" << Hex(s.stroke) << "\" stroke-width=\"" << Number(s.strokeWidth)
                  << "\" stroke-linejoin=\"round\"";
        if (const auto* c = std::get_if<Circle>(&s.geometry)) {
            svg << "  <circle cx=\"" << Number(c->cx) << "\" cy=\"" << Number(c->cy) << "\" r=\"" << Number(c->r)
                << "\"" << paint.str() << "/>\n";
        } else if (const auto* r = std::get_if<RoundRect>(&s.geometry)) {
            svg << "  <rect x=\"" << Number(r->x) << "\" y=\"" << Number(r->y) << "\" width=\"" << Number(r->w)
                << "\" height=\"" << Number(r->h) << "\" rx=\"" << Number(r->r) << "\"" << paint.str() << "/>\n";
        } else {
            svg << "  <polygon points=\"";
            bool first = true;
            for (const QPointF& p : std::get<Poly>(s.geometry).points) {
                // The blank goes before each pair but the first, which gives lists such as 100,236
                // 122,236.
                svg << (first ? "" : " ") << Number(p.x()) << "," << Number(p.y());
                first = false;
            }
            svg << "\"" << paint.str() << "/>\n";
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

std::vector<std::uint8_t> AppIconPng(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the tile leaves a margin of 8 units and its rounded
    // corners uncovered.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is encoded, so that all drawing is
        // finished by then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // At size 64 one unit is a quarter pixel, so a 4-unit stroke is one pixel wide. At size 16
        // the pen below becomes 256 / 16 = 16 units, again one pixel.
        painter.scale(size / 256.0, size / 256.0);
        for (const Shape& s : Drawing()) {
            // The painter keeps its brush from shape to shape, so it must be cleared for the
            // unfilled mesh triangles, which would otherwise take the tile's colour.
            painter.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
            if (s.stroke.isValid()) {
                // Thin lines vanish at the small sizes: keep them at least one pixel wide.
                QPen pen(s.stroke, std::max(s.strokeWidth, 256.0 / size));
                pen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(pen);
            } else {
                // Without this the tile would get an outline from the painter's default pen.
                painter.setPen(Qt::NoPen);
            }
            if (const auto* c = std::get_if<Circle>(&s.geometry)) {
                painter.drawEllipse(QPointF(c->cx, c->cy), c->r, c->r);
            } else if (const auto* r = std::get_if<RoundRect>(&s.geometry)) {
                painter.drawRoundedRect(QRectF(r->x, r->y, r->w, r->h), r->r, r->r);
            } else {
                const auto& points = std::get<Poly>(s.geometry).points;
                painter.drawPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
            }
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here.
    image.save(&buffer, "PNG");
    return {png.begin(), png.end()};
}

}  // namespace samplegen
