/*
 * Builds four textured skin models in code, an adult body, a child body, a head and a pair of
 * hands, from tables of ring positions and radii in adult units. Body parts pass their heights
 * through a Chain, which carries a point on the adult skeleton to the same place on the figure's.
 * AddTube then adds the part to the model, BlendRing gives rings at some joints a second bone, and
 * a painter is stored with the tube result. PaintTexture runs the stored painters last, because
 * they need the finished tubes' texture areas.
 */
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Backdrops.h"
#include "Bake.h"

namespace samplegen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Throws on an unknown name, so callers use the returned row without a check.
int Bone(const skel::Skeleton& s, const std::string& name) {
    const auto row = skel::matchStandardBone(s, name);
    if (!row) throw std::runtime_error("no standard bone " + name);
    return *row;
}

// t is not clamped: Chain passes values below 0 and above 1 to reach points beyond its end joints.
rm::Vector3 Lerp(rm::Vector3 a, rm::Vector3 b, float t) { return a + (b - a) * t; }

// A run of joints of the figure's skeleton, addressed by where a point lies on the same run of the
// adult skeleton: so one design, written in adult units, fits both skeletons.
class Chain {
public:
    // The two runs are paired joint by joint, and both lookups read joint k + 1, hence the equal
    // lengths and the minimum of two.
    Chain(std::vector<rm::Vector3> adult, std::vector<rm::Vector3> figure)
        : adult_(std::move(adult)), figure_(std::move(figure)) {
        if (adult_.size() < 2 || adult_.size() != figure_.size()) throw std::invalid_argument("bad chain");
    }

    // By the adult y coordinate (the run must go steadily up or down); beyond the ends the end
    // segments are extended.
    rm::Vector3 AtY(float y) const {
        // The search stops at the last segment when none contains y, which also serves points past
        // the last joint. With adult joints at y = 0, 1 and 2, y = 2.5 gives k = 1 and t = 1.5; y
        // = -0.5 also runs to k = 1 and is then put back to k = 0 with t = -0.5.
        std::size_t k = 0;
        while (k + 2 < adult_.size() && !Between(y, adult_[k].y, adult_[k + 1].y)) ++k;
        // Beyond the first joint: extend the first segment, not the last.
        if ((y - adult_[0].y) * (adult_[1].y - adult_[0].y) < 0) k = 0;
        const float t = (y - adult_[k].y) / (adult_[k + 1].y - adult_[k].y);
        return Lerp(figure_[k], figure_[k + 1], t);
    }

    // By the distance along the adult run from its first joint.
    rm::Vector3 AtLength(float s) const {
        // With segments 2 and 4 long, s = 3 leaves the first with start = 2 and gives t = 1 / 4 on
        // the second. A negative s stops at once on the first segment and extends it backwards; an
        // s past the end extends the last one.
        std::size_t k = 0;
        float start = 0;
        while (k + 2 < adult_.size()) {
            const float len = rm::Modulus(adult_[k + 1] - adult_[k]);
            if (s < start + len) break;
            start += len;
            ++k;
        }
        const float t = (s - start) / rm::Modulus(adult_[k + 1] - adult_[k]);
        return Lerp(figure_[k], figure_[k + 1], t);
    }

private:
    // The product is zero or negative when y lies between a and b in either order, so runs that go
    // down the body work like those that go up. With a = 0, b = -2 and y = -1 it is -1 * 1 = -1.
    static bool Between(float y, float a, float b) { return (y - a) * (y - b) <= 0; }
    std::vector<rm::Vector3> adult_, figure_;
};

// ---- Palette: 16 ramps of 16 shades, darkest first. ----

enum Ramp {
    // A value here is the row in the bases table of MakePalette and, times 16, the start of its
    // ramp in the palette. Moving one means changing that table too, and a 17th would not fit in
    // 256 entries.
    kSkin,
    kShirt,
    kStripe,
    kTrousers,
    kBelt,
    kShoe,
    kSole,
    kHair,
    kEyeWhite,
    kIris,
    kLips,
    kShirt2,
    kStripe2,
    kShorts,
    kSock,
    kDark
};

std::array<image::Rgb, 256> MakePalette() {
    const image::Rgb bases[16] = {{224, 172, 138}, {58, 96, 168},  {226, 230, 238}, {150, 128, 94},
                           {72, 46, 30},    {66, 42, 30},   {34, 32, 32},    {88, 56, 30},
                           {242, 240, 234}, {56, 104, 146}, {184, 92, 88},   {196, 58, 48},
                           {246, 204, 64},  {40, 52, 96},   {236, 236, 232}, {44, 32, 26}};
    std::array<image::Rgb, 256> palette{};
    for (int r = 0; r < 16; ++r)
        for (int s = 0; s < 16; ++s) {
            // Shade 11, the default of Texel, gives k = 0.913, so a base of 224 becomes 205. Shade
            // 15 gives 1.1, and 242 * 1.1 = 266 would not fit in a byte without the cap at 255.
            const float k = 0.4f + 0.7f * static_cast<float>(s) / 15.0f;  // 0.4 .. 1.1
            auto ch = [k](std::uint8_t c) {
                return static_cast<std::uint8_t>(std::min(255L, std::lround(static_cast<float>(c) * k)));
            };
            palette[r * 16 + s] = {ch(bases[r].r), ch(bases[r].g), ch(bases[r].b)};
        }
    return palette;
}

