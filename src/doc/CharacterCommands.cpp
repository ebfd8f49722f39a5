/*
 * Switches a character to another tone and writes it back to disk, both working from the
 * CharacterSource set when it was opened. The switch finds a texture for each skin, replaces it on
 * the stage and then in the skin's history. The save goes through the character file and the
 * modified skins, gathering errors instead of stopping at one. Both pass over skins that are not
 * shown.
 */
#include "doc/CharacterCommands.h"

#include <memory>

#include "archive/ArchiveMember.h"
#include "character/Assembly.h"
#include "character/FileFinder.h"
#include "doc/Commands.h"
#include "scene/SkinTextures.h"
#include "skin/FileNames.h"
#include "skin/SknWriter.h"

namespace doc {

std::vector<std::string> ShowInTone(Workspace& workspace, Character& character, character::Tone tone) {
    std::vector<std::string> without;
    CharacterSource* source = character.Source();
    if (!source) return without;
    const character::Suit* suit = character::FindSuit(source->file, source->suit);
    // The list is empty here as it is after a full switch, so an empty result alone does not tell
    // the caller that the tone changed.
    if (!suit) return without;
    character::FileFinder finder(character::FolderOf(source->path), source->searchFolders);
    bool switched = false;
    for (const auto& skin : character.Skins()) {
        const character::SuitSkin* worn = character.SuitSkinOf(*skin);
        if (!worn || !skin->Shown()) continue;
        skin::SkinRecord& record = skin->Record();
        const character::FoundFile texture = character::FindWornTexture(*suit, *worn, &record, tone, finder);
        if (!texture) {
            without.push_back(worn->meshName);
            continue;
        }
        // Held before the replacement, because afterwards record.texture is the new one and the
        // history needs both, the old to look for and the new to put in its place.
        const std::shared_ptr<rm::Texture> was = record.texture;
        scene::ReplaceSkinTexture(workspace.stage, &skin->Shown().Mesh(), texture.path);
        skin->GetHistory().ReplaceTexture(was, {record.texturePath, record.texture});
        switched = true;
    }
    if (switched) source->tone = tone;
    workspace.Changed();
    return without;
}

std::string SkinSaveTarget(const SkinDocument& skin) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(skin.Source());
    if (!member) return skin.Source();
    // The two are joined with no separator between them: entry body.skn of mods/skins.far gives
    // mods/body.skn.
    return skin::DirectoryPart(member->archive) + member->entry;
}

CharacterSaveOutcome SaveCharacter(Workspace& workspace, Character& character) {
    CharacterSaveOutcome outcome;
    const CharacterSource* source = character.Source();
    if (!source) {
        outcome.errors.push_back("The character was not opened from a character file.");
        return outcome;
    }
    if (!archive::MemberOf(source->path)) {
        const bool text = source->form == character::CharacterForm::Text;
        const skin::SaveOutcome saved =
            character::SaveCharacterFile(source->path, source->file, source->form, text ? &source->spelling : nullptr);
        if (saved)
            outcome.written.push_back(source->path);
        else
            outcome.errors.push_back(saved.error);
    }
    for (const auto& skin : character.Skins()) {
        if (!skin->Modified() || !skin->Shown()) continue;
        const std::string target = SkinSaveTarget(*skin);
        const skin::SkinSaveOutcome saved = skin::SaveSkin(
            skin->Record(), target, false, skin::SkinFileFormatOf(target).value_or(skin::SkinFileFormat::Text));
        if (!saved) {
            outcome.errors.push_back(saved.error);
            continue;
        }
        // From here on the skin's source is the file just written, so a skin read from an archive
        // is next saved straight to its loose file. A failed save skips this and MarkSaved.
        skin->SetSource(saved.path);
        MarkSaved(workspace, *skin);
        outcome.written.push_back(saved.path);
    }
    return outcome;
}

}  // namespace doc
