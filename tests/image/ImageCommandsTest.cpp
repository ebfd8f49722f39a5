// The four image commands on a loaded skin and a small device, with the dialogs answered by the test and
// a recording clipboard.
#include "image/ImageCommands.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../warp/WarpFixture.h"
#include "image/UvTemplate.h"
#include "rm/Device.h"
#include "rm/Mesh.h"
#include "ui/Clipboard.h"
#include "ui/ErrorBox.h"

namespace {

namespace fs = std::filesystem;

// The part of the message both template commands share; each adds its own ending, "Copy again." or
// "Save again."
const std::string kNonSims = "Non-SIMs Mesh Selected (you may have a light selected).\nClick on a Mesh, then ";

// Stands in for the user: the save dialog is a callback that notes its title and preset name and
// returns `answer`, and the clipboard records its calls. The mesh, the skin loader, the scratch
// folder and the captured error boxes come from the base fixture.
class ImageCommands : public warp_test::WarpFixture {
protected:
    image::UvTemplateState uv;  // the settings the template commands are given

    // The callback reads `answer` when it is called, so a test can change the reply between
    // commands without setting `ask` again. An empty answer, which is also the starting value,
    // means the user cancelled.
    void SetUp() override {
        WarpFixture::SetUp();
        ask = [this](const std::string& title, const std::string& preset) -> std::optional<std::string> {
            asked.push_back(title + " | " + preset);
            return answer;
        };
    }

    // A 5 x 3 device whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | (x + y).
    std::shared_ptr<rm::Device> Device() {
        std::shared_ptr<rm::Device> device;
        // A non-fatal check, because googletest's fatal ones can only be used in functions that
        // return void.
        EXPECT_EQ(rm::Device::Create(5, 3, D3DCOLOR_RGB, &device, 1), D3DRM_OK);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                device->Pixels()[y * 5 + x] = 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | std::uint32_t(x + y);
        return device;
    }

    // Gives an empty vector when the file is missing, which the size checks in the tests then
    // catch.
    static std::vector<std::uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    image::AskSaveBitmap ask;
    std::vector<std::string> asked;
    std::optional<std::string> answer;
    ui::RecordingClipboard clipboard;
};

TEST_F(ImageCommands, ScreenshotFileIsTheDevicesPicture) {
    const auto device = Device();
    answer = Path("shot.bmp");
    image::SaveScreenshot(device.get(), ask);
    EXPECT_EQ(asked, (std::vector<std::string>{"Save .bmp Snapshot | "}));
    const auto bytes = Read(Path("shot.bmp"));
    // The headers take 54 bytes and the rows 48, so the file is 102 bytes long.
    ASSERT_EQ(bytes.size(), 54u + 3 * 16) << "three rows of 15 bytes and one of padding";
    QImage img;
    ASSERT_TRUE(img.loadFromData(bytes.data(), int(bytes.size()), "BMP"));
    // Qt and the device both count rows from the top and hold 0xAARRGGBB, so the values compare
    // directly; the device's alpha is FF, which Qt also reports for a 24-bit file.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(img.pixel(x, y), device->Pixels()[y * 5 + x]) << x << "," << y;
    EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(ImageCommands, ScreenshotCancelledOrWithoutDeviceWritesNothingAndAFailedWriteIsReported) {
    const auto device = Device();
    image::SaveScreenshot(device.get(), ask);  // cancelled
    answer = Path("none.bmp");
    // An answer is ready this time, so the missing file shows that the command gave up before it
    // asked.
    image::SaveScreenshot(nullptr, ask);
    EXPECT_EQ(asked.size(), 1u) << "no capture, no dialog";
    EXPECT_FALSE(fs::exists(Path("none.bmp")));
    EXPECT_TRUE(errors.Messages().empty());

    // The folder does not exist, so the write fails after the dialog was answered. That gives one
    // error box naming the path, unlike the two silent cases above.
    answer = Path("gone/shot.bmp");
    image::SaveScreenshot(device.get(), ask);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Captions()[0], ui::kErrorBoxCaption);
    EXPECT_NE(errors.Last().find("gone/shot.bmp"), std::string::npos) << errors.Last();
}

TEST_F(ImageCommands, ScreenshotToTheClipboard) {
    const auto device = Device();
    image::CopyScreenshot(device.get(), &clipboard);
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Open", "Empty", "PutImage 5x3", "Close"}));
    ASSERT_TRUE(clipboard.image);
    // The clipboard takes rows top first with the alpha byte cleared: pixel (1, 2), at index 11,
    // goes from 0xFF010203 to 0x00010203.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(clipboard.image->pixels[std::size_t(i)], device->Pixels()[i] & 0xFFFFFFu);

    clipboard.ClearCalls();
    image::CopyScreenshot(nullptr, &clipboard);
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Open", "Empty", "Close"}))
        << "emptied even when the capture fails";
    EXPECT_FALSE(clipboard.image);

    clipboard.ClearCalls();
    // Puts an old picture in place, so that the last check can tell an untouched clipboard from an
    // emptied one.
    clipboard.image = ui::ClipboardImage{1, 1, {7}};
    clipboard.refuseOpen = true;
    image::CopyScreenshot(device.get(), &clipboard);
    // After a refused open there is neither Empty nor Close: the clipboard was not obtained, so it
    // must not be changed or released.
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Open refused", "Beep"}));
    EXPECT_TRUE(clipboard.image) << "a clipboard that is not opened keeps what it had";
}

// Without a mesh the commands return silently; a mesh without a skin gets an error box. In both
// cases this is decided before the settings, the save dialog or the clipboard are touched.
TEST_F(ImageCommands, UvTemplateCommandsNeedASkin) {
    int dialogs = 0;
    const auto settings = [&](image::UvTemplateState&) { ++dialogs; };
    image::CopyUvTemplate(nullptr, nullptr, uv, settings, &clipboard);
    image::SaveUvTemplate(nullptr, nullptr, uv, settings, ask);
    EXPECT_TRUE(errors.Messages().empty());
    const auto plain = rm::Mesh::Create();
    image::CopyUvTemplate(plain.get(), nullptr, uv, settings, &clipboard);
    image::SaveUvTemplate(plain.get(), nullptr, uv, settings, ask);
    EXPECT_EQ(errors.Messages(), (std::vector<std::string>{kNonSims + "Copy again.", kNonSims + "Save again."}));
    EXPECT_EQ(errors.Captions(), (std::vector<std::string>{ui::kErrorBoxCaption, ui::kErrorBoxCaption}));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(clipboard.Calls().empty());
    EXPECT_TRUE(asked.empty());
}

TEST_F(ImageCommands, CopyRunsTheSettingsOnTheSkinThenHandsTheTemplateToTheClipboard) {
    skin::SkinRecord* skin = LoadText("pairs", warp_test::kPairsSkin);
    ASSERT_TRUE(skin);
    const skin::SkinRecord* previewed = nullptr;
    // The skin is lent to the dialog state for the length of the callback and taken out again
    // afterwards, so no pointer to it stays behind in `uv`. The size and colours set here do stay,
    // and later commands use them.
    image::CopyUvTemplate(Mesh(), skin, uv, [&](image::UvTemplateState& state) {
        previewed = state.dialog.previewSkin;
        state.settings.width = state.settings.height = 64;
        // Colour settings keep red in the low byte, so this is red 3, green 2, blue 1. In the
        // clipboard's order that becomes 0x00030201, and the unswapped value must not appear.
        state.settings.colors.fill = 0x00010203;
    }, &clipboard);
    EXPECT_EQ(previewed, skin);
    EXPECT_EQ(uv.dialog.previewSkin, nullptr);
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Open", "Empty", "PutImage 64x64", "Close"}));
    ASSERT_TRUE(clipboard.image);
    const auto expected = image::MakeUvTemplate(*skin, 64, 64, uv.settings.colors);
    EXPECT_EQ(clipboard.image->pixels, image::UvRgbPixels(*expected));
    const auto& shown = clipboard.image->pixels;
    EXPECT_GT(std::count(shown.begin(), shown.end(), 0x00030201u), 0) << "the fill colour, as 0x00RRGGBB";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0x00010203u), 0);
    EXPECT_FALSE(skin->templateBitmap) << "the clipboard owns it now";

    clipboard.refuseOpen = true;
    // An empty settings callback is accepted, and the template is made with the settings kept from
    // the first copy. It exists before the clipboard is opened, which is why a refusal leaves it
    // with the skin.
    image::CopyUvTemplate(Mesh(), skin, uv, {}, &clipboard);
    EXPECT_TRUE(skin->templateBitmap) << "a clipboard that cannot be opened leaves it with the skin";
}

