#pragma once
// Choosing a bone by pointing at the skin: the bone whose vertices hold the picked triangle (most of its
// three corners; on a tie, its first corner's).
#include <cstdint>
#include <optional>

#include "scene/Stage.h"

namespace rm {
class Viewport;
}
namespace skin {
struct SkinRecord;
}

namespace scene {

// The bone (its index in the record) that holds most corners of the face; none for a face outside the
// record or on vertices no bone holds.
[[nodiscard]] std::optional<std::uint32_t> BoneOfFace(const skin::SkinRecord& record, std::uint32_t face);

// The bone under (x, y) becomes the hovered bone of the skin it belongs to (Alt held: what a click would
// choose), no other skin's; nothing picked, no skin's. The selection stays as it is. True when a skin's
// hover changed (its colours then uploaded).
bool HoverBoneAt(Stage& stage, const rm::Viewport& viewport, int x, int y);
// No bone hovered on any skin; true when one was.
bool ClearBoneHover(Stage& stage);

// Picks at (x, y) as a click does; when that picks a skin, also the bone under the pointer, which is
// given back (none: a light, a skin's face without a bone, or empty space).
std::optional<std::uint32_t> PickBoneAt(Stage& stage, const rm::Viewport& viewport, int x, int y);

}  // namespace scene