// Ramp and shade stay apart until the grain has been added, so a painter need not leave room for
// it: PaintTexture clamps the shade afterwards.
struct Texel {
    int ramp = kSkin;
    int shade = 11;
};

// s: 0..1 round the tube from its seam; ring: position along it in design rings (negative on the start cap,
// past the last ring on the end cap).
using Painter = std::function<Texel(float s, float ring)>;

// Keeps its own copy of the tube result, whose uv area and ring positions turn a texel back into s
// and ring.
struct PaintPart {
    TubeResult tube;
    Painter paint;
};

// Turns the texture coordinate v back into the ring scale of the painters: -1 at the tube's start,
// 0 at the first ring, `last` at the last ring and last + 1 at the tip. With start 0, rings at
// 0.1, 0.3 and 0.5 and end 0.6, v = 0.05 gives -0.5, v = 0.2 gives 0.5 and v = 0.55 gives 2.5.
float RingPosition(const TubeResult& tube, float v) {
    // Measured along the tube from its start, whichever way the tube runs in the picture.
    const float sign = tube.vEnd > tube.vStart ? 1.0f : -1.0f;
    auto along = [&](float x) { return (x - tube.vStart) * sign; };
    const auto& rv = tube.ringV;
    const int last = static_cast<int>(rv.size()) - 1;
    const float a = along(v), firstRing = along(rv.front()), lastRing = along(rv.back());
    // The floor of 1e-6 avoids a division by zero when the first ring sits at the very start of
    // the tube.
    if (a <= firstRing) return -1 + a / std::max(1e-6f, firstRing);
    if (a >= lastRing) return static_cast<float>(last) + (a - lastRing) / std::max(1e-6f, along(tube.vEnd) - lastRing);
    for (int i = 0; i < last; ++i) {
        const float from = along(rv[static_cast<std::size_t>(i)]), to = along(rv[static_cast<std::size_t>(i) + 1]);
        // Two rings at the same v do not divide by zero here: a value up to the first of them has
        // already been returned by the step before.
        if (a <= to) return static_cast<float>(i) + (a - from) / (to - from);
    }
    return static_cast<float>(last);
}

// Texels outside the parts keep the background colour. Where padded areas overlap, the later part
// wins; the body's areas are at least 0.02 apart, 5.1 texels at size 256, so two pads of 2 texels
// do not meet. A smaller picture or tighter areas would let them.
image::IndexedImage PaintTexture(int size, const std::vector<PaintPart>& parts, int seed) {
    image::IndexedImage image;
    image.width = image.height = size;
    image.palette = MakePalette();
    image.pixels.assign(static_cast<std::size_t>(size) * size, static_cast<std::uint8_t>(kDark * 16 + 6));
    // Each part's area is painted a couple of texels wider than its coordinates reach, so that filtering
    // at the edges of a part never picks up the background.
    const float pad = 2.0f / static_cast<float>(size);
    for (const PaintPart& part : parts) {
        const UvRect& r = part.tube.uv;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // The half addresses the middle of the texel: at size 256, x = 0 is u = 0.002, not
                // 0.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                // Row 0 of the image is the picture's bottom row, v counts from its top.
                const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                if (u < r.u0 - pad || u > r.u1 + pad || v < r.v0 - pad || v > r.v1 + pad) continue;
                // Clamping makes the padded border repeat the colours at the part's edge, and
                // keeps s in the range the painters expect.
                const float s = std::clamp((u - r.u0) / (r.u1 - r.u0), 0.0f, 1.0f);
                const float ring = RingPosition(part.tube, std::clamp(v, r.v0, r.v1));
                Texel t = part.paint(s, ring);
                // A faint grain, so that the cloth and skin do not look flat.
                const float n = HashNoise(x, y, seed);
                if (n < 0.18f) --t.shade;
                if (n > 0.86f) ++t.shade;
                // Without the clamp a shade of 16 in ramp 0 would become index 16, the darkest
                // shade of ramp 1.
                t.shade = std::clamp(t.shade, 0, 15);
                image.pixels[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(t.ramp * 16 + t.shade);
            }
    }
    return image;
}

// Distance of s from c going round the tube (s and c in 0..1).
float RoundDistance(float s, float c) {
    // The seam joins 0 and 1, so 0.95 and 0.05 are 0.1 apart, not 0.9. The result is at most 0.5,
    // the opposite side.
    const float d = std::abs(s - c);
    return std::min(d, 1 - d);
}

// How much a point at design ring `ring` and angle `angle` (radians 0..2 pi, 0 at the seam) rises under a
// soft swelling of height 1 centred on `centreRing` and `centreAngle`, falling off over `rings` rings
// and `spread` radians.
float Swell(int ring, float angle, float centreRing, float centreAngle, float rings, float spread) {
    // Measured round the tube, so that a swelling near the seam continues on its other side: angle
    // 6.0 and centre 0.1 are 0.38 apart, not 5.9.
    const float da = 2 * kPi * RoundDistance(angle / (2 * kPi), centreAngle / (2 * kPi));
    const float dr = static_cast<float>(ring) - centreRing;
    // At a distance of `rings` or `spread` from the centre the height is down to 0.37, at twice
    // that to 0.02.
    return std::exp(-(dr * dr) / (rings * rings) - (da * da) / (spread * spread));
}

