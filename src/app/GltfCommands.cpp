#include "app/GltfCommands.h"

#include "app/SkinOpening.h"

#include "interop/GltfExport.h"
#include "interop/GltfImport.h"
#include "interop/GltfTexture.h"
#include "interop/ImportWrite.h"
#include "rm/Visual.h"
#include "scene/ArchiveInput.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "skin/FileNames.h"
#include "skin/InputFile.h"
#include "skin/SaveFile.h"
#include "ui/ErrorBox.h"

namespace app {
namespace {

constexpr const char* kExportCaption = "Export glTF";
constexpr const char* kImportCaption = "Import glTF";
// A glTF file is far larger than a skin; this only bounds what is read into memory.
constexpr std::uintmax_t kMaxGltfBytes = std::uintmax_t(512) << 20;

void Tell(const ShellServices& shell, const char* caption, const std::string& text) {
    if (shell.showMessage && !text.empty()) shell.showMessage(caption, text);
}

}  // namespace

void ExportSelectedSkinGltf(Session& s, const ShellServices& shell) {
    rm::Visual* visual = s.workspace.stage.picked.visual;
    doc::SkinDocument* document = s.workspace.SelectedDocument();
    skin::SkinRecord* record = document ? &document->Record() : nullptr;
    if (!visual || !visual->AsMesh()) {
        ui::ErrorBox("No Mesh Selected - Nothing to Export");
        return;
    }
    if (!record) {
        Tell(shell, kExportCaption, "Only a skin can be exported (you may have a light selected).\nClick on a skin, then Export again.");
        return;
    }
    if (!shell.askSaveGltfFile) return;
    const std::optional<std::string> path = shell.askSaveGltfFile("Export glTF", skin::BaseName(record->skinPath) + ".glb");
    if (!path) return;
    interop::GltfContainer container = interop::GltfContainer::Binary;
    (void)interop::ContainerOfName(*path, &container);
    // The texture as it is shown: the skin's own one, not the blank one "Show Texture" may have put on.
    const QImage picture = record->texture ? interop::PictureOfTexture(*record->texture) : QImage();
    const interop::ExportSkin skins[] = {{record, picture}};
    const interop::GltfFile file = interop::ExportGltf(skins, *record->skeleton, !record->isAdult, container);
    if (!file) {
        Tell(shell, kExportCaption, ui::WithFileLine("The skin was not exported: " + file.error, *path));
        return;
    }
    const skin::SaveOutcome saved = skin::SaveFileAtomically(*path, file.bytes);
    if (!saved) {
        Tell(shell, kExportCaption, saved.error);
        return;
    }
    std::string notes;
    for (const std::string& n : file.notes) notes += n + "\n";
    if (!file.blendsApart.empty() && file.blendsApart[0] > 0)
        notes += std::to_string(file.blendsApart[0]) + " of " + std::to_string(record->blendCount) +
                 " blended vertices lie apart from the vertex they pull: other programs show them at that vertex, "
                 "and the file keeps their own positions for the way back.\n";
    Tell(shell, kExportCaption, notes);
}

void ImportGltfSkins(Session& s, const ShellServices& shell) {
    if (!shell.askOpenGltfFile || !shell.askSaveSkinFile) return;
    const std::optional<std::string> path = shell.askOpenGltfFile("Import glTF");
    if (!path) return;
    std::vector<unsigned char> bytes;
    if (rm::Failed(skin::ReadInputFile(*path, kMaxGltfBytes, &bytes))) {
        Tell(shell, kImportCaption, "Cannot read " + *path + ": " + scene::InputProblem(*path, kMaxGltfBytes));
        return;
    }
    interop::GltfImport imported = interop::ImportGltf(bytes, *path);
    if (!imported) {
        Tell(shell, kImportCaption, *path + ": " + imported.error);
        return;
    }
    std::string report;
    for (const interop::MeshRefusal& r : imported.refusals) report += "Mesh " + r.mesh + " is not imported: " + r.reason + "\n";
    std::vector<interop::WrittenSkin> saved;
    for (interop::ImportedSkin& skin : imported.skins) {
        const std::optional<std::string> target =
            shell.askSaveSkinFile("Save the Imported Skin", interop::SafeFileName(skin.record->skinName));
        if (!target) continue;
        for (const std::string& n : skin.notes) report += "Mesh " + skin.meshName + ": " + n + "\n";
        const interop::WrittenSkin& written = saved.emplace_back(interop::WriteImportedSkin(skin, *target, imported.childSkeleton));
        for (const std::string& p : written.problems) report += p + "\n";
    }
    if (s.window.saveCmxFiles)
        if (const interop::WrittenSuit suit = interop::WriteImportedSuit(saved); !suit) report += suit.problem + "\n";
    // Opened from the files just written, as Load Skin opens a skin: what the game would refuse shows then.
    for (const interop::WrittenSkin& written : saved)
        if (written) static_cast<void>(OpenSkinFile(s, shell, written.skinPath, written.bitmapPath));
    Tell(shell, kImportCaption, report);
}

}  // namespace app
