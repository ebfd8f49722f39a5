/*
 * Creates devices through Device::Create and checks which arguments it refuses, then follows one 5
 * by 3 device through its settings and picture. Settings are read back from the State snapshot.
 * Pixels written straight into the device's buffer must show up in the QImage.
 */
#include "rm/Device.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(Device, RefusesEmptySizesAndUnknownColourModels) {
    struct Case {
        int w, h;
        std::uint32_t model;
    } cases[] = {{0, 10, D3DCOLOR_RGB}, {10, 0, D3DCOLOR_RGB}, {-5, 10, D3DCOLOR_MONO}, {10, -1, D3DCOLOR_RGB},
                 {20000, 10, D3DCOLOR_RGB}, {10, 10, 0}, {10, 10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " model " << c.model);
        std::shared_ptr<rm::Device> d;
        EXPECT_EQ(rm::Device::Create(c.w, c.h, c.model, &d, 1), D3DRMERR_BADVALUE);
        EXPECT_EQ(d, nullptr);
    }
}

TEST(Device, SettingsAndTheFinishedImage) {
    std::shared_ptr<rm::Device> d;
    ASSERT_EQ(rm::Device::Create(5, 3, D3DCOLOR_MONO, &d, 1), D3DRM_OK);
    EXPECT_EQ(d->GetWidth(), 5);
    EXPECT_EQ(d->GetHeight(), 3);
    EXPECT_EQ(d->GetColorModel(), D3DCOLOR_MONO);
    EXPECT_FALSE(d->GetDither());
    EXPECT_EQ(d->GetTextureQuality(), D3DRMTEXTURE_NEAREST);
    EXPECT_EQ(d->SetTextureQuality(2), D3DRMERR_BADVALUE);
    EXPECT_EQ(d->SetShades(0), D3DRMERR_BADVALUE);
    ASSERT_EQ(d->SetShades(32), D3DRM_OK);
    ASSERT_EQ(d->SetDither(true), D3DRM_OK);
    ASSERT_EQ(d->SetTextureQuality(D3DRMTEXTURE_LINEAR), D3DRM_OK);
    // Taken after the setters, so it must hold the accepted values and no trace of the refused
    // shade count 0 or texture quality 2.
    const rm::RasterDeviceState s = d->State();
    EXPECT_EQ(s.colorModel, D3DCOLOR_MONO);
    EXPECT_EQ(s.shades, 32);
    EXPECT_TRUE(s.dither);
    EXPECT_EQ(s.textureQuality, D3DRMTEXTURE_LINEAR);

    // Rows are 5 pixels wide without padding, so index 14 is column 4 of row 2, the last pixel;
    // the image must report it with alpha 0xFF.
    d->Pixels()[2 * 5 + 4] = 0x00AB1234u;  // alpha is not part of the picture
    const QImage img = d->Image();
    EXPECT_EQ(img.width(), 5);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.pixel(4, 2), 0xFFAB1234u);
    EXPECT_EQ(d->Target().width, 5);
    EXPECT_EQ(d->Target().color, d->Pixels());
}

}  // namespace
