#pragma once
// The vertex record that skins store and mesh groups take.
#include <cstdint>

#include "rm/Vector.h"

struct D3DRMVERTEX {
    rm::Vector3 position;
    rm::Vector3 normal;
    float tu = 0, tv = 0;
    std::uint32_t color = 0;  // 0xAARRGGBB
};
static_assert(sizeof(D3DRMVERTEX) == 36, "vertex layout must match the file-level record");