TEST_F(ImageCommands, SaveWritesTheEightBitTemplateUnderTheRootName) {
    skin::SkinRecord* skin = LoadText("xskin-pairs-PELVIS-BODY", warp_test::kPairsSkin);
    ASSERT_TRUE(skin);
    answer = Path("pairs.bmp");
    const auto at128 = [](image::UvTemplateState& state) { state.settings.width = state.settings.height = 128; };
    image::SaveUvTemplate(Mesh(), skin, uv, at128, ask);
    // The proposed name is the middle part of the skin's name, "pairs" out of
    // "xskin-pairs-PELVIS-BODY", followed by "UVMap".
    EXPECT_EQ(asked, (std::vector<std::string>{"Save UV Texture Mapping Template | pairsUVMap"}));
    const auto bytes = Read(Path("pairs.bmp"));
    // 1078 bytes of headers and palette, then 128 rows of 128 bytes; 128 is a multiple of 4, so no
    // row is padded.
    ASSERT_EQ(bytes.size(), 1078u + 128 * 128);
    EXPECT_EQ(bytes[28], 8);
    // Default colours match here because the callback changes the size and leaves the colours
    // alone.
    const image::UvColors start;
    const auto expected = image::EncodeBmp8(image::UvIndexedImage(*image::MakeUvTemplate(*skin, 128, 128, start), start));
    EXPECT_TRUE(bytes == expected);
    EXPECT_TRUE(skin->templateBitmap) << "kept with the skin until the next template";
    EXPECT_TRUE(errors.Messages().empty());

    // Cancelling still counts as a dialog shown, but reports nothing: the single message checked
    // below belongs to the failed save after it.
    answer.reset();
    image::SaveUvTemplate(Mesh(), skin, uv, {}, ask);
    EXPECT_EQ(asked.size(), 2u);
    answer = Path("gone/pairs.bmp");
    image::SaveUvTemplate(Mesh(), skin, uv, {}, ask);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_NE(errors.Last().find("gone/pairs.bmp"), std::string::npos);
}

}  // namespace
