#pragma once
// Opening a skin file (a text skin or a binary mesh, told apart by content) as a new skin in the scene: its
// frame and mesh under the stage's scene, the record read and placed on its skeleton, its group and
// textures, the shown skin handed to the caller, the skin selected and its bones in the bone selector.
#include <memory>
#include <string>
#include <string_view>

#include "skin/SkinRecord.h"
#include "skin/TextureChoice.h"
#include "scene/ShownSkin.h"
#include "scene/Stage.h"
#include "ui/BoneSelector.h"

namespace scene {

inline constexpr int kSkinLoaded = 0;
inline constexpr int kSkinRefused = -1;

// kSkinLoaded, or kSkinRefused once the reason has been shown through ui::ErrorBox. bitmapPath is the own
// texture (empty: none; one that does not load is no failure, the skin shows the blank texture). After a
// refusal the scene, the selection and the bone selector are as they were. After a load the new skin is
// the selection, at the scene's origin, and the bone selector (when there is one) lists its bones in file
// order, then "All" (selected), then "None". Skins loaded before stay. The new skin goes to *out (empty
// before), whose holder owns it from then on; it stays in the scene as long as *out holds it.
// skinPath and bitmapPath may name an archive's entry, "ARCHIVE.far:ENTRY"; an entry that cannot be read is
// refused with "Failed to open Skin File" and the archive's reason. The boxes shown are about skinPath
// (ui::ErrorSubject).
[[nodiscard]] int ReadSkin(Stage& stage, const std::string& skinPath, const std::string& bitmapPath, ShownSkin* out);
// As ReadSkin, the own texture chosen for the record read.
[[nodiscard]] int ReadSkin(Stage& stage, const std::string& skinPath, const skin::TextureChoice& texture, ShownSkin* out);

// As ReadSkin, over the bytes of a skin file already in memory; skinPath is only stored and shown.
[[nodiscard]] int ReadSkinBytes(Stage& stage, std::string_view bytes, const std::string& skinPath,
                                const std::string& bitmapPath, ShownSkin* out);

// As ReadSkin, for a record read already (a character's skin, worn on its skeleton): its vertices are
// placed again as it stands, then it joins the scene as a new skin, handed to *out.
[[nodiscard]] int AddSkinRecord(Stage& stage, std::unique_ptr<skin::SkinRecord> record, const std::string& bitmapPath,
                                ShownSkin* out);

// Refills the bone selector, when there is one, with the record's bone names, "All" and "None", and makes
// the record's selection the current entry.
void ListSkinBones(ui::BoneSelector* selector, const skin::SkinRecord& record);

}  // namespace scene