// ---- The body ----

struct Outfit {
    // Ramp values, which the painters put into Texel::ramp.
    int shirt, stripe, trousers, shoe, sole;
    float stripeEvery;  // rings between stripes on the shirt
    float sleeveEnd;    // arm ring where the sleeve ends
    float trouserEnd;   // leg ring where the trousers end (past the last ring: full length)
    float sockStart;    // leg ring where socks begin
};

struct Side {
    float sign;  // +1 left (+x), -1 right
    int leg, leg1, foot, toe0, toe01, toe02, arm, arm1, arm2;
};

// The braces fill Side by position, so their order must follow its field list.
Side MakeSide(const skel::Skeleton& s, bool left) {
    const std::string p = left ? "L_" : "R_";
    return {left ? 1.0f : -1.0f,  Bone(s, p + "LEG"),   Bone(s, p + "LEG1"), Bone(s, p + "FOOT"), Bone(s, p + "TOE0"),
            Bone(s, p + "TOE01"), Bone(s, p + "TOE02"), Bone(s, p + "ARM"),  Bone(s, p + "ARM1"), Bone(s, p + "ARM2")};
}

// Holds what the parts of one body share: Torso, Leg, Foot and Arm each append a tube to `model`
// and its painter to `paint`. The skeletons are held by reference and must outlive the builder.
// Lengths come from the figure's joints and thickness from girth, except for the foot, which is
// scaled as a whole.
struct BodyBuilder {
    const skel::Skeleton& figure;
    const skel::Skeleton& adult;
    float girth;  // thickness of the figure's parts relative to the adult design
    SkinModel model;
    std::vector<PaintPart> paint;

    rm::Vector3 AdultAt(int bone) const { return PlacedBone(adult, bone).origin; }
    rm::Vector3 FigureAt(int bone) const { return PlacedBone(figure, bone).origin; }
    // Uses the same row numbers in both skeletons, although the callers look them up in the
    // figure; both must therefore number their standard bones alike.
    Chain MakeChain(const std::vector<int>& bones) const {
        std::vector<rm::Vector3> a, f;
        for (int b : bones) {
            a.push_back(AdultAt(b));
            f.push_back(FigureAt(b));
        }
        return Chain(a, f);
    }

    void Torso(const Outfit& o) {
        // HEAD serves as the upper end of the chain, and boneOf below binds no vertex to it; that
        // is why the bodies' bone lists can do without it.
        const int pelvis = Bone(figure, "PELVIS"), spine = Bone(figure, "SPINE"), spine1 = Bone(figure, "SPINE1");
        const int spine2 = Bone(figure, "SPINE2"), neck = Bone(figure, "NECK"), head = Bone(figure, "HEAD");
        const int lArm = Bone(figure, "L_ARM"), rArm = Bone(figure, "R_ARM");
        const Chain chain = MakeChain({pelvis, spine, spine1, spine2, neck, head});
        // adult y, half width, half depth, forward shift of the centre from the spine
        struct Row {
            float y, width, depth, forward;
        };
        // The ring numbers in `shape` and in the painter count these rows from 0. Inserting a row
        // shifts the seat at 1.4, the belt at 2.55 and the collar at 11.9 along the body.
        const Row rows[] = {
            {-0.28f, 0.34f, 0.21f, 0.02f},  {-0.12f, 0.39f, 0.235f, 0.02f}, {0.05f, 0.41f, 0.24f, 0.02f},
            {0.22f, 0.37f, 0.22f, 0.03f},   {0.40f, 0.335f, 0.205f, 0.04f}, {0.58f, 0.34f, 0.21f, 0.045f},
            {0.78f, 0.355f, 0.225f, 0.05f}, {0.98f, 0.37f, 0.24f, 0.055f},  {1.18f, 0.39f, 0.245f, 0.05f},
            {1.34f, 0.42f, 0.235f, 0.04f},  {1.46f, 0.47f, 0.215f, 0.03f},  {1.56f, 0.47f, 0.18f, 0.02f},
            {1.64f, 0.36f, 0.14f, 0.02f},   {1.72f, 0.125f, 0.115f, 0.01f}, {1.82f, 0.105f, 0.105f, 0.0f},
            {1.92f, 0.1f, 0.1f, 0.0f},      {1.99f, 0.098f, 0.098f, 0.0f}};
        TubeDesign design;
        for (const Row& r : rows) {
            rm::Vector3 c = chain.AtY(r.y);
            c.x = 0;  // the figure is symmetric about x = 0
            // Forward is -z, so the shift is subtracted.
            c.z -= r.forward * girth;
            // With `across` along z, the first radius of a ring is its depth and the second its
            // width.
            design.rings.push_back({c, r.depth * girth, r.width * girth});
        }
        design.across = {0, 0, 1};  // seam down the back
        design.startCap = 0.13f * girth;
        design.endCap = 0.02f * girth;
        design.segments = 24;
        design.uv = {0.01f, 0.01f, 0.49f, 0.49f};
        // The limits go through the chain as the rings do, so a child is divided at the same
        // design heights. They lie between the rows: 0.59 comes just after the ring at 0.58, which
        // therefore stays on SPINE, while the next one at 0.78 goes to SPINE1.
        const float pelvisTop = chain.AtY(0.19f).y, spineTop = chain.AtY(0.59f).y, spine1Top = chain.AtY(1.01f).y,
                    spine2Top = chain.AtY(1.50f).y, shoulderLow = chain.AtY(1.30f).y;
        const float shoulderOut = 0.26f * girth, shoulderTop = spine2Top + 0.2f * girth;
        // The shoulder test has to come first, since SPINE2 would otherwise take the heights from
        // shoulderLow to spine2Top. On the adult, a point at x = 0.4, y = 1.46 is within 1.30 to
        // 1.70 and beyond 0.26, so it goes to L_ARM.
        auto boneOf = [=](int, rm::Vector3 p) {
            if (p.y >= shoulderLow && p.y < shoulderTop && std::abs(p.x) > shoulderOut) return p.x > 0 ? lArm : rArm;
            if (p.y < pelvisTop) return pelvis;
            if (p.y < spineTop) return spine;
            if (p.y < spine1Top) return spine1;
            if (p.y < spine2Top) return spine2;
            return neck;
        };
        // Seat and chest: angle 0 is the back, pi the front.
        const float g = girth;
        // Two swellings, 0.55 radians to either side of the back, make the seat. The factors are
        // heights in adult units: a single seat swelling pushes a point out by up to 0.045 *
        // girth.
        auto shape = [g](rm::Vector3 p, rm::Vector3 radial, int ring, float angle) {
            const float seat =
                Swell(ring, angle, 1.4f, 0.55f, 0.8f, 0.5f) + Swell(ring, angle, 1.4f, 2 * kPi - 0.55f, 0.8f, 0.5f);
            const float chest = Swell(ring, angle, 7.6f, kPi, 0.9f, 0.9f);
            const float blades = Swell(ring, angle, 8.5f, 0.0f, 0.9f, 0.8f);
            return p + radial * ((0.045f * seat + 0.03f * chest + 0.015f * blades) * g);
        };
        TubeResult tube = AddTube(model, design, boneOf, shape);
        // The painter is run by PaintTexture after this method has returned, so it holds the
        // outfit by value.
        paint.push_back({tube, [o](float s, float ring) {
                             if (ring < 2.55f) return Texel{o.trousers, RoundDistance(s, 0.5f) < 0.01f ? 9 : 11};
                             if (ring < 2.95f) return Texel{kBelt, RoundDistance(s, 0.5f) < 0.03f ? 14 : 10};
                             if (ring > 12.4f) return Texel{kSkin, 11};
                             // A collar band, then the stripes.
                             if (ring > 11.9f) return Texel{o.shirt, 8};
                             // On the adult a stripe starts at ring 3.6, since 3.6 / 0.9 = 4, and
                             // ends near 3.8, where the phase reaches 0.22. Stripes are tested
                             // before the buttons and so cover them.
                             const float phase = std::fmod(ring / o.stripeEvery, 1.0f);
                             if (phase < 0.22f) return Texel{o.stripe, 12};
                             // Buttons down the front.
                             if (RoundDistance(s, 0.5f) < 0.006f) return Texel{o.shirt, 7};
                             return Texel{o.shirt, 11};
                         }});
    }

