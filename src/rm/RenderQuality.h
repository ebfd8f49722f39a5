#pragma once
// Render-quality bits, device settings and light kinds, with the values that skin records and menus store.
#include <cstdint>

// Shade part.
inline constexpr std::uint32_t D3DRMSHADE_FLAT = 0;
inline constexpr std::uint32_t D3DRMSHADE_GOURAUD = 1;
inline constexpr std::uint32_t D3DRMSHADE_PHONG = 2;
inline constexpr std::uint32_t D3DRMSHADE_MASK = 0x7;
// Light part.
inline constexpr std::uint32_t D3DRMLIGHT_OFF = 0;
inline constexpr std::uint32_t D3DRMLIGHT_ON = 8;
inline constexpr std::uint32_t D3DRMLIGHT_MASK = 0x38;
// Fill part.
inline constexpr std::uint32_t D3DRMFILL_POINTS = 0;
inline constexpr std::uint32_t D3DRMFILL_WIREFRAME = 0x40;
inline constexpr std::uint32_t D3DRMFILL_SOLID = 0x80;
inline constexpr std::uint32_t D3DRMFILL_MASK = 0x1C0;
// Whole qualities.
inline constexpr std::uint32_t D3DRMRENDER_WIREFRAME = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_WIREFRAME;
inline constexpr std::uint32_t D3DRMRENDER_UNLITFLAT = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_SOLID;
inline constexpr std::uint32_t D3DRMRENDER_FLAT = D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID;      // 0x88
inline constexpr std::uint32_t D3DRMRENDER_GOURAUD = D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_SOLID;
inline constexpr std::uint32_t D3DRMRENDER_PHONG = D3DRMSHADE_PHONG | D3DRMLIGHT_ON | D3DRMFILL_SOLID;

// Texture quality.
inline constexpr std::uint32_t D3DRMTEXTURE_NEAREST = 0;
inline constexpr std::uint32_t D3DRMTEXTURE_LINEAR = 1;

// Colour models.
inline constexpr std::uint32_t D3DCOLOR_MONO = 1;
inline constexpr std::uint32_t D3DCOLOR_RGB = 2;

// Render modes (bits).
inline constexpr std::uint32_t D3DRMRENDERMODE_BLENDEDTRANSPARENCY = 1;
inline constexpr std::uint32_t D3DRMRENDERMODE_SORTEDTRANSPARENCY = 2;

// Viewport clear flags.
inline constexpr std::uint32_t D3DRMCLEAR_TARGET = 1;
inline constexpr std::uint32_t D3DRMCLEAR_ZBUFFER = 2;
inline constexpr std::uint32_t D3DRMCLEAR_DIRTYRECTS = 4;
inline constexpr std::uint32_t D3DRMCLEAR_ALL = D3DRMCLEAR_TARGET | D3DRMCLEAR_ZBUFFER | D3DRMCLEAR_DIRTYRECTS;

// Light kinds.
enum D3DRMLIGHTTYPE : std::uint32_t {
    D3DRMLIGHT_AMBIENT = 0,
    D3DRMLIGHT_POINT = 1,
    D3DRMLIGHT_SPOT = 2,
    D3DRMLIGHT_DIRECTIONAL = 3,
    D3DRMLIGHT_PARALLELPOINT = 4,
};

// How AddRotation, AddScale and AddTransform combine with what a frame has.
enum D3DRMCOMBINETYPE : std::uint32_t {
    D3DRMCOMBINE_REPLACE = 0,
    D3DRMCOMBINE_BEFORE = 1,
    D3DRMCOMBINE_AFTER = 2,
};
