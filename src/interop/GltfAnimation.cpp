/*
 * Turns each skill's frames into glTF key frames. For every bone the skill moves, the frames pass
 * through LocalJoint, gather as floats and go into the buffer as sampler outputs, all reading one
 * shared accessor of key times. Channels name their node by skeleton row, so the joints must be
 * the first nodes of the model, in row order.
 */
#include "interop/GltfAnimation.h"

namespace interop {

void AddAnimations(tinygltf::Model& model, GltfBuilder& builder, const skel::Skeleton& skeleton, double lift,
                   const std::vector<ExportAnimation>& animations) {
    for (const ExportAnimation& a : animations) {
        // Without frames there would be no key times for a sampler to read.
        if (a.frames.empty()) continue;
        std::vector<float> times;
        for (std::size_t f = 0; f < a.frames.size(); ++f) times.push_back(static_cast<float>(double(f) / kFramesPerSecond));
        // Written once per animation and shared by its samplers; glTF requires bounds on key
        // times. Frame 45 stands at 1.5 seconds.
        const int input = builder.AddFloats(times, 1, 0, true);
        tinygltf::Animation animation;
        animation.name = a.name;
        for (std::size_t k = 0; k < skeleton.size(); ++k) {
            // A bone with no channel keeps the rest place its node has.
            if (!a.translates[k] && !a.rotates[k]) continue;
            std::vector<float> rotations, translations;
            Quatd previous{0, 0, 0, 1};
            for (std::size_t f = 0; f < a.frames.size(); ++f) {
                const BonePlace& p = a.frames[f][k];
                // Only a row without a parent is passed as the root. The lift must be the one the
                // nodes were built with, or the animated figure would stand at another height than
                // the resting one.
                const JointFrame j = LocalJoint(p.rotation, p.translation, skeleton[k].parent < 0, lift);
                // The shorter way round from the frame before: LINEAR blends the numbers as they are.
                Quatd q = j.rotation;
                // q and -q are the same turn. After (0, 0, 0, 1), a frame of (0, 0, 0.1, -0.995)
                // has dot -0.995 and is stored as (0, 0, -0.1, 0.995).
                const double dot = q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3];
                if (f > 0 && dot < 0)
                    for (double& c : q) c = -c;
                // Kept after the flip, so the next frame is compared with what was really written.
                previous = q;
                for (double c : q) rotations.push_back(static_cast<float>(c));
                for (double c : j.translation) translations.push_back(static_cast<float>(c));
            }
            auto channel = [&](const std::vector<float>& values, int width, const char* path) {
                tinygltf::AnimationSampler sampler;
                sampler.input = input;
                sampler.output = builder.AddFloats(values, width, 0, false);
                sampler.interpolation = "LINEAR";
                animation.samplers.push_back(sampler);
                tinygltf::AnimationChannel c;
                // Counts within this animation, not the model.
                c.sampler = static_cast<int>(animation.samplers.size() - 1);
                c.target_node = static_cast<int>(k);
                c.target_path = path;
                animation.channels.push_back(c);
            };
            if (a.rotates[k]) channel(rotations, 4, "rotation");
            if (a.translates[k]) channel(translations, 3, "translation");
        }
        if (!animation.channels.empty()) model.animations.push_back(std::move(animation));
    }
}

}  // namespace interop
