// Skill evaluation: the input is a character file (its length as a 32-bit little-endian number, then its
// bytes) and then the animation data every skill of it reads. Each skill whose data decodes is prepared
// on the adult skeleton, sampled at times inside, between and past its frames, looping or not, in place and
// moving, and put on the skeleton and a three-bone skin. Sampled rotations must be unit quaternions.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "anim/CfpCodec.h"
#include "anim/PosedFigure.h"
#include "anim/SkillClip.h"
#include "character/CharacterIo.h"
#include "skin/SkinReading.h"

namespace {

std::unique_ptr<skin::SkinRecord> Skin() {
    skin::ParsedSkin parsed = skin::TryParseSkin(PLINDRA_TEST_DATA_DIR "/three-bones.skn");
    if (!parsed.record) std::abort();
    return std::move(parsed.record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<skin::SkinRecord> skin = Skin();
    if (size < 4) return 0;
    const std::size_t length = std::size_t{data[0]} | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16 |
                               std::size_t{data[3]} << 24;
    if (length > size - 4) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data + 4), length);
    const std::string_view stream(file.data() + length, size - 4 - length);
    const character::ParsedCharacter parsed = character::ReadCharacterBytes(file, "fuzz.cmx");
    if (!parsed.character) return 0;
    const skel::Skeleton& rest = skel::AdultSkeleton;
    const float height = anim::RootHeight(rest);
    for (const character::Skill& skill : parsed.character->skills) {
        const anim::DecodedCfp values = anim::DecodeCfp(stream, {skill.translationCount, skill.rotationCount}, "fuzz.cfp");
        if (!values.refusal.empty()) continue;
        const anim::PreparedSkill prepared = anim::PrepareSkill(skill, values.values, rest, "fuzz.cmx");
        if (prepared.clip.has_value() == !prepared.refusal.empty()) std::abort();
        if (!prepared.clip) continue;
        const anim::SkillClip& clip = *prepared.clip;
        if (!(clip.durationMs > 0)) std::abort();
        for (const double timeMs : {0.0, 20.0, clip.durationMs / 2, clip.durationMs - 1, clip.durationMs * 3.5, -50.0})
            for (const bool loop : {true, false}) {
                const double position = anim::FramePosition(clip, timeMs, loop);
                if (!(position >= 0) || position > clip.durationMs / anim::kFrameMs + 1e-3) std::abort();
                const anim::LocalPose pose = anim::SampleSkill(clip, position, {loop, loop});
                for (std::size_t row = 0; row < pose.rotation.size(); ++row) {
                    if (!(pose.animated[row] & anim::kRotationAnimated)) continue;
                    const anim::Quat& q = pose.rotation[row];
                    if (!(std::abs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1) < 1e-3f)) std::abort();
                }
                const skel::Skeleton posed = anim::PoseSkeleton(rest, pose, height);
                (void)anim::WorldMatrices(posed);
                skin::SkinRecord copy = *skin;
                copy.onCharacter = loop;
                anim::PoseSkin(copy, posed);
                if (copy.skeleton != skin->skeleton || copy.modified != skin->modified) std::abort();
            }
    }
    return 0;
}
