/*
 * Checks the values a new light reports for the five kinds listed, then that a setter which
 * returns D3DRMERR_BADVALUE leaves the earlier value readable while an accepted one replaces it.
 */
#include "rm/Light.h"

#include <gtest/gtest.h>

namespace {

TEST(Light, DefaultsOfEveryKind) {
    const D3DRMLIGHTTYPE kinds[] = {D3DRMLIGHT_AMBIENT, D3DRMLIGHT_POINT, D3DRMLIGHT_SPOT, D3DRMLIGHT_DIRECTIONAL,
                                    D3DRMLIGHT_PARALLELPOINT};
    for (auto kind : kinds) {
        SCOPED_TRACE(kind);
        auto l = rm::Light::CreateRGB(kind, 0.1f, 0.1f, 0.1f);
        EXPECT_EQ(l->GetType(), kind);
        // 0.1 * 255 is about 25.5, which has to round up to 26 (0x1A) in each channel; truncation
        // would give 0x19.
        EXPECT_EQ(l->GetColor(), 0xFF1A1A1Au);
        EXPECT_EQ(l->GetRange(), 0.0f);  // unlimited
        EXPECT_EQ(l->GetConstantAttenuation(), 1.0f);
        EXPECT_EQ(l->GetLinearAttenuation(), 0.0f);
        EXPECT_EQ(l->GetQuadraticAttenuation(), 0.0f);
        EXPECT_FLOAT_EQ(l->GetUmbra(), 0.4f);
        EXPECT_FLOAT_EQ(l->GetPenumbra(), 0.5f);
    }
}

TEST(Light, SettersKeepValuesAndRefuseNonsense) {
    auto l = rm::Light::CreateRGB(D3DRMLIGHT_SPOT, 1, 1, 1);
    EXPECT_EQ(l->GetColor(), 0xFFFFFFFFu);
    l->SetColorRGB(0, 0.5f, 1);
    EXPECT_EQ(l->GetColor(), 0xFF0080FFu);
    EXPECT_EQ(l->SetRange(-1), D3DRMERR_BADVALUE);
    EXPECT_EQ(l->SetUmbra(-0.1f), D3DRMERR_BADVALUE);
    EXPECT_EQ(l->SetType(D3DRMLIGHTTYPE(9)), D3DRMERR_BADVALUE);
    // Read back after the three refused calls: range, umbra and type must still be what creation
    // gave them.
    EXPECT_EQ(l->GetRange(), 0.0f);
    EXPECT_FLOAT_EQ(l->GetUmbra(), 0.4f);
    EXPECT_EQ(l->GetType(), D3DRMLIGHT_SPOT);
    EXPECT_EQ(l->SetLinearAttenuation(0.25f), D3DRM_OK);
    EXPECT_EQ(l->GetLinearAttenuation(), 0.25f);
}

}  // namespace
