/*
 * Checks the text that ErrorText gives for result codes, and how Failed sorts a few of them. A
 * table pins exact wording for selected codes, a wider sweep of DirectDraw codes asks only for a
 * text that is not the default, and a last group must get the default. The tests share no changing
 * state, so they can run in any order.
 */
#include "rm/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Holds the full 32-bit code, not just its low half. Most rows write it as 0x88760000 plus a
// decimal number: 781 is 0x30D, giving 0x8876030D.
struct Quoted {
    std::uint32_t code;
    const char* text;
};

// Every row whose text the program's messages quote word for word.
const Quoted kQuoted[] = {
    {0, "No error."},
    {0x80004001u, "Action not supported."},
    {0x80004005u, "Generic failure."},
    {0x8007000Eu, "DirectDraw does not have enough memory to perform the operation."},
    {0x80070057u, "One or more of the parameters passed to the function are incorrect."},
    {0x88760000u + 781, "D3DRMERR_BADOBJECT"},
    {0x88760000u + 782, "D3DRMERR_BADTYPE"},
    {0x88760000u + 783, "D3DRMERR_BADALLOC"},
    {0x88760000u + 784, "D3DRMERR_FACEUSED"},
    {0x88760000u + 785, "D3DRMERR_NOTFOUND"},
    {0x88760000u + 786, "D3DRMERR_NOTDONEYET"},
    {0x88760313u, "The file was not found."},
    {0x88760000u + 788, "D3DRMERR_BADFILE"},
    {0x88760000u + 789, "D3DRMERR_BADDEVICE"},
    {0x88760000u + 790, "D3DRMERR_BADVALUE"},
    {0x88760000u + 791, "D3DRMERR_BADMAJORVERSION"},
    {0x88760000u + 792, "D3DRMERR_BADMINORVERSION"},
    {0x88760000u + 793, "D3DRMERR_UNABLETOEXECUTE"},
    {0x88760000u + 700, "D3DERR_BADMAJORVERSION"},
    {0x88760000u + 701, "D3DERR_BADMINORVERSION"},
    {0x88760000u + 710, "D3DERR_EXECUTE_CREATE_FAILED"},
    {0x88760000u + 711, "D3DERR_EXECUTE_DESTROY_FAILED"},
    {0x88760000u + 712, "D3DERR_EXECUTE_LOCK_FAILED"},
    {0x88760000u + 713, "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {0x88760000u + 714, "D3DERR_EXECUTE_LOCKED"},
    {0x88760000u + 715, "D3DERR_EXECUTE_NOT_LOCKED"},
    {0x88760000u + 716, "D3DERR_EXECUTE_FAILED"},
    {0x88760000u + 717, "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {0x88760000u + 720, "D3DERR_TEXTURE_NO_SUPPORT"},
    {0x88760000u + 721, "D3DERR_TEXTURE_CREATE_FAILED"},
    {0x88760000u + 722, "D3DERR_TEXTURE_DESTROY_FAILED"},
    {0x88760000u + 723, "D3DERR_TEXTURE_LOCK_FAILED"},
    {0x88760000u + 724, "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {0x88760000u + 725, "D3DERR_TEXTURE_LOAD_FAILED"},
    {0x88760000u + 727, "D3DERR_TEXTURELOCKED"},
    {0x88760000u + 728, "D3DERR_TEXTURE_NOT_LOCKED"},
    {0x88760000u + 730, "D3DERR_MATRIX_CREATE_FAILED"},
    {0x88760000u + 731, "D3DERR_MATRIX_DESTROY_FAILED"},
    {0x88760000u + 732, "D3DERR_MATRIX_SETDATA_FAILED"},
    {0x88760000u + 734, "D3DERR_SETVIEWPORTDATA_FAILED"},
    {0x88760000u + 740, "D3DERR_MATERIAL_CREATE_FAILED"},
    {0x88760000u + 741, "D3DERR_MATERIAL_DESTROY_FAILED"},
    {0x88760000u + 742, "D3DERR_MATERIAL_SETDATA_FAILED"},
    {0x88760000u + 750, "D3DERR_LIGHT_SET_FAILED"},
    {0x88760000u + 5, "This object is already initialized."},
    {0x88760000u + 90, "Height of rectangle provided is not a multiple of reqd alignment."},
    {0x88760000u + 180,
     "Operation could not be carried out because there is no alpha accleration hardware present or available."},
    {0x88760000u + 215, "Surface doesn't currently have a color key"},
    {0x88760000u + 380, "DirectDraw does not have enough memory to perform the operation."},
    {0x88760000u + 450,
     "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object "
     "representing this surface should have Restore called on it."},
    {0x88760000u + 566, "Region passed to Clipper::GetClipList is too small."},
    {0x88760000u + 584,
     "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has "
     "been attempted."},
};

TEST(ErrorText, QuotedRowsAreExact) {
    for (const auto& row : kQuoted) {
        // Printed in hex because a failing row is hard to recognise from the decimal value of the
        // whole code.
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << row.code);
        EXPECT_STREQ(rm::ErrorText(row.code), row.text);
    }
    // The expected text for 450 is joined from two literals, 105 characters and 59. The separate
    // length check would catch a space lost at the seam even if the table had the same slip.
    EXPECT_EQ(std::strlen(rm::ErrorText(0x88760000u + 450)), 164u);
}

TEST(ErrorText, NamedConstantsCarryThePlatformValues) {
    // 0x313 is 787, which places this code between 786 and 788 in the table above.
    EXPECT_EQ(static_cast<std::uint32_t>(D3DRMERR_FILENOTFOUND), 0x88760313u);
    EXPECT_STREQ(rm::ErrorText(D3DRMERR_BADFILE), "D3DRMERR_BADFILE");
    // Two different codes share one sentence here. The comparison is by content, so it holds
    // whether or not both return the same pointer.
    EXPECT_STREQ(rm::ErrorText(E_OUTOFMEMORY), rm::ErrorText(0x88760000u + 380));
    // The refusal codes have the top bit set, as failing HRESULT values do, while D3DRM_OK is
    // zero.
    EXPECT_TRUE(rm::Failed(D3DRMERR_BADVALUE));
    EXPECT_TRUE(rm::Failed(E_FAIL));
    EXPECT_FALSE(rm::Failed(D3DRM_OK));
}

// Each DirectDraw row has a sentence of its own: nothing falls to the default, and each ends like one.
TEST(ErrorText, EveryDirectDrawRowHasASentence) {
    std::vector<std::uint32_t> rows = {5,   10,  20,  40,  55,  90,  95,  100, 110, 120, 130, 145, 150, 160,
                                       170, 180, 205, 210, 212, 215, 220, 225, 230, 240, 250, 255, 260, 280,
                                       290, 310, 316, 317, 320, 330, 335, 340, 350, 360, 380, 382, 384, 387,
                                       400, 410, 420, 430, 440, 450, 460, 470, 480, 490, 510, 520, 537, 540};
    for (std::uint32_t n = 560; n <= 589; ++n) rows.push_back(n);
    // The list holds 56 codes and the loop adds the 30 from 560 to 589. The count stops a row from
    // dropping out of the sweep unnoticed, so it must change along with the list.
    ASSERT_EQ(rows.size(), 86u);
    for (std::uint32_t n : rows) {
        SCOPED_TRACE(n);
        std::string text = rm::ErrorText(0x88760000u + n);
        // The length check below cannot stand in for this one: the default text is 25 characters
        // long and would pass a limit of 20.
        EXPECT_NE(text, "Unrecognized error value.");
        EXPECT_GT(text.size(), 20u);
    }
}

TEST(ErrorText, UnknownCodesGiveTheDefault) {
    // These sit close to known codes on purpose. 300 falls in the gap between 290 and 310, and 794
    // is one past the last D3DRM row. 0x88770313 has the low half of the file-not-found code under
    // a different high half, so a lookup that compared only the low 16 bits would fail here.
    // 0x80004002 lies between two codes that do have a text.
    const std::uint32_t unknown[] = {0x88760001u, 0x88760000u + 300, 0x88760000u + 794, 0x88770313u,
                                     1u,          0x80004002u,       0xFFFFFFFFu};
    for (std::uint32_t code : unknown) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(rm::ErrorText(code), "Unrecognized error value.");
    }
}

}  // namespace
