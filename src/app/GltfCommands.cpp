/*
 * Carries skins between the scene and glTF files. Export collects the character's skins, the
 * chosen skills and the suit's names, has the whole file built in memory and writes it as the last
 * step, so a cancel or a refusal on the way leaves nothing written. Import reads the whole file,
 * writes skin after skin, then the suit, and finally opens what it wrote. Questions and messages
 * go through the callbacks of ShellServices, and remarks gathered along the way are shown together
 * at the end.
 */
#include "app/GltfCommands.h"

#include "app/SkinOpening.h"
#include "doc/SkillLibrary.h"
#include "interop/CharacterGltf.h"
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

// Empty text shows nothing, so callers can pass their collected notes without testing them: an
// export without notes ends silently.
void Tell(const ShellServices& shell, const char* caption, const std::string& text) {
    if (shell.showMessage && !text.empty()) shell.showMessage(caption, text);
}

}  // namespace

void ExportCharacterGltf(Session& s, const ShellServices& shell) {
    rm::Visual* visual = s.workspace.stage.picked.visual;
    doc::SkinDocument* document = s.workspace.SelectedDocument();
    if (!visual || !visual->AsMesh()) {
        ui::ErrorBox("No Mesh Selected - Nothing to Export");
        return;
    }
    if (!document) {
        Tell(shell, kExportCaption, "Only a skin can be exported (you may have a light selected).\nClick on a skin, then Export again.");
        return;
    }
    // The whole character the selected skin is part of, in the order its skins were opened.
    const doc::Character* character = s.workspace.CharacterOf(*document);
    // Must end up with at least one entry, since front() is used below; the character is expected
    // to hold at least one skin.
    std::vector<doc::SkinDocument*> documents;
    if (character)
        for (const auto& d : character->Skins()) documents.push_back(d.get());
    else
        documents.push_back(document);
    const skin::SkinRecord& first = documents.front()->Record();
    if (!shell.askSaveGltfFile) return;
    // Several skins are named by RootName of the first one's path, a lone skin by BaseName of its
    // own. The ".glb" is just the preset; the container is settled later from the path the user
    // returns.
    const std::string preset = documents.size() > 1 ? skin::RootName(first.skinPath) : skin::BaseName(first.skinPath);
    const std::optional<std::string> path = shell.askSaveGltfFile(kExportCaption, preset + ".glb");
    if (!path) return;

    // The skills found for the selected skin as the Animation panel finds them; the user picks.
    const std::string opened = document->Record().skinPath;
    // Stays empty if there is no chooser or no skill was found, and the export then goes on
    // without animations.
    std::vector<doc::SkillListing> chosen;
    if (shell.chooseGltfSkills) {
        const std::vector<std::string> folders = shell.skillFolders ? shell.skillFolders() : std::vector<std::string>{};
        const std::vector<doc::SkillListing> found = doc::ListSkills(doc::SkillFiles(opened, folders), nullptr);
        if (!found.empty()) {
            std::optional<std::vector<doc::SkillListing>> answer = shell.chooseGltfSkills(found);
            // No answer means the question was cancelled and ends the export; an empty answer goes
            // on without skills.
            if (!answer) return;
            chosen = std::move(*answer);
        }
    }
    // The skills are loaded against the same skeleton that is exported. A skin without a character
    // must bring its own, as the pointer is followed untested.
    const skel::Skeleton& skeleton = character ? character->Skeleton() : *first.skeleton;
    std::string notes;
    std::vector<doc::LoadedSkill> skills;
    for (const doc::SkillListing& listing : chosen) {
        doc::SkillLoad loaded = doc::LoadSkill(listing.file, listing.name, opened, skeleton);
        // One skill that cannot be loaded stops the whole export, before the file is built.
        if (!loaded.skill) {
            Tell(shell, kExportCaption, "Nothing was exported: " + loaded.refusal);
            return;
        }
        for (const std::string& n : loaded.notes) notes += n + "\n";
        skills.push_back(std::move(*loaded.skill));
    }
    // Filled after the loop above is done: the pointers lead into skills, and a further push_back
    // could move its elements.
    std::vector<const anim::SkillClip*> clips;
    for (const doc::LoadedSkill& skill : skills) clips.push_back(&skill.clip);

    // A character opened from a character file names its suit and the bone each skin is worn on, so an
    // import can write the suit again.
    const doc::CharacterSource* source = character ? character->Source() : nullptr;
    std::vector<interop::ExportSkin> skins;
    for (doc::SkinDocument* d : documents) {
        const skin::SkinRecord& r = d->Record();
        const character::SuitSkin* worn = character ? character->SuitSkinOf(*d) : nullptr;
        // The texture as it is shown: the skin's own one, not the blank one "Show Texture" may have put on.
        skins.emplace_back(&r, r.texture ? interop::PictureOfTexture(*r.texture) : QImage(), source ? source->suit : "",
                           worn ? worn->boneName : "");
    }
    interop::GltfContainer container = interop::GltfContainer::Binary;
    (void)interop::ContainerOfName(*path, &container);
    // Whether the character is a child is taken from the first skin and applies to the whole file.
    const interop::GltfFile file = interop::ExportCharacterGltf(skins, skeleton, !first.isAdult, container, clips);
    if (!file) {
        Tell(shell, kExportCaption, ui::WithFileLine("Nothing was exported: " + file.error, *path));
        return;
    }
    const skin::SaveOutcome saved = skin::SaveFileAtomically(*path, file.bytes);
    if (!saved) {
        Tell(shell, kExportCaption, saved.error);
        return;
    }
    for (const std::string& n : file.notes) notes += n + "\n";
    Tell(shell, kExportCaption, notes);
}

