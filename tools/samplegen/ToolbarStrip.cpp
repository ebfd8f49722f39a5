/*
 * Paints the toolbar's pictures side by side into one QImage and converts the result to an
 * RgbImage whose first row is the bottom one. MakeToolbarStrip moves a single painter from cell to
 * cell, and Draw picks the picture for the cell's index. The drawing helpers work in unscaled cell
 * units, with y growing downwards, and leave their pen, brush and even transform behind. The save
 * and restore around each cell keeps that state from reaching the next picture.
 */
#include "ToolbarStrip.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace samplegen {
namespace {

// The pictures below use literal coordinates up to 19, so another image size would clip them or
// leave a margin, not resize them.
constexpr int kCell = ui::kToolbarImageSize;
constexpr int kCount = ui::kToolbarImageCount;

const QColor kInk{32, 32, 32};
const QColor kFolderBack{176, 136, 32};
const QColor kFolderFront{240, 200, 72};
const QColor kBlue{48, 80, 160};
const QColor kGold{208, 160, 32};
const QColor kSkin{220, 170, 130};
const QColor kMark{220, 30, 30};
const QColor kShirt{70, 110, 190};

// The width is in cell units, not device pixels: at scale 2 a width of 1 covers two pixels. The
// square cap carries a line half its width past both end points.
QPen Pen(const QColor& c, int width = 1) { return QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

void Folder(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(kFolderBack);
    p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(6, 4), QPoint(8, 6), QPoint(16, 6), QPoint(16, 16), QPoint(1, 16)}));
    // The front is painted over the back. It shares the bottom edge from (1, 16) to (16, 16), but
    // its top edge is shifted 3 to the right, which makes the folder look open.
    p.setBrush(kFolderFront);
    p.drawPolygon(QPolygon({QPoint(4, 9), QPoint(19, 9), QPoint(16, 16), QPoint(1, 16)}));
}

void Floppy(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygon({QPoint(2, 2), QPoint(16, 2), QPoint(18, 4), QPoint(18, 18), QPoint(2, 18)}));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(6, 2, 8, 5);
    p.fillRect(11, 3, 2, 3, kInk);
    p.setBrush(Qt::white);
    p.drawRect(5, 11, 10, 7);
}

// Front half of a sphere seen from the side, as points of its latitude and longitude lines.
void PointSphere(QPainter& p) {
    const double pi = std::acos(-1.0);
    for (int lat = -60; lat <= 60; lat += 30)
        for (int lon = -75; lon <= 75; lon += 30) {
            const double a = lat * pi / 180, b = lon * pi / 180;
            // Longitude 75 on the equator gives 9.5 + 7.5 x 0.966 = 16.7, rounded to 17, so the
            // dot fills columns 16 and 17. Longitude -75 gives 2 and fills columns 1 and 2, its
            // mirror image.
            const int x = static_cast<int>(std::lround(9.5 + 7.5 * std::cos(a) * std::sin(b)));
            const int y = static_cast<int>(std::lround(9.5 - 7.5 * std::sin(a)));
            p.fillRect(x - 1, y - 1, 2, 2, kBlue);
        }
    // The loop stops at 60 degrees either way, because at 90 all six longitudes would fall on one
    // point. The two poles are added by hand.
    p.fillRect(9, 1, 2, 2, kBlue);
    p.fillRect(9, 17, 2, 2, kBlue);
}

void WireSphere(QPainter& p) {
    p.setPen(Pen(QColor(16, 128, 16)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(2, 2, 15, 15);
    p.drawEllipse(6, 2, 7, 15);
    p.drawLine(9, 2, 9, 17);
    p.drawLine(2, 9, 17, 9);
    // The circle has its centre at 9.5 and radius 7.5. At 4.5 above or below the centre its half
    // width is 6, from 3.5 to 15.5, so lines from 4 to 15 end on the outline.
    p.drawLine(4, 5, 15, 5);
    p.drawLine(4, 14, 15, 14);
}

void FlatDisc(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 128, 176));
    p.drawEllipse(2, 2, 16, 16);
}