    // One tube runs past hip, knee and ankle, and is bound to PELVIS, LEG and LEG1 in turn. The
    // caller gives the two legs separate uv areas, since each has its own painter.
    void Leg(const Side& side, const Outfit& o, UvRect uv) {
        const int pelvis = Bone(figure, "PELVIS");
        const Chain chain = MakeChain({side.leg, side.leg1, side.foot});
        struct Row {
            float y, r;
        };
        const Row rows[] = {{0.06f, 0.18f},   {-0.10f, 0.2f},   {-0.30f, 0.195f}, {-0.55f, 0.18f},  {-0.85f, 0.16f},
                            {-1.15f, 0.14f},  {-1.36f, 0.125f}, {-1.449f, 0.12f}, {-1.56f, 0.122f}, {-1.80f, 0.13f},
                            {-2.10f, 0.115f}, {-2.40f, 0.09f},  {-2.60f, 0.078f}, {-2.72f, 0.072f}};
        // Indexes into the rows at y = -0.30, -1.449 and -2.72. They have to move with the rows,
        // or the blends land beside the joints.
        const int hipRing = 2, kneeRing = 7, ankleRing = 13;
        TubeDesign design;
        for (const Row& r : rows) design.rings.push_back({chain.AtY(r.y), r.r * girth, r.r * 0.94f * girth});
        design.across = {0, 0, 1};
        design.startCap = 0.06f * girth;
        design.endCap = 0.06f * girth;
        design.segments = 16;
        design.uv = uv;
        // The comparisons include the joint ring and leave it on the upper bone; BlendRing below
        // then names the lower bone as its partner. With < instead, the hip and knee rings would
        // be paired with the bone they already have.
        auto boneOf = [=](int ring, rm::Vector3) {
            if (ring <= hipRing) return pelvis;
            if (ring <= kneeRing) return side.leg;
            return side.leg1;
        };
        // Calf behind the shin, a little thigh in front: angle 0 is the back.
        const float g = girth;
        auto shape = [g](rm::Vector3 p, rm::Vector3 radial, int ring, float angle) {
            // Ring 9.3 lies between the rows at -1.80 and -2.10, below the knee ring 7.
            const float calf = Swell(ring, angle, 9.3f, 0.0f, 1.1f, 0.9f);
            const float thigh = Swell(ring, angle, 4.0f, kPi, 1.5f, 1.0f);
            return p + radial * ((0.03f * calf + 0.015f * thigh) * g);
        };
        TubeResult tube = AddTube(model, design, boneOf, shape);
        BlendRing(model, tube, hipRing, side.leg, 16384);
        BlendRing(model, tube, kneeRing, side.leg1, 16384);
        BlendRing(model, tube, ankleRing, side.foot, 16384);
        paint.push_back({tube, [o](float s, float ring) {
                             // The adult's 99 is past the last ring, so the whole leg is trousers.
                             // The child's shorts end at 3.5 and their hem at 3.75; skin follows
                             // down to the socks at 11.2.
                             if (ring < o.trouserEnd) {
                                 // A crease down the front and seams at the sides.
                                 const bool crease = RoundDistance(s, 0.5f) < 0.012f;
                                 const bool seam = RoundDistance(s, 0.25f) < 0.008f || RoundDistance(s, 0.75f) < 0.008f;
                                 return Texel{o.trousers, crease ? 13 : seam ? 8 : 11};
                             }
                             if (ring < o.trouserEnd + 0.25f) return Texel{o.trousers, 8};  // hem
                             if (ring >= o.sockStart) return Texel{kSock, 12};
                             return Texel{kSkin, 11};
                         }});
    }

