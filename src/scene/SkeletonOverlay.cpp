/*
 * Turns each shown skin into lines and dots in world space. AddSkin first places a joint for each
 * standard bone the skin holds, then links the joints by walking up the skeleton's parent rows,
 * and last adds the dots. The work is done by skeleton row and not by the skin's own bone order,
 * so boneOfRow leads back to the skin's bone when the chosen one is coloured.
 */
#include "scene/SkeletonOverlay.h"

#include <array>
#include <optional>

#include "rm/Frame.h"
#include "scene/ShownSkin.h"
#include "skeleton/BoneTransforms.h"
#include "skin/VertexSkinning.h"

namespace scene {
namespace {

constexpr int kJointRadius = 3;
constexpr int kChosenJointRadius = 4;

void AddSkin(const ShownSkin& shown, bool selected, rm::Overlay& out) {
    const skin::SkinRecord& r = shown.Record();
    const skel::Skeleton& skeleton = r.skeleton ? *r.skeleton : skel::AdultSkeleton;
    // A null pose stands for a skin outside pose mode.
    const skel::PoseTriple* pose = r.poseMode == 1 ? r.poseRotations.data() : nullptr;
    const bool translations = skin::SkinUsesTranslations(r);
    const math::Matrix4 world = shown.Frame().GetWorldTransform();
    // By standard bone: where the skin's bone of that row has its joint, and which of the skin's bones it is.
    std::array<std::optional<rm::Vector3>, skel::kStandardBoneCount> joints{};
    // An entry means something only where joints has a value; the others stay 0, which is also a
    // real bone index.
    std::array<std::uint32_t, skel::kStandardBoneCount> boneOfRow{};
    // The smaller of the count and the array's size, so a count that is too large never reads past
    // bones.
    const std::uint32_t bones = std::min<std::uint32_t>(r.boneCount, static_cast<std::uint32_t>(r.bones.size()));
    for (std::uint32_t k = 0; k < bones; ++k) {
        const std::uint32_t row = r.bones[k].boneIndex;
        // Rows outside the standard skeleton are passed over, and of two bones naming the same row
        // the first one wins.
        if (row >= static_cast<std::uint32_t>(skel::kStandardBoneCount) || joints[row]) continue;
        math::Matrix4 placed;
        skel::BoneWorldMatrix(skeleton, static_cast<int>(row), pose, translations, placed);
        rm::Vector3 joint{0, 0, 0};
        placed.transformPoint(joint);
        joints[row] = math::TransformPoint(joint, world);
        boneOfRow[row] = k;
    }
    // A selection at or past the bone count, such as the "All" entry that follows the names, marks
    // no joint.
    const auto chosen = [&](std::size_t row) { return selected && r.selection < bones && boneOfRow[row] == r.selection; };
    for (std::size_t row = 0; row < joints.size(); ++row) {
        if (!joints[row]) continue;
        // The nearest ancestor the skin holds; parents come before their children.
        std::int32_t up = skeleton[row].parent;
        while (up >= 0 && !joints[static_cast<std::size_t>(up)]) up = skeleton[static_cast<std::size_t>(up)].parent;
        // No held ancestor, so this joint gets a dot but no line.
        if (up < 0) continue;
        const auto parent = static_cast<std::size_t>(up);
        // Coloured by the upper end: the chosen bone's lines down to its children stand out, the
        // line up to its own ancestor does not.
        out.lines.push_back({*joints[parent], *joints[row], chosen(parent) ? kSkeletonChosenColor : kSkeletonLineColor});
    }
    for (std::size_t row = 0; row < joints.size(); ++row) {
        if (!joints[row]) continue;
        const bool isChosen = chosen(row);
        out.dots.push_back({*joints[row], isChosen ? kSkeletonChosenColor : kSkeletonJointColor,
                            isChosen ? kChosenJointRadius : kJointRadius});
    }
}

}  // namespace

rm::Overlay SkeletonOverlay(const Stage& stage, bool inFront) {
    rm::Overlay overlay;
    overlay.depthTested = !inFront;
    const ShownSkin* picked = PickedSkin(stage);
    for (const ShownSkin* shown : stage.skins)
        if (shown && *shown) AddSkin(*shown, shown == picked, overlay);
    return overlay;
}

}  // namespace scene
