#include "Markers.h"

#include <cmath>
#include <numbers>

namespace samplegen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a triangle, turning it so that (b - a) x (c - a) points along `outward`.
void AddOriented(MarkerMesh& m, int a, int b, int c, rm::Vector3 outward) {
    const rm::Vector3 n = rm::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (rm::Dot(n, outward) < 0) std::swap(b, c);
    m.faces.push_back({a, b, c});
}

int AddVertex(MarkerMesh& m, rm::Vector3 p, rm::Vector3 n) {
    m.positions.push_back(p);
    m.normals.push_back(rm::Normalize(n));
    return static_cast<int>(m.positions.size()) - 1;
}

// Flat quad a b c d (in order around its edge) facing `normal`.
void AddQuad(MarkerMesh& m, rm::Vector3 a, rm::Vector3 b, rm::Vector3 c, rm::Vector3 d, rm::Vector3 normal) {
    const int ia = AddVertex(m, a, normal), ib = AddVertex(m, b, normal);
    const int ic = AddVertex(m, c, normal), id = AddVertex(m, d, normal);
    AddOriented(m, ia, ib, ic, normal);
    AddOriented(m, ia, ic, id, normal);
}

void AddBox(MarkerMesh& m, rm::Vector3 lo, rm::Vector3 hi) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    AddQuad(m, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1});
    AddQuad(m, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
    AddQuad(m, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0});
    AddQuad(m, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
    AddQuad(m, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
    AddQuad(m, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0});
}

// A frustum around `axis` (a unit coordinate axis) from `start` (radius r0) to start + axis * length
// (radius r1), with both ends capped. u and v span the plane across the axis.
void AddFrustum(MarkerMesh& m, rm::Vector3 start, rm::Vector3 axis, rm::Vector3 u, rm::Vector3 v, float length,
                float r0, float r1, int sides) {
    const rm::Vector3 end = start + axis * length;
    // Side normal leans back along the axis as the radius grows.
    const float slope = (r1 - r0) / length;
    std::vector<int> ring0, ring1;
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const rm::Vector3 radial = u * std::cos(a) + v * std::sin(a);
        const rm::Vector3 n = radial - axis * slope;
        ring0.push_back(AddVertex(m, start + radial * r0, n));
        ring1.push_back(AddVertex(m, end + radial * r1, n));
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const rm::Vector3 out = m.positions[ring0[i]] + m.positions[ring1[j]] - start - end;
        AddOriented(m, ring0[i], ring0[j], ring1[j], out);
        AddOriented(m, ring0[i], ring1[j], ring1[i], out);
    }
    // Caps get vertices of their own so that the rim stays sharp.
    for (int cap = 0; cap < 2; ++cap) {
        const rm::Vector3 centre = cap == 0 ? start : end;
        const rm::Vector3 n = cap == 0 ? -axis : axis;
        const float r = cap == 0 ? r0 : r1;
        const int c = AddVertex(m, centre, n);
        std::vector<int> rim;
        for (int i = 0; i < sides; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            rim.push_back(AddVertex(m, centre + (u * std::cos(a) + v * std::sin(a)) * r, n));
        }
        for (int i = 0; i < sides; ++i) AddOriented(m, c, rim[i], rim[(i + 1) % sides], n);
    }
}

}  // namespace

MarkerMesh MakeCameraMarker() {
    MarkerMesh m;
    m.color = {0.55f, 0.58f, 0.62f, 1.0f};
    // Body from z = -0.2 to 0.08, lens from 0.08 to 0.2: 0.4 in all.
    AddBox(m, {-0.06f, -0.08f, -0.2f}, {0.06f, 0.06f, 0.08f});
    // Two film reels lying across x on top of the body.
    AddFrustum(m, {-0.025f, 0.13f, -0.13f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.05f, 0.07f, 0.07f, 16);
    AddFrustum(m, {-0.025f, 0.12f, 0.01f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.05f, 0.06f, 0.06f, 16);
    // The lens widens towards its rim, so the marker reads as pointing along +z.
    AddFrustum(m, {0, -0.01f, 0.08f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.12f, 0.035f, 0.06f, 16);
    return m;
}

MarkerMesh MakeSphereMarker(int stacks, int slices) {
    MarkerMesh m;
    m.color = {1.0f, 1.0f, 1.0f, 1.0f};
    const int top = AddVertex(m, {0, 1, 0}, {0, 1, 0});
    for (int s = 1; s < stacks; ++s) {
        const float phi = kPi * static_cast<float>(s) / static_cast<float>(stacks);
        for (int i = 0; i < slices; ++i) {
            const float theta = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
            const rm::Vector3 p{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            AddVertex(m, p, p);
        }
    }
    const int bottom = AddVertex(m, {0, -1, 0}, {0, -1, 0});
    auto at = [&](int stack, int slice) { return 1 + (stack - 1) * slices + slice % slices; };
    for (int i = 0; i < slices; ++i) {
        AddOriented(m, top, at(1, i), at(1, i + 1), m.positions[at(1, i)]);
        AddOriented(m, bottom, at(stacks - 1, i), at(stacks - 1, i + 1), m.positions[at(stacks - 1, i)]);
    }
    for (int s = 1; s + 1 < stacks; ++s)
        for (int i = 0; i < slices; ++i) {
            const rm::Vector3 out = m.positions[at(s, i)] + m.positions[at(s + 1, i + 1)];
            AddOriented(m, at(s, i), at(s, i + 1), at(s + 1, i + 1), out);
            AddOriented(m, at(s, i), at(s + 1, i + 1), at(s + 1, i), out);
        }
    return m;
}

}  // namespace samplegen
