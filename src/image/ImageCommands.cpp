/*
 * Carries out the screenshot and UV template commands, from the source pixels to a file or the
 * clipboard. Screenshots read the device's buffer directly; both template commands go through
 * MakeTemplate, which leaves its result on the skin record for TemplateOf to read. Files are
 * packed as a DIB block first and pass through Write, where a failed save is shown to the user.
 * Clipboard commands follow the order open, empty, put, close.
 */
#include "image/ImageCommands.h"

#include <memory>
#include <span>
#include <utility>

#include "image/PictureFile.h"
#include "image/UvTemplate.h"
#include "rm/Device.h"
#include "rm/Mesh.h"
#include "skin/FileNames.h"
#include "ui/Clipboard.h"
#include "ui/ErrorBox.h"

namespace image {
namespace {

void Write(const std::string& path, const DibBlock& block) {
    if (const skin::SaveOutcome saved = WritePictureFile(path, block); !saved)
        ui::MessageBox(kImageMessageCaption, saved.error);
}

// The skin with its template made at the settings the dialog leaves; null when there is none to make.
skin::SkinRecord* MakeTemplate(const rm::Mesh* selected, skin::SkinRecord* skin, UvTemplateState& uv,
                               const RunUvSettings& settings, const char* again) {
    if (!selected) return nullptr;
    if (!skin) {
        ui::MessageBox(kImageMessageCaption,
                       std::string("Non-SIMs Mesh Selected (you may have a light selected).\nClick on a Mesh, then ") +
                           again + " again.");
        return nullptr;
    }
    // The old template goes first, so if none can be made the skin is left without one, not with
    // one drawn at earlier settings.
    skin->templateBitmap.reset();
    // The preview pointer is set just for the dialog's run, so uv does not go on pointing at a
    // skin that may be closed later.
    uv.dialog.previewSkin = skin;
    if (settings) settings(uv);
    uv.dialog.previewSkin = nullptr;
    const UvTemplateSettings& s = uv.settings;
    std::optional<UvRaster> raster = MakeUvTemplate(*skin, s.width, s.height, s.colors);
    if (!raster) return nullptr;
    skin->templateBitmap = std::make_shared<const UvRaster>(std::move(*raster));
    return skin;
}

// Valid only after MakeTemplate has returned this skin: the cast relies on templateBitmap holding
// a UvRaster, and the reference lasts as long as that pointer is kept.
const UvRaster& TemplateOf(const skin::SkinRecord& skin) {
    return *static_cast<const UvRaster*>(skin.templateBitmap.get());
}

}  // namespace

DibBlock CaptureDib(const rm::Device* device) {
    if (!device) return {};
    const int w = device->GetWidth(), h = device->GetHeight();
    return PackDib24(std::span(device->Pixels(), std::size_t(w) * std::size_t(h)), w, h);
}

void SaveScreenshot(const rm::Device* device, const AskSaveBitmap& ask) {
    // Captured before the file dialog is asked for, so the picture is the view as it stood when
    // the command began.
    const DibBlock block = CaptureDib(device);
    if (block.empty() || !ask) return;
    if (const std::optional<std::string> path = ask(kScreenshotTitle, "")) Write(*path, block);
}

void CopyScreenshot(const rm::Device* device, ui::Clipboard* clipboard) {
    if (!clipboard) return;
    if (!clipboard->Open()) {
        clipboard->Beep();
        return;
    }
    clipboard->Empty();
    if (device) {
        const int w = device->GetWidth(), h = device->GetHeight();
        ui::ClipboardImage picture{w, h, {}};
        const std::span<const std::uint32_t> pixels(device->Pixels(), std::size_t(w) * std::size_t(h));
        picture.pixels.reserve(pixels.size());
        // Clears the top byte: 0xFF102030 becomes 0x00102030.
        for (const std::uint32_t p : pixels) picture.pixels.push_back(p & 0x00FFFFFFu);
        clipboard->PutImage(std::move(picture));
    }
    clipboard->Close();
}

void CopyUvTemplate(const rm::Mesh* selected, skin::SkinRecord* record, UvTemplateState& uv,
                    const RunUvSettings& settings, ui::Clipboard* clipboard) {
    skin::SkinRecord* skin = MakeTemplate(selected, record, uv, settings, "Copy");
    // The template is made before the clipboard is touched, so when there is none the clipboard
    // keeps its contents.
    if (!skin || !clipboard || !clipboard->Open()) return;
    clipboard->Empty();
    const UvRaster& raster = TemplateOf(*skin);
    clipboard->PutImage({raster.Width(), raster.Height(), UvRgbPixels(raster)});
    clipboard->Close();
    // Must come last, since raster refers to the bitmap released here.
    skin->templateBitmap.reset();
}

void SaveUvTemplate(const rm::Mesh* selected, skin::SkinRecord* record, UvTemplateState& uv,
                    const RunUvSettings& settings, const AskSaveBitmap& ask) {
    skin::SkinRecord* skin = MakeTemplate(selected, record, uv, settings, "Save");
    if (!skin) return;
    // Unlike the copy, saving leaves the template on the skin, even when the dialog is cancelled.
    const DibBlock block = PackDib(UvIndexedImage(TemplateOf(*skin), uv.settings.colors));
    if (block.empty() || !ask) return;
    if (const std::optional<std::string> path = ask(kUvTemplateTitle, skin::RootName(skin->skinPath) + "UVMap"))
        Write(*path, block);
}

}  // namespace image
