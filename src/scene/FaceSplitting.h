#pragma once
// "&Split Faces" on the selected skin: the chosen bone (and, while linking is on, its counterpart), or
// every bone under "All", is split on a copy of the skin (skin::SplitChosenFaces), and the copy, as a new
// skin in a frame of its own, takes the selected skin's place in the scene with its warps, bone choice,
// render quality and textures. Progress lines go to status pane 0 from time to time.
#include <cstdint>

#include "rm/Mesh.h"
#include "skin/FaceSplit.h"
#include "scene/ShownSkin.h"
#include "scene/Stage.h"
#include "ui/StatusBar.h"
#include "ui/WorkProgress.h"

namespace scene {

// Pane 0 shows a stage's progress at its start and at every this many items.
inline constexpr std::uint32_t kSplitProgressStride = 256;

// What shows the split's progress in pane 0 of bar; empty without a status bar.
[[nodiscard]] skin::SplitProgress StatusPaneProgress(ui::StatusBar* bar);

// The command on skin (null, or a skin of skin::kSplitVertexLimit vertices or more: nothing happens,
// silently). "None" chosen shows skin::kNothingChosenText; a skin whose numbers do not hold together is
// refused with the reason; the messages of CreateSkinFrame, CloneSkinRecord ("Failed to clone Skin
// structure (low memory)") and AddSkinGroup. After any failure the scene and the selection are as they
// were: a frame already made is taken out of the scene again. On success skin holds the split copy, in a
// frame of its own where the old one was (position only), selected when the old one was, unmodified; the
// old record and view are gone. The selection refresh is the caller's. work (may be null) watches the
// split; when it asks to stop, the scene and the selection are as they were, without a message.
void SplitFaces(Stage& stage, ShownSkin* skin, ui::WorkProgress* work = nullptr);

// A skin made from a copy of record (faces, vertices, warps, the same textures) takes skin's place as the
// split copy does; false after a failure has been shown (the scene and the selection as they were).
[[nodiscard]] bool ReplaceSkin(Stage& stage, ShownSkin& skin, const skin::SkinRecord& record);

// Makes the next SplitFaces fail at that step as if memory ran out, so its failure paths can be tried.
enum class SplitFault { None, Clone, Split };
void FailNextSplitForTesting(SplitFault fault);

}  // namespace scene
