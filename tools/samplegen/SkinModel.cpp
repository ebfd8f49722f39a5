/*
 * Turns a tube design into a closed triangle mesh appended to a SkinModel. AddTube orients an
 * ellipse at each design ring, adds a rounded cap at both ends, spreads v by distance along the
 * surface, then emits vertices, faces and finally normals, which need the displaced positions and
 * the faces. The TubeResult holds indices into the model's whole vertex list, so they stay valid
 * while further tubes are appended, but not if vertices are removed or reordered. BlendRing uses
 * them to attach a second bone to one ring.
 */
#include "SkinModel.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace samplegen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A ring ready for meshing. designRing is -1 in the start cap and the number of design rings in
// the end cap. A pole has zero radii and closes the tube.
struct FullRing {
    rm::Vector3 centre, a, b;  // a, b: unit half-axis directions
    float ra, rb;
    int designRing;
    bool pole;
};

// Inner rings point from the previous centre to the next, which splits the bend between them; the
// end rings have only one neighbour to use. The two centres used must differ, or there is no
// direction.
rm::Vector3 Direction(const std::vector<Ring>& rings, std::size_t i) {
    const std::size_t lo = i == 0 ? 0 : i - 1;
    const std::size_t hi = i + 1 < rings.size() ? i + 1 : i;
    return rm::Normalize(rings[hi].centre - rings[lo].centre);
}

// The angles are 30, 60 and 90 degrees, so the centres move out by 0.5, 0.87 and 1 times length
// while the radii shrink to 0.87, 0.5 and 0. A length of zero gives a flat disc. reverse puts the
// pole first, as the start of the tube needs.
void AddCap(std::vector<FullRing>& out, const FullRing& edge, rm::Vector3 outwards, float length, int designRing,
            bool reverse) {
    // Quarter circle from the edge ring to the pole, as three rings and the pole.
    std::vector<FullRing> cap;
    const int steps = 3;
    for (int k = 1; k <= steps; ++k) {
        const float angle = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps);
        FullRing r = edge;
        r.centre = edge.centre + outwards * (length * std::sin(angle));
        // Set to exactly zero, because the float cosine of 90 degrees is not, and the pole's
        // vertices must coincide.
        const float shrink = k == steps ? 0.0f : std::cos(angle);
        r.ra = edge.ra * shrink;
        r.rb = edge.rb * shrink;
        r.designRing = designRing;
        r.pole = k == steps;
        cap.push_back(r);
    }
    if (reverse)
        out.insert(out.end(), cap.rbegin(), cap.rend());
    else
        out.insert(out.end(), cap.begin(), cap.end());
}

}  // namespace