// An octagon inside a ring of eight quads, each shaded by how far it faces a light at the upper left.
void FacetedSphere(QPainter& p) {
    const double pi = std::acos(-1.0);
    // Corner k lies at (k + 0.5) x 45 degrees. Corner 8 falls on corner 0 again, which closes the
    // ring without a special case.
    auto at = [&](double r, int k) {
        const double a = (k + 0.5) * pi / 4;
        return QPoint(static_cast<int>(std::lround(10 + r * std::cos(a))), static_cast<int>(std::lround(10 + r * std::sin(a))));
    };
    p.setPen(Pen(QColor(20, 30, 70)));
    for (int k = 0; k < 8; ++k) {
        const double mid = (k + 1) * pi / 4;
        // The facet's outward direction times the unit vector to the upper left, from -1 to 1. For
        // k = 4 the middle is at 225 degrees, facing is 1 and shade 200; for k = 0 it is -1 and
        // shade 20, so the colours stay in range.
        const double facing = -(std::cos(mid) + std::sin(mid)) / std::sqrt(2.0);
        const int shade = static_cast<int>(std::lround(110 + 90 * facing));
        p.setBrush(QColor(shade / 3, shade / 2, shade));
        p.drawPolygon(QPolygon({at(4, k), at(8.5, k), at(8.5, k + 1), at(4, k + 1)}));
    }
    p.setBrush(QColor(90, 130, 220));
    QPolygon inner;
    for (int k = 0; k < 8; ++k) inner << at(4, k);
    p.drawPolygon(inner);
}

void SmoothSphere(QPainter& p) {
    // Centre and radius match the disc drawn below. The focal point at (7, 7) moves the highlight
    // to the upper left, the side from which FacetedSphere is lit.
    QRadialGradient gradient(QPointF(10, 10), 8, QPointF(7, 7));
    gradient.setColorAt(0, QColor(235, 240, 255));
    gradient.setColorAt(0.5, QColor(70, 100, 200));
    gradient.setColorAt(1, QColor(16, 32, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(2, 2, 16, 16);
}

void Face(QPainter& p, bool growing) {
    const QPolygon small({QPoint(10, 7), QPoint(14, 13), QPoint(6, 13)});
    const QPolygon large({QPoint(10, 2), QPoint(18, 17), QPoint(2, 17)});
    p.setBrush(QColor(96, 160, 96));
    p.setPen(Pen(kInk));
    // Both pictures use the same two triangles; growing only swaps which is solid. The solid one
    // comes first, or the large one would hide the small dotted outline.
    p.drawPolygon(growing ? small : large);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 1, Qt::DotLine));
    p.drawPolygon(growing ? large : small);
}

void Magnifier(QPainter& p, bool plus) {
    // The handle starts about 7.8 from the lens centre, and its square cap reaches back 1.5 to
    // 6.3, just under the rim's outer edge at 6.5. The lens is drawn afterwards, so its rim lies
    // on top.
    p.setPen(Pen(QColor(120, 70, 20), 3));
    p.drawLine(13, 13, 17, 17);
    p.setPen(Pen(kInk, 2));
    p.setBrush(QColor(210, 235, 250));
    p.drawEllipse(2, 2, 11, 11);
    p.setPen(Pen(kInk, 2));
    p.drawLine(5, 7, 10, 7);
    if (plus) p.drawLine(7, 5, 7, 10);
}

void Bulb(QPainter& p, bool on) {
    if (on) {
        p.setPen(Pen(QColor(230, 160, 0)));
        p.drawLine(10, 0, 10, 1);
        p.drawLine(2, 7, 3, 7);
        p.drawLine(17, 7, 18, 7);
        p.drawLine(4, 1, 5, 2);
        p.drawLine(16, 1, 15, 2);
    }
    p.setPen(Pen(on ? QColor(190, 130, 0) : QColor(90, 90, 90)));
    p.setBrush(on ? QColor(255, 230, 70) : QColor(200, 200, 200));
    p.drawEllipse(5, 2, 10, 10);
    p.setBrush(QColor(120, 120, 120));
    p.setPen(Pen(kInk));
    p.drawRect(7, 12, 6, 5);
    p.drawLine(7, 14, 13, 14);
    p.fillRect(9, 18, 2, 1, kInk);
}

