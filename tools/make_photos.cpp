// make_photos DIR: three photograph-like pictures (smooth gradients, soft shapes and sensor-like grain) for
// measuring the texture quantiser on more than the samples' few colours: sky.png, portrait.png, fabric.png,
// 256 x 256 each. Every value comes from the formulas below, so each run writes the same pictures.
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kSide = 256;

// Grain: a hash of the pixel and a channel as a value in -1..1.
double Grain(int x, int y, int channel) {
    // Each input has its own multiplier, so neighbouring pixels and the three channels get
    // unrelated grain. The unsigned type matters: the products overflow and must wrap the same way
    // in each run.
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits run from 0 to 65535; dividing by 32767.5 gives 0 to 2, and taking 1 away
    // gives -1 to 1.
    return (h & 0xFFFF) / 32767.5 - 1.0;
}

// An S-shaped ramp from 0 at edge0 to 1 at edge1, flat outside. The edges may be given in falling
// order, as the hair does with 0.28 and 0.2: 0.28 gives 0, 0.24 gives 0.5 and 0.2 gives 1. They
// must differ, or the division has no result.
double Smooth(double edge0, double edge1, double v) {
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

struct Rgbf {
    double r, g, b;
};

// The weight t is not limited, and some callers go a little outside 0 to 1. The colour may then
// overshoot, which Write clamps at the end.
Rgbf Mix(Rgbf a, Rgbf b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Paints from back to front: sky, sun, then hills. v grows downwards, so the ground is where v
// exceeds the ridge.
Rgbf Sky(double u, double v) {
    Rgbf c = Mix({40, 90, 200}, {250, 170, 90}, Smooth(0.0, 0.7, v));
    const double sun = std::hypot(u - 0.7, v - 0.55);
    c = Mix(c, {255, 245, 210}, 1 - Smooth(0.03, 0.2, sun));
    const double ridge = 0.65 + 0.06 * std::sin(u * 9.0) + 0.03 * std::sin(u * 23.0 + 1.0);
    const double ground = Smooth(ridge - 0.005, ridge + 0.005, v);
    const Rgbf hills = Mix({60, 90, 40}, {110, 80, 50}, Smooth(ridge, 1.0, v) + 0.15 * std::sin(u * 40 + v * 30));
    return Mix(c, hills, ground);
}

Rgbf Portrait(double u, double v) {
    Rgbf c = Mix({70, 60, 80}, {150, 130, 120}, u);
    // Distances are divided by the half axes, so 1 is the outline of the ellipse; eyes and lips
    // work the same way.
    const double face = std::hypot((u - 0.5) / 0.3, (v - 0.52) / 0.4);
    const Rgbf skin = Mix({235, 190, 160}, {160, 105, 80}, Smooth(0.2, 1.0, face) * 0.8 + 0.2 * (u - 0.3));
    c = Mix(c, skin, 1 - Smooth(0.95, 1.02, face));
    for (const double ex : {0.39, 0.61}) {
        const double eye = std::hypot((u - ex) / 0.05, (v - 0.45) / 0.025);
        c = Mix(c, {60, 90, 60}, 1 - Smooth(0.8, 1.0, eye));
    }
    const double lips = std::hypot((u - 0.5) / 0.09, (v - 0.7) / 0.025);
    c = Mix(c, {170, 60, 70}, 1 - Smooth(0.7, 1.0, lips));
    const double hair = Smooth(0.28, 0.2, v - 0.05 * std::sin(u * 12));
    return Mix(c, Mix({80, 50, 20}, {140, 100, 50}, 0.5 + 0.5 * std::sin(u * 90 + v * 7)), hair);
}

Rgbf Fabric(double u, double v) {
    const double warp = 0.5 + 0.5 * std::sin(u * 50), weft = 0.5 + 0.5 * std::sin(v * 50);
    // fmod keeps the hue within the 0 to 1 that fromHsvF takes: a sum of 1.3 becomes 0.3.
    QColor hue = QColor::fromHsvF(float(std::fmod(u * 0.8 + v * 0.5, 1.0)), 0.6f, float(0.5 + 0.4 * warp * weft));
    Rgbf c{hue.red() * 1.0, hue.green() * 1.0, hue.blue() * 1.0};
    const double disc = std::hypot(u - 0.3, v - 0.35);
    c = Mix(c, {230, 30, 40}, 1 - Smooth(0.14, 0.16, disc));
    // The larger of the two distances is constant along a square, where hypot would give a circle.
    const double square = std::max(std::fabs(u - 0.7), std::fabs(v - 0.7));
    c = Mix(c, Mix({20, 40, 160}, {200, 220, 40}, u), 1 - Smooth(0.12, 0.13, square));
    return c;
}

bool Write(const std::string& path, const std::function<Rgbf(double, double)>& paint, double grain) {
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Samples at pixel centres, so u and v stay strictly between 0 and 1.
            const Rgbf c = paint((x + 0.5) / kSide, (y + 0.5) / kSide);
            auto channel = [&](double value, int k) {
                return std::clamp(int(std::lround(value + grain * Grain(x, y, k))), 0, 255);
            };
            picture.setPixel(x, y, qRgb(channel(c.r, 0), channel(c.g, 1), channel(c.b, 2)));
        }
    return picture.save(QString::fromStdString(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_photos DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Stops at the first picture that fails, so later ones are not written. The last argument is
    // the grain's strength in colour levels.
    const bool ok = Write(dir + "/sky.png", Sky, 4) && Write(dir + "/portrait.png", Portrait, 6) &&
                    Write(dir + "/fabric.png", Fabric, 8);
    if (!ok) std::fprintf(stderr, "make_photos: cannot write in %s\n", dir.c_str());
    return ok ? 0 : 1;
}
