#pragma once
// Everything one front end works on: the scene stage (root, scene record, windows, picked object, the skins
// shown), the characters with their skin documents, the axis locks of the warp steps, and one change
// notice. The shell, the tool and each test own one and pass it down; nothing reads it through a global.
// Not copyable or movable: the stage's skins point into it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/SkinTexture.h"
#include "doc/Character.h"
#include "doc/SkinDocument.h"
#include "scene/Stage.h"
#include "warp/EditCommands.h"

namespace rm {
class Light;
}

namespace doc {

// What the user has chosen: a skin document and its chosen bone (the record's selection: a bone, then
// "All", then "None"), or a light, or nothing.
struct Selection {
    SkinDocument* document = nullptr;
    std::uint32_t bone = 0;
    rm::Light* light = nullptr;
};

class Workspace {
public:
    Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace();

    // Opens a skin file or an archive's entry as a new character of one skin, on the standard skeleton
    // the skin was read for; the document, or null once the reason was shown (the scene as it was).
    SkinDocument* OpenSkin(const std::string& path, const std::string& bitmap);
    // As OpenSkin, with the texture that goes with the skin (character::FindSkinTexture on searchFolders);
    // what was looked for, and what found, in *search.
    SkinDocument* OpenSkinWithItsTexture(const std::string& path, const std::vector<std::string>& searchFolders,
                                         character::TextureSearch* search);
    // A skin already on the stage becomes a document of character (null: a character of its own), wearing
    // suitSkin of the character's suit when it was opened from a character file.
    SkinDocument& Adopt(scene::ShownSkin shown, std::string source, Character* character = nullptr,
                        std::optional<character::SuitSkin> suitSkin = std::nullopt);
    // Lets the document go: its skin leaves the scene, and its character when it held no other.
    void Close(SkinDocument& document);
    // Lets every document go (the shell's shutdown).
    void CloseAll() { characters_.clear(); }
    // Every document and its modified ones, in opening order.
    [[nodiscard]] std::vector<SkinDocument*> Documents() const;
    [[nodiscard]] std::vector<SkinDocument*> ModifiedDocuments() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Character>>& Characters() const { return characters_; }
    [[nodiscard]] Character* CharacterOf(const SkinDocument& document) const;
    [[nodiscard]] SkinDocument* DocumentOf(const scene::ShownSkin* shown) const;
    // The picked skin's document, or null.
    [[nodiscard]] SkinDocument* SelectedDocument() const;
    [[nodiscard]] Selection Selected() const;

    // What a change notice is about: anything the view, the title or the panes show, or only the history
    // of one document (a warp step, which shows its own read-out and title).
    enum class Change { Shown, History };
    using ChangeListener = std::function<void(Change what, const SkinDocument* document)>;
    // Something changed (for Change::History: document's history); the listener (the shell's refresh) runs.
    void Changed(Change what = Change::Shown, const SkinDocument* document = nullptr) const;
    void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

    scene::Stage stage;
    warp::AxisLocks locks;

private:
    std::vector<std::unique_ptr<Character>> characters_;
    ChangeListener listener_;
};

}  // namespace doc