// Keeps to the left of the cell, x from 1 to 7, because Draw puts a padlock from x = 9 onwards
// beside it.
void Letter(QPainter& p, char axis) {
    p.setPen(Pen(kBlue, 2));
    switch (axis) {
        case 'X':
            p.drawLine(1, 4, 7, 15);
            p.drawLine(7, 4, 1, 15);
            break;
        case 'Y':
            p.drawLine(1, 4, 4, 9);
            p.drawLine(7, 4, 4, 9);
            p.drawLine(4, 9, 4, 15);
            break;
        default:
            p.drawLine(1, 4, 7, 4);
            p.drawLine(7, 4, 1, 15);
            p.drawLine(1, 15, 7, 15);
            break;
    }
}

void Padlock(QPainter& p, bool closed) {
    // The open shackle is lifted, its left leg clear of the body.
    const int top = closed ? 4 : 1;
    p.setPen(Pen(QColor(110, 110, 120), 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half. It ends at top + 3, where both legs begin.
    p.drawArc(QRect(11, top, 6, 6), 0, 180 * 16);
    p.drawLine(17, top + 3, 17, 11);
    // Open, this leg runs only from y = 4 to 5, well above the body's top edge at 11; closed, it
    // reaches the body.
    p.drawLine(11, top + 3, 11, closed ? 11 : top + 4);
    p.setPen(Pen(kInk));
    p.setBrush(kGold);
    p.drawRect(9, 11, 10, 7);
    p.fillRect(13, 13, 2, 3, kInk);
}

enum class Arms { Down, Bent, OneMarked, BothMarked };

// A torso with its head, from the waist up, the arms as the pose needs.
void Torso(QPainter& p, Arms arms) {
    p.setPen(Pen(kInk));
    p.setBrush(kSkin);
    p.drawEllipse(7, 0, 5, 5);
    p.setBrush(kShirt);
    p.drawRect(6, 6, 7, 11);
    // Shoulder at s, elbow or hand at out. A bent arm goes down to the elbow at y = 12 and back up
    // to y = 3, beside the head.
    auto arm = [&](bool marked, bool left) {
        p.setPen(Pen(marked ? kMark : kSkin.darker(140), marked ? 3 : 2));
        const int s = left ? 4 : 15, out = left ? 2 : 17;
        if (arms == Arms::Bent) {
            p.drawLine(s, 7, out, 12);
            p.drawLine(out, 12, s, 3);
        } else {
            p.drawLine(s, 7, out, 17);
        }
    };
    // Left means the left of the picture. Down and Bent mark neither arm.
    arm(arms == Arms::OneMarked || arms == Arms::BothMarked, true);
    arm(arms == Arms::BothMarked, false);
}

// A standing figure whose feet are at (x, bottom), height pixels tall.
void Figure(QPainter& p, int x, int bottom, int height, const QBrush& body) {
    // For height 18 the head is 4 and the body 6 wide and 8 high. The body always ends one unit
    // below the point where the legs start, so rounding leaves no gap. The minimums take effect
    // only below height 9.
    const int head = std::max(2, height / 4);
    const int top = bottom - height;
    p.setPen(Pen(kInk));
    p.setBrush(kSkin);
    p.drawEllipse(x - head / 2, top, head, head);
    p.setBrush(body);
    const int width = std::max(3, height / 3);
    p.drawRect(x - width / 2, top + head + 1, width, height - head - height / 3);
    p.drawLine(x - 1, bottom - height / 3, x - 1, bottom);
    p.drawLine(x + 1, bottom - height / 3, x + 1, bottom);
}

// A line leaving to the left under an arrow head, bending round on the right and coming back below.
void UndoArrow(QPainter& p) {
    p.setPen(Pen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    // Starts at the top and turns clockwise by half a circle, from (12, 6) to (12, 16), where the
    // two straight lines join it.
    p.drawArc(QRect(8, 6, 8, 10), 90 * 16, -180 * 16);
    p.drawLine(7, 6, 12, 6);
    p.drawLine(6, 16, 12, 16);
    p.setPen(Pen(kBlue));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(7, 2), QPoint(7, 10)}));
}

void RedoArrow(QPainter& p) {
    // Together these two map x to kCell - x. Without the shift the mirrored arrow would land left
    // of its cell and be clipped away. The painter stays mirrored until the caller restores it.
    p.translate(kCell, 0);
    p.scale(-1, 1);
    UndoArrow(p);
}