    void Foot(const Side& side, const Outfit& o, UvRect uv) {
        const rm::Vector3 ankleA = AdultAt(side.foot), toeA = AdultAt(side.toe0);
        const rm::Vector3 ankle = FigureAt(side.foot), toe = FigureAt(side.toe0);
        // Scaling by the distance from ankle to toe joint, not by girth, keeps the foot's
        // proportions and lets its bending ring fall at the figure's own toe joint. For the adult
        // the scale is 1.
        const float scale = rm::Modulus(toe - ankle) / rm::Modulus(toeA - ankleA);
        // forward offset from the ankle (towards -z), half height, half width; the sole is flat.
        struct Row {
            float forward, height, width;
        };
        const Row rows[] = {{-0.10f, 0.14f, 0.085f}, {0.0f, 0.17f, 0.095f},   {0.12f, 0.13f, 0.1f},
                            {0.25f, 0.09f, 0.105f},  {0.38f, 0.065f, 0.105f}, {0.52f, 0.055f, 0.1f},
                            {0.62f, 0.05f, 0.09f}};
        const int toeBlendRing = 3;
        const float sole = -0.306f;  // below the ankle, adult units
        TubeDesign design;
        for (const Row& r : rows) {
            // The centre lies one half height above the sole, which puts the underside of the
            // rings on one level: -0.306 + 0.14 - 0.14 at the heel, -0.306 + 0.05 - 0.05 at the
            // toes.
            const rm::Vector3 c = ankle + rm::Vector3{0, (sole + r.height) * scale, -(r.forward + 0.0f) * scale};
            design.rings.push_back({c, r.height * scale, r.width * scale});
        }
        design.across = {0, -1, 0};  // seam under the sole
        design.startCap = 0.06f * scale;
        design.endCap = 0.07f * scale;
        design.segments = 12;
        design.uv = uv;
        const int tipRing = static_cast<int>(design.rings.size());  // the rounded end
        // Seven rows make rings 0 to 6, so the rounded end is 7. Rings 0 to 3 go to FOOT, 4 and 5
        // to TOE0, 6 to TOE01 and the end to TOE02; adding a row means moving the fixed 5 as well.
        auto boneOf = [=](int ring, rm::Vector3) {
            if (ring <= toeBlendRing) return side.foot;
            if (ring <= 5) return side.toe0;
            if (ring < tipRing) return side.toe01;
            return side.toe02;
        };
        TubeResult tube = AddTube(model, design, boneOf);
        BlendRing(model, tube, toeBlendRing, side.toe0, 16384);
        paint.push_back({tube, [o](float s, float ring) {
                             const float down = RoundDistance(s, 0.0f);  // 0 under the sole, 0.5 on top
                             if (down < 0.1f) return Texel{o.sole, 9};
                             if (down < 0.13f) return Texel{o.sole, 13};
                             // ring * 4 makes four laces to a ring, each 0.35 / 4 = 0.09 of a ring
                             // wide.
                             if (down > 0.44f && ring > 0.8f && ring < 3.4f && std::fmod(ring * 4, 1.0f) < 0.35f)
                                 return Texel{kStripe, 13};  // laces
                             return Texel{o.shoe, 11};
                         }});
    }

