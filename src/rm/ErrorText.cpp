/*
 * Turns a 32-bit result code into fixed English text. A few general codes are matched whole; codes
 * whose upper half is 0x8876 are looked up by their lower half in a sorted table, and the rest get
 * one fallback sentence. The table's order is checked while compiling, because the binary search
 * depends on it. The texts are string literals, so a returned pointer stays valid for the whole
 * run and the caller must not free it.
 */
#include "rm/ErrorText.h"

#include <algorithm>
#include <iterator>

namespace rm {
namespace {

// Plain constants only, so that the whole table can be constexpr and its order can be tested by
// the compiler.
struct Row {
    // Row 5, for example, answers for 0x88760005. It must fit in 16 bits: a larger number could
    // pass the order check, yet the lookup would never ask for it.
    std::uint32_t n;  // the code is 0x88760000 + n
    // Must not be null, because ErrorText hands it to the caller unchanged and its callers are
    // promised a string.
    const char* text;
};

// Used for two codes, 0x8007000E and table row 380 (0x8876017C), so that both report memory
// exhaustion in the same words.
constexpr const char* kOutOfMemory = "DirectDraw does not have enough memory to perform the operation.";

// Sorted by n, for the binary search below.
constexpr Row kFacilityRows[] = {
    {5, "This object is already initialized."},
    {10, "This surface can not be attached to the requested surface."},
    {20, "This surface can not be detached from the requested surface."},
    {40, "Support for this operation is not available at the moment."},
    {55, "An exception was raised while the operation was being carried out."},
    {90, "Height of rectangle provided is not a multiple of reqd alignment."},
    {95, "The requested primary surface does not match the primary surface that already exists."},
    {100, "One or more of the capability bits passed in are not valid."},
    {110, "The clip list provided is not supported."},
    {120, "The requested display mode is not supported."},
    {130, "The object passed in is not a valid DirectDraw object."},
    {145, "The pixel format given is not valid."},
    {150, "The rectangle given is not valid."},
    {160, "The operation cannot be carried out while one or more surfaces are locked."},
    {170, "No 3D hardware or emulation is present."},
    {180, "Operation could not be carried out because there is no alpha accleration hardware present or available."},
    {205, "No clip list is available."},
    {210, "Operation could not be carried out because there is no colour conversion hardware present or available."},
    {212, "A cooperative level must be set before this operation can be carried out."},
    {215, "Surface doesn't currently have a color key"},
    {220, "Operation could not be carried out because there is no hardware support for the destination colour key."},
    {225, "The current display driver does not support DirectDraw."},
    {230, "The operation needs exclusive mode, which the application does not have."},
    {240, "Flipping visible surfaces is not supported."},
    {250, "There is no GDI present."},
    {255, "Operation could not be carried out because there is no mirroring hardware present or available."},
    {260, "The requested item was not found."},
    {280, "Operation could not be carried out because there is no overlay hardware present or available."},
    {290, "Operation could not be carried out because there is no raster operation hardware present or available."},
    {310, "Operation could not be carried out because there is no stretching hardware present or available."},
    {316, "The surface is not a 4-bit colour palette surface."},
    {317, "The surface is not a 4-bit colour index palette surface."},
    {320, "The surface is not an 8-bit colour surface."},
    {330, "Operation could not be carried out because there is no texture mapping hardware present or available."},
    {335, "Operation could not be carried out because there is no hardware support for vertical blank synchronisation."},
    {340, "Operation could not be carried out because there is no hardware support for a z-buffer."},
    {350, "The overlay surfaces cannot be z-layered because the hardware does not support it."},
    {360, "The hardware needed for this operation has already been allocated."},
    {380, kOutOfMemory},
    {382, "The hardware cannot clip an overlay."},
    {384, "Only one colour key can be active on an overlay at a time."},
    {387, "Access to this palette is refused because another thread holds it."},
    {400, "No source colour key was set."},
    {410, "This surface is already attached to the surface it is being attached to."},
    {420, "This surface is already a dependency of the surface it is being made a dependency of."},
    {430, "Access to this surface is refused because another thread holds it locked."},
    {440, "Access to this surface is refused because it is obscured."},
    {450, "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object representing this surface should have Restore called on it."},
    {460, "The requested surface is not attached."},
    {470, "The height requested is too large."},
    {480, "The size requested is too large."},
    {490, "The width requested is too large."},
    {510, "The pixel format requested is not supported."},
    {520, "The bit mask in the pixel format requested is not supported."},
    {537, "A vertical blank is in progress."},
    {540, "The hardware was still drawing when the operation was attempted."},
    {560, "The rectangle provided was not horizontally aligned on the required boundary."},
    {561, "The GUID passed to create DirectDraw is not a valid driver identifier."},
    {562, "A DirectDraw object for this driver has already been created in this process."},
    {563, "A hardware-only DirectDraw object cannot be created because the driver has no hardware support."},
    {564, "A primary surface already exists for this process."},
    {565, "Software emulation is not available."},
    {566, "Region passed to Clipper::GetClipList is too small."},
    {567, "The clipper is bound to a window and its clip list cannot be set directly."},
    {568, "No clipper is attached to the surface."},
    {569, "The clipper has no window to take its clip list from."},
    {570, "The window has already been subclassed by another DirectDraw object."},
    {571, "The window cannot be set because it is already in use by another object."},
    {572, "No palette is attached to the surface."},
    {573, "There is no hardware support for 16- or 256-colour palettes."},
    {574, "A fast blit cannot be clipped; a clipper is attached to the destination surface."},
    {575, "Operation could not be carried out because there is no blitter hardware present or available."},
    {576, "Operation could not be carried out because there is no DirectDraw raster operation hardware present or available."},
    {577, "The position of an overlay that is not visible was requested."},
    {578, "The overlay has not been given a destination yet."},
    {579, "The overlay's destination position is not valid."},
    {580, "The surface is not an overlay surface."},
    {581, "Exclusive mode has already been set by another application."},
    {582, "The surface cannot be flipped because it is not a flipping surface."},
    {583, "Surfaces that were created implicitly cannot be duplicated."},
    {584, "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has been attempted."},
    {585, "A device context cannot be created for this surface."},
    {586, "No device context exists for this surface."},
    {587, "This surface was created in another display mode and cannot be restored."},
    {588, "This surface was created implicitly and cannot be restored."},
    {589, "The surface is not palette-based."},
    {700, "D3DERR_BADMAJORVERSION"},
    {701, "D3DERR_BADMINORVERSION"},
    {710, "D3DERR_EXECUTE_CREATE_FAILED"},
    {711, "D3DERR_EXECUTE_DESTROY_FAILED"},
    {712, "D3DERR_EXECUTE_LOCK_FAILED"},
    {713, "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {714, "D3DERR_EXECUTE_LOCKED"},
    {715, "D3DERR_EXECUTE_NOT_LOCKED"},
    {716, "D3DERR_EXECUTE_FAILED"},
    {717, "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {720, "D3DERR_TEXTURE_NO_SUPPORT"},
    {721, "D3DERR_TEXTURE_CREATE_FAILED"},
    {722, "D3DERR_TEXTURE_DESTROY_FAILED"},
    {723, "D3DERR_TEXTURE_LOCK_FAILED"},
    {724, "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {725, "D3DERR_TEXTURE_LOAD_FAILED"},
    {727, "D3DERR_TEXTURELOCKED"},
    {728, "D3DERR_TEXTURE_NOT_LOCKED"},
    {730, "D3DERR_MATRIX_CREATE_FAILED"},
    {731, "D3DERR_MATRIX_DESTROY_FAILED"},
    {732, "D3DERR_MATRIX_SETDATA_FAILED"},
    {734, "D3DERR_SETVIEWPORTDATA_FAILED"},
    {740, "D3DERR_MATERIAL_CREATE_FAILED"},
    {741, "D3DERR_MATERIAL_DESTROY_FAILED"},
    {742, "D3DERR_MATERIAL_SETDATA_FAILED"},
    {750, "D3DERR_LIGHT_SET_FAILED"},
    {781, "D3DRMERR_BADOBJECT"},
    {782, "D3DRMERR_BADTYPE"},
    {783, "D3DRMERR_BADALLOC"},
    {784, "D3DRMERR_FACEUSED"},
    {785, "D3DRMERR_NOTFOUND"},
    {786, "D3DRMERR_NOTDONEYET"},
    {787, "The file was not found."},
    {788, "D3DRMERR_BADFILE"},
    {789, "D3DRMERR_BADDEVICE"},
    {790, "D3DRMERR_BADVALUE"},
    {791, "D3DRMERR_BADMAJORVERSION"},
    {792, "D3DRMERR_BADMINORVERSION"},
    {793, "D3DRMERR_UNABLETOEXECUTE"},
};

// Compares each row with the one before it. Equal neighbours fail as well as descending ones: the
// search would stop at the first of two rows with the same number, and the second text could never
// be returned.
constexpr bool SortedByN() {
    // Starts at 1 because each step looks back at row i - 1.
    for (std::size_t i = 1; i < std::size(kFacilityRows); ++i)
        if (kFacilityRows[i - 1].n >= kFacilityRows[i].n) return false;
    return true;
}
// A misplaced row stops the build here instead of making lookups miss at run time. Adding 726
// after 727, for instance, fails because 727 >= 726.
static_assert(SortedByN());

}  // namespace

// Tries the whole code first, then the table, then the fallback. Each path returns a literal, so
// nothing is allocated, no state is changed, and calls from several threads do not disturb each
// other.
const char* ErrorText(Result code) {
    // The cast to unsigned lets the labels be written as plain hexadecimal bit patterns. Only 0 is
    // reported as no error; another value without the failure bit, such as 1, falls through to the
    // last line.
    switch (static_cast<std::uint32_t>(code)) {
        case 0: return "No error.";
        case 0x80004001u: return "Action not supported.";
        case 0x80004005u: return "Generic failure.";
        case 0x8007000Eu: return kOutOfMemory;
        case 0x80070057u: return "One or more of the parameters passed to the function are incorrect.";
        default: break;
    }
    const auto u = static_cast<std::uint32_t>(code);
    // The whole upper half has to match, failure bit included: 0x88760313 passes, while 0x08760313
    // does not and goes straight to the fallback.
    if ((u & 0xFFFF0000u) == 0x88760000u) {
        // For 0x88760313 this leaves 0x313, which is 787, the row saying that the file was not
        // found.
        const std::uint32_t n = u & 0xFFFFu;
        // Finds the first row whose number is not below n. The comparison takes a row and a bare
        // number, so no dummy Row has to be built for the search.
        auto it = std::lower_bound(std::begin(kFacilityRows), std::end(kFacilityRows), n,
                                   [](const Row& r, std::uint32_t v) { return r.n < v; });
        // The end test must come first, since there is no row to read when n is above the last
        // one, as with 800. The equality test rejects gaps: 726 lands on row 727, and 0 lands on
        // row 5, and neither may borrow that row's text.
        if (it != std::end(kFacilityRows) && it->n == n) return it->text;
    }
    // Reached both by codes from another facility and by numbers in this one that have no row.
    return "Unrecognized error value.";
}

}  // namespace rm