QBrush Checker() {
    // A new QImage has undefined contents, so all four pixels are set, one colour on each
    // diagonal. The brush repeats the tile across the area it fills.
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.setPixel(0, 0, qRgb(200, 60, 40));
    tile.setPixel(1, 1, qRgb(200, 60, 40));
    tile.setPixel(1, 0, qRgb(240, 210, 80));
    tile.setPixel(0, 1, qRgb(240, 210, 80));
    return QBrush(tile);
}

// The index is the cell's position in the strip, so renumbering a case moves its picture. An index
// without a case of its own gets the redo arrow.
void Draw(QPainter& p, int image) {
    switch (image) {
        case 0: Folder(p); break;
        case 1: Floppy(p); break;
        case 2: PointSphere(p); break;
        case 3: WireSphere(p); break;
        case 4: FlatDisc(p); break;
        case 5: FacetedSphere(p); break;
        case 6: SmoothSphere(p); break;
        case 7: Face(p, true); break;
        case 8: Face(p, false); break;
        case 9: Magnifier(p, true); break;
        case 10: Magnifier(p, false); break;
        case 11: Bulb(p, false); break;
        case 12: Bulb(p, true); break;
        case 13: case 14: case 15:
            Letter(p, "XYZ"[image - 13]);
            Padlock(p, false);
            break;
        case 16: case 17: case 18:
            Letter(p, "XYZ"[image - 16]);
            Padlock(p, true);
            break;
        case 19:
            Folder(p);
            // Drawn after the folder, so the figure stands in front of it, from y = 1 down to 11.
            Figure(p, 15, 11, 10, kMark);
            break;
        case 20:
            // The texture: a framed checkered picture, no figure, so it is not taken for the skeleton's.
            p.setPen(Pen(kInk));
            p.setBrush(Checker());
            p.drawRect(2, 3, 15, 13);
            break;
        case 21: Figure(p, 10, 19, 18, kShirt); break;  // adult bones: one grown figure
        case 28:
            // Child bones: a small figure beside where the grown one would stand.
            p.setPen(QPen(kInk, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(3, 2, 5, 17);
            Figure(p, 13, 19, 10, kShirt);
            break;
        case 22: Torso(p, Arms::OneMarked); break;
        case 23: Torso(p, Arms::BothMarked); break;
        case 24: Torso(p, Arms::Down); break;
        case 25: Torso(p, Arms::Bent); break;
        case 26: UndoArrow(p); break;
        default: RedoArrow(p); break;  // 27
    }
}

}  // namespace

image::RgbImage MakeToolbarStrip(int scale) {
    const int cell = kCell * scale;
    QImage strip(cell * kCount, cell, QImage::Format_RGB32);
    // Whatever the pictures leave unpainted keeps the key colour, so the fill has to come before
    // them.
    strip.fill(QColor::fromRgb(static_cast<QRgb>(ui::kToolbarKeyColor)));
    {
        // Hard pixels: a blended edge would mix the key colour into the picture.
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < kCount; ++i) {
            p.save();
            // The shift is in device pixels and must precede the scaling; after it, cell 3 at
            // scale 2 would start at 6 x cell.
            p.translate(i * cell, 0);
            p.scale(scale, scale);  // the same drawing on a finer grid, for high-density screens
            // Given in cell units, since the scale already applies. It stops wide pens from
            // spilling into the neighbouring picture, and restore lifts it again.
            p.setClipRect(0, 0, kCell, kCell);
            Draw(p, i);
            p.restore();
        }
    }
    image::RgbImage out{strip.width(), strip.height(),
                        std::vector<image::Rgb>(static_cast<std::size_t>(strip.width()) * static_cast<std::size_t>(cell))};
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            // Row 0 of the result takes the strip's lowest row, so the picture is turned upside
            // down in memory.
            const QRgb c = strip.pixel(x, strip.height() - 1 - y);
            out.pixels[static_cast<std::size_t>(y) * strip.width() + x] = {
                static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                static_cast<std::uint8_t>(qBlue(c))};
        }
    return out;
}

}  // namespace samplegen
