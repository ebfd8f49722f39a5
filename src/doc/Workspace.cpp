/*
 * Keeps the open skins as documents grouped by character, and finds the way back from a skin on
 * the stage to its document. Opening reads a file into a ShownSkin and passes it to Adopt; closing
 * takes the document out again and drops a character left without skins. The selection is not
 * stored here but read from the stage at each call. None of the other functions here calls Changed
 * itself.
 */
#include "doc/Workspace.h"

#include <algorithm>
#include <utility>

#include "character/SkinTexture.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"

namespace doc {

Workspace::~Workspace() {
    // The skins leave the scene while the stage that lists them is still here.
    CloseAll();
}

SkinDocument* Workspace::OpenSkin(const std::string& path, const std::string& bitmap) {
    scene::ShownSkin shown;
    if (scene::ReadSkin(stage, path, bitmap, &shown) != scene::kSkinLoaded) return nullptr;
    return &Adopt(std::move(shown), path);
}

SkinDocument* Workspace::OpenSkinWithItsTexture(const std::string& path, const std::vector<std::string>& searchFolders,
                                                character::TextureSearch* search) {
    scene::ShownSkin shown;
    // A callback, because the texture's name is known only once the record has been read. It also
    // fills *search, so the caller can see the outcome of the search even when the skin then fails
    // to load; search must not be null.
    const skin::TextureChoice find = [&](const skin::SkinRecord& record) {
        *search = character::FindSkinTexture(path, record.textureName, searchFolders);
        return search->found.path;
    };
    if (scene::ReadSkin(stage, path, find, &shown) != scene::kSkinLoaded) return nullptr;
    return &Adopt(std::move(shown), path);
}

SkinDocument& Workspace::Adopt(scene::ShownSkin shown, std::string source, Character* character,
                               std::optional<character::SuitSkin> suitSkin) {
    if (!character) {
        // A new character takes the skeleton of its first skin, or the adult one when there is no
        // skin to ask.
        const skel::Skeleton& skeleton = shown ? *shown.Record().skeleton : skel::AdultSkeleton;
        characters_.push_back(std::make_unique<Character>(skeleton));
        character = characters_.back().get();
    }
    // The document is allocated on its own, so pointers and references to it stay good when the
    // lists around it grow.
    return character->Add(std::make_unique<SkinDocument>(std::move(shown), std::move(source)), std::move(suitSkin));
}

void Workspace::Close(SkinDocument& document) {
    // Looked up before the removal, while the character still holds the document; a document
    // without a character is left alone.
    Character* character = CharacterOf(document);
    if (!character) return;
    character->Remove(document);
    if (character->Skins().empty())
        characters_.erase(std::find_if(characters_.begin(), characters_.end(),
                                       [&](const auto& c) { return c.get() == character; }));
}

std::vector<SkinDocument*> Workspace::Documents() const {
    std::vector<SkinDocument*> out;
    for (const auto& character : characters_)
        for (const auto& skin : character->Skins()) out.push_back(skin.get());
    return out;
}

std::vector<SkinDocument*> Workspace::ModifiedDocuments() const {
    std::vector<SkinDocument*> out = Documents();
    out.erase(std::remove_if(out.begin(), out.end(), [](const SkinDocument* d) { return !d->Modified(); }), out.end());
    return out;
}

Character* Workspace::CharacterOf(const SkinDocument& document) const {
    for (const auto& character : characters_)
        if (character->Holds(document)) return character.get();
    return nullptr;
}

// Matches by address, so shown must point to the very object inside a document; an equal copy is
// not found.
SkinDocument* Workspace::DocumentOf(const scene::ShownSkin* shown) const {
    if (!shown) return nullptr;
    for (const auto& character : characters_)
        for (const auto& skin : character->Skins())
            if (&skin->Shown() == shown) return skin.get();
    return nullptr;
}

SkinDocument* Workspace::SelectedDocument() const { return DocumentOf(scene::PickedSkin(stage)); }

Selection Workspace::Selected() const {
    Selection s;
    s.document = SelectedDocument();
    // Without a selected document the bone keeps its default, while the light is read either way.
    if (s.document) s.bone = s.document->Record().selection;
    s.light = stage.picked.light;
    return s;
}

void Workspace::Changed(Change what, const SkinDocument* document) const {
    if (listener_) listener_(what, document);
}

}  // namespace doc
