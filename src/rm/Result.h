#pragma once
// Result codes of the 3-D layer. They keep the numeric values of the retained-mode platform they stand
// in for, so that stored or compared codes and their texts (ErrorText) stay what users expect:
// 0 for success, COM failure codes, and 0x88760000 + n for the DirectDraw, Direct3D and retained-mode
// codes. A code is a failure when it is negative as a signed 32-bit value.
#include <cstdint>

namespace rm {

// A code as a 32-bit integer it converts to and from freely; the type exists so that no caller can drop
// a result without saying so (a discarded Result is a compile error under -Werror).
struct [[nodiscard]] Result {
    constexpr Result(std::int32_t value = 0) : code(value) {}
    constexpr operator std::int32_t() const { return code; }
    std::int32_t code;
};

constexpr Result MakeResult(std::uint32_t code) { return Result(static_cast<std::int32_t>(code)); }
// 0x88760000 + n: severity failure, facility 0x876.
constexpr Result MakeD3DResult(std::uint32_t n) { return MakeResult(0x88760000u + n); }

constexpr bool Failed(Result r) { return r < 0; }
constexpr bool Succeeded(Result r) { return r >= 0; }

}  // namespace rm

inline constexpr rm::Result D3DRM_OK = 0;
inline constexpr rm::Result DD_OK = 0;
inline constexpr rm::Result E_NOTIMPL = rm::MakeResult(0x80004001u);
inline constexpr rm::Result E_FAIL = rm::MakeResult(0x80004005u);
inline constexpr rm::Result E_OUTOFMEMORY = rm::MakeResult(0x8007000Eu);
inline constexpr rm::Result E_INVALIDARG = rm::MakeResult(0x80070057u);

inline constexpr rm::Result D3DRMERR_BADOBJECT = rm::MakeD3DResult(781);
inline constexpr rm::Result D3DRMERR_BADTYPE = rm::MakeD3DResult(782);
inline constexpr rm::Result D3DRMERR_BADALLOC = rm::MakeD3DResult(783);
inline constexpr rm::Result D3DRMERR_FACEUSED = rm::MakeD3DResult(784);
inline constexpr rm::Result D3DRMERR_NOTFOUND = rm::MakeD3DResult(785);
inline constexpr rm::Result D3DRMERR_NOTDONEYET = rm::MakeD3DResult(786);
inline constexpr rm::Result D3DRMERR_FILENOTFOUND = rm::MakeD3DResult(787);
inline constexpr rm::Result D3DRMERR_BADFILE = rm::MakeD3DResult(788);
inline constexpr rm::Result D3DRMERR_BADDEVICE = rm::MakeD3DResult(789);
inline constexpr rm::Result D3DRMERR_BADVALUE = rm::MakeD3DResult(790);
inline constexpr rm::Result D3DRMERR_BADMAJORVERSION = rm::MakeD3DResult(791);
inline constexpr rm::Result D3DRMERR_BADMINORVERSION = rm::MakeD3DResult(792);
inline constexpr rm::Result D3DRMERR_UNABLETOEXECUTE = rm::MakeD3DResult(793);

// DirectDraw spells two of the COM codes its own way.
inline constexpr rm::Result DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr rm::Result DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