    void Arm(const Side& side, const Outfit& o, UvRect uv) {
        // Used as the lower end of the chain; the arm's own vertices stop at ARM2, and MakeHands
        // builds the hand as a separate skin.
        const int hand = Bone(figure, side.sign > 0 ? "L_HAND" : "R_HAND");
        const Chain chain = MakeChain({side.arm1, side.arm2, hand});
        struct Row {
            float y, r;
        };
        const Row rows[] = {{1.57f, 0.115f},  {1.47f, 0.12f}, {1.30f, 0.11f},  {1.08f, 0.1f},   {0.86f, 0.09f},
                            {0.676f, 0.085f}, {0.50f, 0.09f}, {0.25f, 0.085f}, {0.02f, 0.075f}, {-0.10f, 0.065f}};
        // Indexes into the rows at y = 1.47 and 0.676, to be moved together with them.
        const int shoulderRing = 1, elbowRing = 5;
        TubeDesign design;
        for (const Row& r : rows) design.rings.push_back({chain.AtY(r.y), r.r * girth, r.r * 0.95f * girth});
        design.across = {0, 0, 1};
        design.startCap = 0.08f * girth;
        design.endCap = 0.03f * girth;
        design.segments = 12;
        design.uv = uv;
        // As in Leg, a joint ring stays on the upper bone and is blended with the lower. The first
        // two rings use ARM, the bone that Torso gives its shoulder corners, so sleeve and
        // shoulder follow the same bone.
        auto boneOf = [=](int ring, rm::Vector3) {
            if (ring <= shoulderRing) return side.arm;
            if (ring <= elbowRing) return side.arm1;
            return side.arm2;
        };
        TubeResult tube = AddTube(model, design, boneOf);
        BlendRing(model, tube, shoulderRing, side.arm1, 16384);
        BlendRing(model, tube, elbowRing, side.arm2, 16384);
        paint.push_back({tube, [o](float, float ring) {
                             // With sleeveEnd = 2.6 the shirt runs to ring 2.3, the cuff from
                             // there to 2.6, and skin follows.
                             if (ring < o.sleeveEnd - 0.3f) return Texel{o.shirt, 11};
                             if (ring < o.sleeveEnd) return Texel{o.stripe, 12};  // cuff
                             return Texel{kSkin, 11};
                         }});
    }
};

SampleSkin MakeBody(const skel::Skeleton& figure, const skel::Skeleton& adult, float girth, const Outfit& outfit,
                    const std::string& name, std::vector<int> boneOrder, int seed) {
    BodyBuilder b{figure, adult, girth, {}, {}};
    b.model.skinName = name;
    b.model.textureName = name;
    b.model.boneOrder = std::move(boneOrder);
    const Side left = MakeSide(figure, true), right = MakeSide(figure, false);
    b.Torso(outfit);
    // The seven uv areas must not overlap, as the parts share one picture: torso at the top left,
    // legs at the top right, arms at the bottom left and feet at the bottom right.
    b.Leg(left, outfit, {0.51f, 0.01f, 0.74f, 0.49f});
    b.Leg(right, outfit, {0.76f, 0.01f, 0.99f, 0.49f});
    b.Foot(left, outfit, {0.51f, 0.76f, 0.74f, 0.99f});
    b.Foot(right, outfit, {0.76f, 0.76f, 0.99f, 0.99f});
    b.Arm(left, outfit, {0.01f, 0.51f, 0.24f, 0.99f});
    b.Arm(right, outfit, {0.26f, 0.51f, 0.49f, 0.99f});
    // The braces are evaluated from left to right, so the model is gone when PaintTexture runs; it
    // reads b.paint, which has its own copies of the tube results.
    return {std::move(b.model), PaintTexture(256, b.paint, seed)};
}

// Keeps the order of the names, which becomes the model's boneOrder. The list has to contain the
// bones that boneOf and BlendRing name, or BakeSkin throws.
std::vector<int> BoneList(const skel::Skeleton& s, const std::vector<std::string>& names) {
    std::vector<int> out;
    for (const auto& n : names) out.push_back(Bone(s, n));
    return out;
}

}  // namespace

// Figure and adult are the same skeleton here, so the chains return the design heights unchanged.
SampleSkin MakeAdultBody(const skel::Skeleton& adult) {
    const Outfit outfit{kShirt, kStripe, kTrousers, kShoe, kSole, 0.9f, 2.6f, 99.0f, 99.0f};
    return MakeBody(adult, adult, 1.0f, outfit, "adult-body",
                    BoneList(adult, {"PELVIS",  "SPINE",  "SPINE1", "SPINE2", "NECK",   "L_ARM",   "L_ARM1", "L_ARM2",
                                     "R_ARM",   "R_ARM1", "R_ARM2", "L_LEG",  "L_LEG1", "L_FOOT",  "L_TOE0", "L_TOE01",
                                     "L_TOE02", "R_LEG",  "R_LEG1", "R_FOOT", "R_TOE0", "R_TOE01", "R_TOE02"}),
                    11);
}

SampleSkin MakeChildBody(const skel::Skeleton& child, const skel::Skeleton& adult) {
    // The shoes borrow the kIris ramp and the soles kStripe. With a girth of 0.8 the widest torso
    // ring has a half width of 0.376 instead of 0.47, while the lengths follow the child's joints.
    const Outfit outfit{kShirt2, kStripe2, kShorts, kIris, kStripe, 1.3f, 2.4f, 3.5f, 11.2f};
    // Real skins list their bones in no fixed order; this one starts with a leg.
    return MakeBody(child, adult, 0.8f, outfit, "child-body",
                    BoneList(child, {"R_LEG",  "R_LEG1", "R_FOOT",  "R_TOE0",  "R_TOE01", "R_TOE02", "L_LEG",  "L_LEG1",
                                     "L_FOOT", "L_TOE0", "L_TOE01", "L_TOE02", "PELVIS",  "SPINE",   "SPINE1", "SPINE2",
                                     "NECK",   "R_ARM",  "R_ARM1",  "R_ARM2",  "L_ARM",   "L_ARM1",  "L_ARM2"}),
                    12);
}

