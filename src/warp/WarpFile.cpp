/*
 * Moves warp values between the selected skin's record and a file, reporting each failure in a box
 * and returning nothing. Both commands check in the same order: something selected and a name
 * given, then a skin behind the selection, then the file itself. Parsing and writing are left to
 * the skin functions.
 */
#include "warp/WarpFile.h"

#include "rm/Mesh.h"
#include "scene/ShownSkin.h"
#include "skin/FileNames.h"
#include "skin/SaveFile.h"
#include "skin/WarpValues.h"
#include "ui/ErrorBox.h"
#include "warp/EditCommands.h"

namespace warp {

void SaveWarpFile(const rm::Mesh* selected, const scene::ShownSkin* skin, const std::string& fileName) {
    // selected is only tested for null, to tell an empty selection from one that is no skin.
    if (!selected || fileName.empty()) {
        ui::ErrorBox("No file name: %s", fileName.c_str());
        return;
    }
    const skin::SkinRecord* record = skin ? &skin->Record() : nullptr;
    if (!record) {
        ui::MessageBox(kWarpMessageCaption, kCantSaveWarpText);
        return;
    }
    const std::string path = skin::AddDefaultExtension(fileName, ".wrp");
    // The whole text is made before the file is touched, so a refusal leaves an existing file as
    // it was.
    const skin::WarpText text = skin::WarpFileText(*record);
    if (!text) {
        ui::MessageBox(kWarpMessageCaption, "Can't Save Warp File: " + path + "\n" + text.refusal);
        return;
    }
    const skin::SaveOutcome saved = skin::SaveFileAtomically(path, text.text);
    if (!saved) ui::MessageBox(kWarpMessageCaption, "Can't Save Warp File: " + path + "\n" + saved.error);
}

void LoadWarpFile(const rm::Mesh* selected, scene::ShownSkin* skin, const std::string& fileName) {
    if (!selected || fileName.empty()) {
        ui::ErrorBox("No file name: %s", fileName.c_str());
        return;
    }
    skin::SkinRecord* record = skin ? &skin->Record() : nullptr;
    if (!record) {
        ui::MessageBox(kWarpMessageCaption, kCantApplyWarpText);
        return;
    }
    const skin::WarpFileApplied applied = skin::ApplyWarpFile(*record, fileName);
    if (!applied.opened) {
        const ui::ErrorSubject about(fileName);
        ui::ErrorBox("Can't Open File: %s", fileName.c_str());
        return;
    }
    // A failed upload has been shown; the values stand in the record all the same.
    static_cast<void>(PlaceAndUpload(skin->Mesh(), *record));
    // Reported last, when the skin has already been placed with the values applied before the
    // stop.
    if (!applied.stop.empty())
        ui::MessageBox(kWarpMessageCaption, "The warp file " + fileName + " stops short, at " + applied.stop +
                                                ".\nThe values before that point were applied.");
}

}  // namespace warp