void ImportGltfSkins(Session& s, const ShellServices& shell) {
    // Both questions are needed, so the command ends before asking the first if the second could
    // not follow.
    if (!shell.askOpenGltfFile || !shell.askSaveSkinFile) return;
    const std::optional<std::string> path = shell.askOpenGltfFile("Import glTF");
    if (!path) return;
    std::vector<unsigned char> bytes;
    // The same limit, 512 * 1,048,576 = 536,870,912 bytes, goes to InputProblem, so the
    // explanation is judged by the bound the read used.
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
    // A refused mesh does not end the import; it becomes a line of the report and the other skins
    // go on.
    for (const interop::MeshRefusal& r : imported.refusals) report += "Mesh " + r.mesh + " is not imported: " + r.reason + "\n";
    std::vector<interop::WrittenSkin> saved;
    for (interop::ImportedSkin& skin : imported.skins) {
        const std::optional<std::string> target =
            shell.askSaveSkinFile("Save the Imported Skin", interop::SafeFileName(skin.record->skinName));
        // Cancelling skips this skin alone, and its notes with it, as they are added just for
        // skins that get written.
        if (!target) continue;
        for (const std::string& n : skin.notes) report += "Mesh " + skin.meshName + ": " + n + "\n";
        // A failed write is kept in saved too; the opening loop below passes over it. The
        // reference is good until the next emplace_back, so it is used within this round.
        const interop::WrittenSkin& written = saved.emplace_back(interop::WriteImportedSkin(skin, *target, imported.childSkeleton));
        for (const std::string& p : written.problems) report += p + "\n";
    }
    // Runs after the loop because the suit is made from all the written skins together.
    if (s.window.saveCmxFiles)
        if (const interop::WrittenSuit suit = interop::WriteImportedSuit(saved); !suit) report += suit.problem + "\n";
    // Opened from the files just written, as Load Skin opens a skin: what the game would refuse shows then.
    for (const interop::WrittenSkin& written : saved)
        if (written) static_cast<void>(OpenSkinFile(s, shell, written.skinPath, written.bitmapPath));
    Tell(shell, kImportCaption, report);
}

}  // namespace app
