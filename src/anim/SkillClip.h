#pragma once
// A skill made ready to play: each motion bound to its standard bone with its frames copied out of the
// decoded animation data (checked once, here), and the sampling of a bone's local translation and
// rotation at any time, between frames linearly and by slerp.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/CharacterFile.h"
#include "math/Matrix4.h"
#include "skeleton/StandardSkeletons.h"

namespace anim {

// Frames are 1/30 s apart.
inline constexpr double kFramesPerSecond = 30;
inline constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

// As the files store it: x y z w. The rotation it stands for is math::MatrixFromQuaternion(w, x, y, z),
// used with the skeleton's row vectors (that is, the stored quaternion conjugated in column-vector maths).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// q divided by its length; a quaternion too short to have a direction becomes the identity.
[[nodiscard]] Quat Normalized(Quat q);
// The shortest-path spherical blend from a (t = 0) to b (t = 1), normalised: b is negated first when it is
// on the other side of the sphere from a, as q and -q are the same rotation.
[[nodiscard]] Quat Slerp(Quat a, Quat b, float t);

struct BoneTrack {
    int bone = 0;  // standard bone row
    std::vector<skel::Float3> translations;  // one per frame, or empty: the rest translation stays
    std::vector<Quat> rotations;             // one per frame, normalised, or empty: the rest rotation stays
};

struct SkillClip {
    std::string name;
    double durationMs = 0;  // > 0: the loop's length
    float distance = 0;
    bool moving = false;
    int frameCount = 0;  // the most frames of any motion
    std::vector<BoneTrack> tracks;          // in motion order
    std::vector<std::string> unknownBones;  // motions on bones the standard skeleton lacks, left out
};

// The frames a whole skill plays: its duration in thirtieths of a second, rounded, at least 1.
[[nodiscard]] int SkillFrameCount(const SkillClip& clip);

// Exactly one of clip and refusal is set.
struct [[nodiscard]] PreparedSkill {
    std::optional<SkillClip> clip;
    std::string refusal;  // "PATH: skill NAME: what was wrong"
};

// Binds skill's motions to skeleton's bones by name and copies their frames out of values, the decoded
// animation data (see CfpLayout). Refused: values not as many as the skill's counts need, a motion with a
// negative frame count, or whose channel runs outside its block. A skill without a usable duration takes
// its frames' (frameCount / 30 s). path is only used in messages.
PreparedSkill PrepareSkill(const character::Skill& skill, const std::vector<float>& values,
                           const skel::Skeleton& skeleton, std::string_view path);

// Local translation and rotation of every standard bone; animated marks the channels a track set
// (bit 0 translation, bit 1 rotation), the others hold nothing and keep the rest.
struct LocalPose {
    std::array<skel::Float3, skel::kStandardBoneCount> translation{};
    std::array<Quat, skel::kStandardBoneCount> rotation{};
    std::array<std::uint8_t, skel::kStandardBoneCount> animated{};
    // How far the figure has come forward (distance * t / duration), 0 for a skill played in place.
    float forward = 0;
};
inline constexpr std::uint8_t kTranslationAnimated = 1;
inline constexpr std::uint8_t kRotationAnimated = 2;

struct PlayOptions {
    bool loop = true;     // times past the end wrap round; otherwise they hold the last frame
    bool moving = false;  // a moving skill goes forward; otherwise (and for skills in place) it stays put
};

// Where time timeMs falls: a frame position (frame 0 at 0 ms), wrapped into the loop or held within it.
[[nodiscard]] double FramePosition(const SkillClip& clip, double timeMs, bool loop);
// The pose at a frame position: between frames i and i + 1 the channels blend by the fraction; past a
// track's last frame it holds, except that in a loop the step from the last frame leads back to frame 0.
[[nodiscard]] LocalPose SampleSkill(const SkillClip& clip, double framePosition, const PlayOptions& options);

}  // namespace anim
