/*
 * Turns a character file into a character of the workspace: read the file, settle the suit, settle
 * the tone, wear the suit, then adopt the skins one by one. A refusal or a cancelled choice
 * returns before the workspace is touched. The first skin adopted brings the character into being
 * and later ones join it, so its source and the selection are set only after the loop.
 */
#include "doc/CharacterOpening.h"

#include <memory>

#include "character/Assembly.h"
#include "character/CharacterIo.h"
#include "character/SkeletonFiles.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"

namespace doc {
namespace {

// The file's first skeleton when the skins can stand on it; else the built-in adult one.
character::Stance StanceOf(const character::CharacterFile& file) {
    if (file.skeletons.empty()) return {};
    auto skeleton = std::make_shared<skel::Skeleton>();
    std::string problem;
    if (!character::ToStandardSkeleton(file.skeletons.front(), *skeleton, problem)) return {};
    return {std::move(skeleton), true};
}

}  // namespace

OpenedCharacter OpenCharacterFile(Workspace& workspace, const std::string& path, const std::string& suitName,
                                  std::optional<character::Tone> tone, const std::vector<std::string>& searchFolders,
                                  const SuitChooser& chooseSuit) {
    OpenedCharacter opened;
    character::ParsedCharacter parsed = character::ReadCharacterFile(path);
    if (!parsed.character) {
        opened.error = parsed.refusal;
        return opened;
    }
    const character::CharacterFile& file = *parsed.character;
    if (file.suits.empty()) {
        opened.error = path + ": the character file holds no suit";
        return opened;
    }
    std::string wanted = suitName;
    // The chooser is asked only when no name was given and there is a real choice. If it returns
    // an empty name, wanted stays empty and the first suit is taken below.
    if (wanted.empty() && file.suits.size() > 1 && chooseSuit) {
        const std::optional<std::string> chosen = chooseSuit(file.suits);
        if (!chosen) {
            opened.cancelled = true;
            return opened;
        }
        wanted = *chosen;
    }
    const character::Suit* suit = wanted.empty() ? &file.suits.front() : character::FindSuit(file, wanted);
    if (!suit) {
        opened.error = path + ": no suit is named " + wanted;
        return opened;
    }
    opened.suit = suit->name;
    character::FileFinder finder(character::FolderOf(path), searchFolders);
    opened.tones = character::TonesOnDisk(*suit, finder);
    // A tone the caller gave is kept even when no texture for it is on disk. After this line tone
    // holds a value, so the *tone uses below are valid.
    if (!tone) tone = opened.tones.empty() ? character::Tone::Light : opened.tones.front();
    std::vector<character::WornSkin> worn = character::WearSuit(*suit, finder, StanceOf(file), *tone);
    opened.missing = character::MissingParts(worn);
    SkinDocument* first = nullptr;
    for (character::WornSkin& w : worn) {
        if (!w.record) continue;
        scene::ShownSkin shown;
        // The record is moved out of worn here, and a skin the scene does not accept is dropped
        // without ending the loop.
        if (scene::AddSkinRecord(workspace.stage, std::move(w.record), w.texture.path, &shown) != scene::kSkinLoaded) continue;
        // opened.character is still null for the first skin; the next line fetches the character
        // made for it, and later skins are adopted into that one.
        SkinDocument& document = workspace.Adopt(std::move(shown), w.skinFile.path, opened.character, w.suitSkin);
        if (!opened.character) opened.character = workspace.CharacterOf(document);
        if (!first) first = &document;
    }
    // Past this check at least one skin was adopted, so both first and opened.character can be
    // dereferenced.
    if (!first) {
        opened.error = path + ": no skin of suit " + suit->name + " could be worn";
        return opened;
    }
    opened.character->SetSource({path, file, parsed.form, std::move(parsed.spelling), suit->name, searchFolders,
                                 opened.tones, *tone});
    scene::SelectObject(workspace.stage, &first->Shown().Mesh(), &first->Shown().Frame());
    return opened;
}

}  // namespace doc
