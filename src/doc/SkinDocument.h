#pragma once
// One skin as the user works on it: the file's contents and the view built from them (scene::ShownSkin:
// the record, each bone's warp, the view state, and the mesh shown on the stage), the path it came from (a
// file or an archive's entry "ARCHIVE.far:ENTRY") and its undo history. The modified mark is the history's:
// anywhere but the saved position the skin has unsaved work.
#include <string>
#include <utility>

#include "doc/History.h"
#include "scene/ShownSkin.h"

namespace doc {

class SkinDocument {
public:
    SkinDocument(scene::ShownSkin shown, std::string source);
    SkinDocument(const SkinDocument&) = delete;
    SkinDocument& operator=(const SkinDocument&) = delete;

    [[nodiscard]] scene::ShownSkin& Shown() { return shown_; }
    [[nodiscard]] const scene::ShownSkin& Shown() const { return shown_; }
    [[nodiscard]] skin::SkinRecord& Record() { return shown_.Record(); }
    [[nodiscard]] const skin::SkinRecord& Record() const { return shown_.Record(); }
    [[nodiscard]] const std::string& Source() const { return source_; }
    // Where the skin is read from now (after it was saved elsewhere).
    void SetSource(std::string source) { source_ = std::move(source); }
    [[nodiscard]] History& GetHistory() { return history_; }
    [[nodiscard]] const History& GetHistory() const { return history_; }

    [[nodiscard]] bool Modified() const { return !history_.AtSaved(); }
    // Puts the history's mark on the record (what the title's " *" and the writers read).
    void FollowHistory();

private:
    scene::ShownSkin shown_;
    std::string source_;
    History history_;
};

}  // namespace doc
