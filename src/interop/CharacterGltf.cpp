/*
 * Converts each skill clip to an animation on the skeleton, exports these with the skins as one
 * glTF file, and adds notes about displaced blended vertices.
 */
#include "interop/CharacterGltf.h"

#include <string>
#include <vector>

#include "interop/SkillAnimation.h"

namespace interop {

GltfFile ExportCharacterGltf(std::span<const ExportSkin> skins, const skel::Skeleton& skeleton, bool childSkeleton,
                             GltfContainer container, std::span<const anim::SkillClip* const> skills) {
    std::vector<ExportAnimation> animations;
    // Clips are dereferenced unchecked, so the span must hold no null pointers.
    for (const anim::SkillClip* clip : skills)
        animations.push_back(AnimationOfSkill(*clip, skeleton, anim::SkillFrameCount(*clip)));
    GltfFile file = ExportGltf(skins, skeleton, childSkeleton, container, animations);
    // A failed export goes back as it is, without notes.
    if (!file) return file;
    // The counts pair with skins by position; the shorter list ends the loop.
    for (std::size_t k = 0; k < skins.size() && k < file.blendsApart.size(); ++k)
        if (file.blendsApart[k] > 0)
            file.notes.push_back(skins[k].record->skinName + ": " + std::to_string(file.blendsApart[k]) + " of " +
                                 std::to_string(skins[k].record->blendCount) +
                                 " blended vertices lie apart from the vertex they pull: other programs show them at "
                                 "that vertex, and the file keeps their own positions for the way back");
    return file;
}

}  // namespace interop