TubeResult AddTube(SkinModel& model, const TubeDesign& design, const BoneOf& boneOf, const Displace& displace) {
    if (design.rings.size() < 2 || design.segments < 3) throw std::invalid_argument("tube needs two rings");
    const int n = design.segments;

    std::vector<FullRing> designRings;
    for (std::size_t i = 0; i < design.rings.size(); ++i) {
        const rm::Vector3 d = Direction(design.rings, i);
        // Removes the part of across that lies along the tube, leaving the seam direction square
        // to it. If nothing is left, the result cannot have unit length, which the next test
        // catches.
        const rm::Vector3 a = rm::Normalize(design.across - d * rm::Dot(design.across, d));
        if (rm::Modulus(a) < 0.5f) throw std::invalid_argument("tube seam direction lies along the tube");
        // With b = d x a, growing angles turn from a towards b around the tube direction. The face
        // winding below relies on this.
        designRings.push_back({design.rings[i].centre, a, rm::Cross(d, a), design.rings[i].ra, design.rings[i].rb,
                               static_cast<int>(i), false});
    }
    std::vector<FullRing> rings;
    const int last = static_cast<int>(designRings.size()) - 1;
    AddCap(rings, designRings.front(), -Direction(design.rings, 0), design.startCap, -1, true);
    rings.insert(rings.end(), designRings.begin(), designRings.end());
    AddCap(rings, designRings.back(), Direction(design.rings, designRings.size() - 1), design.endCap, last + 1, false);

    // v along the tube by the length of its centre line (caps by their arc).
    std::vector<float> arc(rings.size(), 0.0f);
    for (std::size_t i = 1; i < rings.size(); ++i) {
        const float step = rm::Modulus(rings[i].centre - rings[i - 1].centre);
        // Counting the change in mean radius gives v room even where the centre stands still, as
        // in a flat cap. A centre step of 3 with a radius change of 4 counts as 5.
        const float radial = std::abs(0.5f * (rings[i - 1].ra + rings[i - 1].rb) - 0.5f * (rings[i].ra + rings[i].rb));
        arc[i] = arc[i - 1] + std::sqrt(step * step + radial * radial);
    }
    const float total = arc.back();

    TubeResult result;
    result.uv = design.uv;
    // The picture shows each part upright: v runs down the picture as the tube runs down the figure.
    const bool runsUp = design.rings.back().centre.y > design.rings.front().centre.y;
    result.vStart = runsUp ? design.uv.v1 : design.uv.v0;
    result.vEnd = runsUp ? design.uv.v0 : design.uv.v1;
    result.firstVertex = static_cast<int>(model.vertices.size());
    std::vector<std::vector<int>> indices(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const FullRing& r = rings[i];
        const float v = result.vStart + (result.vEnd - result.vStart) * (arc[i] / total);
        // An ordinary ring has one vertex more than its segments, because the seam needs both u0
        // and u1. A pole has one per segment, with u halfway along it, so each tip triangle gets
        // its own middle.
        const int columns = r.pole ? n : n + 1;
        for (int j = 0; j < columns; ++j) {
            const float t = r.pole ? static_cast<float>(j) + 0.5f : static_cast<float>(j);
            const float angle = 2 * kPi * t / static_cast<float>(n);
            const rm::Vector3 radial = r.a * std::cos(angle) + r.b * std::sin(angle);
            rm::Vector3 p = r.centre + r.a * (r.ra * std::cos(angle)) + r.b * (r.rb * std::sin(angle));
            // This also runs for the pole's copies, each with its own radial and angle. The
            // displacement must move them all alike if the tip is to stay closed.
            if (displace) p = displace(p, radial, r.designRing, angle);
            // The seam's second copy sits exactly on the first, so that both get the same normal.
            if (!r.pole && j == n) p = model.vertices[static_cast<std::size_t>(indices[i][0])].position;
            ModelVertex vertex;
            vertex.position = p;
            vertex.u = design.uv.u0 + (design.uv.u1 - design.uv.u0) * t / static_cast<float>(n);
            vertex.v = v;
            // The owner is chosen from the displaced position.
            vertex.bone = boneOf(r.designRing, p);
            indices[i].push_back(static_cast<int>(model.vertices.size()));
            model.vertices.push_back(vertex);
        }
        // Cap rings are left out, so entry i of both lists belongs to design ring i.
        if (r.designRing >= 0 && r.designRing <= last) {
            result.ringVertices.push_back(indices[i]);
            result.ringV.push_back(v);
        }
    }
    result.endVertex = static_cast<int>(model.vertices.size());

    // Faces: going round (+angle) then along the tube makes (b - a) x (c - a) point outwards.
    const std::size_t firstFace = model.faces.size();
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto& lo = indices[i];
        const auto& hi = indices[i + 1];
        for (int j = 0; j < n; ++j) {
            // At a pole one of the two triangles per segment would collapse, so just the other is
            // added. Two design rings and 16 segments make 5 ordinary gaps and 2 pole gaps, 16 *
            // 12 = 192 faces.
            if (rings[i].pole)
                model.faces.push_back({lo[j], hi[j + 1], hi[j]});
            else if (rings[i + 1].pole)
                model.faces.push_back({lo[j], lo[j + 1], hi[j]});
            else {
                model.faces.push_back({lo[j], lo[j + 1], hi[j]});
                model.faces.push_back({lo[j + 1], hi[j + 1], hi[j]});
            }
        }
    }

    // Smooth normals: face normals summed over every vertex at the same place (seam, poles).
    using Key = std::tuple<long, long, long>;
    auto key = [&](int i) {
        const rm::Vector3 p = model.vertices[i].position;
        // Rounding to a grid of 0.00001 units lets copies of a place share a key. Only this tube's
        // faces are summed, so touching tubes are not smoothed into each other.
        return Key{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
    };
    std::map<Key, rm::Vector3> sums;
    for (std::size_t f = firstFace; f < model.faces.size(); ++f) {
        const auto& face = model.faces[f];
        const rm::Vector3 a = model.vertices[face[0]].position, b = model.vertices[face[1]].position,
                          c = model.vertices[face[2]].position;
        // Left unnormalised on purpose: its length is twice the triangle's area, so larger faces
        // weigh more in the sum.
        const rm::Vector3 normal = rm::Cross(b - a, c - a);
        for (int corner : face) sums[key(corner)] = sums[key(corner)] + normal;
    }
    for (int i = result.firstVertex; i < result.endVertex; ++i) model.vertices[i].normal = rm::Normalize(sums[key(i)]);
    return result;
}

void BlendRing(SkinModel& model, const TubeResult& tube, int ring, int bone, int weight) {
    // ring counts design rings only, and at() throws for an index outside them. The model must be
    // the one the tube was added to.
    const auto& vertices = tube.ringVertices.at(static_cast<std::size_t>(ring));
    // The seam vertex is listed twice in the ring; both copies are pulled.
    for (int v : vertices) model.blends.push_back({v, bone, weight});
}

}  // namespace samplegen