// The rings are given directly in adult coordinates, without a Chain, so the design fits the adult
// skeleton. The whole skin is bound to HEAD and moves as one rigid piece.
SampleSkin MakeHead(const skel::Skeleton& adult) {
    const int head = Bone(adult, "HEAD");
    SkinModel model;
    model.skinName = "head";
    model.textureName = "head";
    model.boneOrder = {head};
    struct Row {
        float y, width, depth, z;
    };
    // The first two rings, at 1.90 and 1.99, share the height of the body's neck, so the two skins
    // overlap there. A positive z moves a ring towards the back.
    const Row rows[] = {{1.90f, 0.095f, 0.095f, 0.06f}, {1.99f, 0.1f, 0.1f, 0.055f},    {2.05f, 0.12f, 0.13f, 0.04f},
                        {2.11f, 0.165f, 0.185f, 0.01f}, {2.19f, 0.195f, 0.215f, 0.0f},  {2.27f, 0.205f, 0.225f, 0.01f},
                        {2.35f, 0.205f, 0.225f, 0.02f}, {2.43f, 0.185f, 0.205f, 0.03f}, {2.49f, 0.15f, 0.17f, 0.04f}};
    TubeDesign design;
    for (const Row& r : rows) design.rings.push_back({{0, r.y, r.z}, r.depth, r.width});
    design.across = {0, 0, 1};
    design.startCap = 0.01f;
    design.endCap = 0.07f;
    design.segments = 32;
    design.uv = {0.01f, 0.01f, 0.99f, 0.99f};
    // The angle runs from the back (0) over the left side (pi / 2) to the face (pi).
    auto displace = [](rm::Vector3 p, rm::Vector3 radial, int, float angle) {
        // 1 at the centre and 0.37 at a distance of w. The angles need no wrap at the seam,
        // because nose and ears lie far from it: at angle 0 an ear is already down to exp(-27).
        auto bump = [](float d, float w) { return std::exp(-(d * d) / (w * w)); };
        const float nose = 0.045f * bump(angle - kPi, 0.3f) * bump(p.y - 2.23f, 0.05f);
        const float ears =
            0.02f * (bump(angle - 0.5f * kPi, 0.3f) + bump(angle - 1.5f * kPi, 0.3f)) * bump(p.y - 2.26f, 0.06f);
        return p + radial * (nose + ears);
    };
    TubeResult tube = AddTube(
        model, design, [head](int, rm::Vector3) { return head; }, displace);
    std::vector<PaintPart> paint{
        {tube, [](float s, float ring) {
             // The hair line: high over the forehead, down over the temples, low at the nape.
             const float front = RoundDistance(s, 0.5f);
             // Pairs of distance from the middle of the face, in turns, and the ring of the hair
             // line there. The distances must rise, and the loop repeats the count of six. For
             // front = 0.19, halfway from 0.16 to 0.22, the line is at 6.3 - 0.7 / 2 = 5.95.
             const float lineAt[][2] = {{0.0f, 6.7f},  {0.16f, 6.3f}, {0.22f, 5.6f},
                                        {0.28f, 5.4f}, {0.34f, 3.4f}, {0.5f, 3.0f}};
             float hairLine = 3.0f;
             for (int k = 0; k + 1 < 6; ++k)
                 if (front <= lineAt[k + 1][0]) {
                     const float t = (front - lineAt[k][0]) / (lineAt[k + 1][0] - lineAt[k][0]);
                     hairLine = lineAt[k][1] + (lineAt[k + 1][1] - lineAt[k][1]) * t;
                     break;
                 }
             // Shades 9 and 10 alternate in bands a seventh of a ring high, which gives strands.
             // Hair is tested first and so covers whatever lies above the line.
             if (ring > hairLine) return Texel{kHair, 9 + (static_cast<int>(ring * 7) % 2)};
             // Eyes: white with an iris, under brows.
             for (float side : {-1.0f, 1.0f}) {
                 // An ellipse 0.028 turns and 0.3 rings in half size. The iris takes e below 0.25,
                 // half the size of the white, and must be tested before it.
                 const float ds = (s - (0.5f + side * 0.055f)) / 0.028f, dr = (ring - 5.2f) / 0.3f;
                 const float e = ds * ds + dr * dr;
                 if (e < 0.25f) return Texel{kIris, 8};
                 if (e < 1.0f) return Texel{kEyeWhite, 13};
                 const float bs = (s - (0.5f + side * 0.055f)) / 0.036f, br = (ring - 5.75f) / 0.1f;
                 if (bs * bs + br * br < 1.0f) return Texel{kHair, 6};
             }
             // The mouth is an ellipse centred at ring 3.4, between the rows at 2.11 and 2.19.
             const float ms = (s - 0.5f) / 0.045f, mr = (ring - 3.4f) / 0.16f;
             if (ms * ms + mr * mr < 1.0f) return Texel{kLips, 10};
             if (front < 0.012f && ring > 3.9f && ring < 4.9f) return Texel{kSkin, 9};  // the side of the nose
             return Texel{kSkin, 11};
         }}};
    return {std::move(model), PaintTexture(256, paint, 13)};
}

// Both hands go into one model with four bones, in the order in which the loop adds them, and into
// one picture. Each hand is a flat tube for palm and fingers plus a thinner one for the thumb.
SampleSkin MakeHands(const skel::Skeleton& adult) {
    SkinModel model;
    model.skinName = "hands";
    model.textureName = "hands";
    std::vector<PaintPart> paint;
    for (bool left : {true, false}) {
        const std::string p = left ? "L_" : "R_";
        const int hand = Bone(adult, p + "HAND"), finger = Bone(adult, p + "FINGER0");
        model.boneOrder.push_back(hand);
        model.boneOrder.push_back(finger);
        const BoneFrame h = PlacedBone(adult, hand), f = PlacedBone(adult, finger);
        // The finger bone has no further joint in this chain, so its end is set 0.26 along the
        // bone's x axis.
        const rm::Vector3 tip = f.origin + rm::Normalize(f.x) * 0.26f;
        // Both runs are the same, so nothing is converted between skeletons; the chain serves to
        // follow the line that bends at the finger joint.
        const Chain chain({h.origin, f.origin, tip}, {h.origin, f.origin, tip});
        struct Row {
            float s, width, thickness;
        };
        // The first column is the distance from the HAND joint. The -0.05 lies behind the joint,
        // on the first segment extended backwards, so the hand reaches into the end of the arm.
        const Row rows[] = {{-0.05f, 0.05f, 0.045f}, {0.02f, 0.06f, 0.045f},   {0.1f, 0.075f, 0.042f},
                            {0.2f, 0.085f, 0.04f},   {0.302f, 0.085f, 0.036f}, {0.38f, 0.08f, 0.032f},
                            {0.46f, 0.072f, 0.028f}, {0.52f, 0.062f, 0.024f}};
        // The row at 0.302; it stays on HAND and is blended with FINGER0.
        const int knuckleRing = 4;
        TubeDesign design;
        for (const Row& r : rows) design.rings.push_back({chain.AtLength(r.s), r.width, r.thickness});
        design.across = h.y;  // the width of the hand runs front to back
        design.startCap = 0.02f;
        design.endCap = 0.04f;
        design.segments = 16;
        design.uv = left ? UvRect{0.01f, 0.01f, 0.49f, 0.49f} : UvRect{0.51f, 0.01f, 0.99f, 0.49f};
        TubeResult tube =
            AddTube(model, design, [=](int ring, rm::Vector3) { return ring <= knuckleRing ? hand : finger; });
        BlendRing(model, tube, knuckleRing, finger, 16384);
        // Angle 3 pi / 2 is the back of the hand on both sides.
        paint.push_back({tube, [](float s, float ring) {
                             const bool back = RoundDistance(s, 0.75f) < 0.14f;
                             if (back && ring > 6.4f) {
                                 // `back` limits s to 0.61 .. 0.89, which is spread over 0 .. 4,
                                 // one unit for a finger. At s = 0.715 across is 1.5, the middle
                                 // of the second finger, so a nail is painted; at s = 0.68 it is
                                 // 1.0, the gap between two fingers.
                                 const float across = (s - 0.61f) / 0.28f * 4;
                                 const float inFinger = std::fmod(across, 1.0f);
                                 if (inFinger > 0.18f && inFinger < 0.82f) return Texel{kLips, 14};  // nails
                             }
                             if (ring > 4.3f) {
                                 // Three dark lines on the back and three on the palm divide the
                                 // single tube into four fingers.
                                 for (float line : {0.69f, 0.75f, 0.81f, 0.19f, 0.25f, 0.31f})
                                     if (RoundDistance(s, line) < 0.006f) return Texel{kSkin, 8};
                             }
                             if (back && std::abs(ring - 4.0f) < 0.08f) return Texel{kSkin, 9};
                             return Texel{kSkin, 11};
                         }});

        // The thumb leaves the palm forwards (-z) and down the hand.
        const rm::Vector3 forward{0, 0, -1};
        // Leans forwards more than down the hand, 1 to 0.7. The sum is normalized again so that
        // the values in `along` are true distances.
        const rm::Vector3 dir = rm::Normalize(rm::Normalize(h.x) * 0.7f + forward);
        // The thumb starts inside the palm, whose half width is about 0.073 at this point, so its
        // start cap is hidden.
        const rm::Vector3 base = h.origin + rm::Normalize(h.x) * 0.09f + forward * 0.03f;
        TubeDesign thumb;
        const float along[] = {0.0f, 0.06f, 0.12f, 0.17f};
        const float radius[] = {0.034f, 0.03f, 0.026f, 0.022f};
        for (int k = 0; k < 4; ++k) thumb.rings.push_back({base + dir * along[k], radius[k], radius[k] * 0.85f});
        thumb.across = h.z;
        thumb.startCap = 0.01f;
        thumb.endCap = 0.022f;
        thumb.segments = 10;
        thumb.uv = left ? UvRect{0.01f, 0.51f, 0.24f, 0.74f} : UvRect{0.51f, 0.51f, 0.74f, 0.74f};
        // Bound to HAND alone, so the thumb does not bend with the fingers.
        TubeResult thumbTube = AddTube(model, thumb, [=](int, rm::Vector3) { return hand; });
        // Ring 3 is the last one, so the lighter shade falls on the rounded tip.
        paint.push_back({thumbTube, [](float, float ring) { return Texel{kSkin, ring > 3.3f ? 12 : 11}; }});
    }
    return {std::move(model), PaintTexture(256, paint, 14)};
}

}  // namespace samplegen
