#pragma once
// The clock of a skill being played: play and pause, speed, looping, moving, single frames and a seek,
// with the frame the figure shows. The front ends draw from it; it knows nothing of windows or timers, so
// a frame loop asks Advance whether anything moved and sleeps when nothing did.
#include <string>

#include "anim/SkillClip.h"

namespace anim {

inline constexpr double kMinSpeed = 0.25;
inline constexpr double kMaxSpeed = 2.0;

class Playback {
public:
    // No skill: nothing plays, the figure rests.
    Playback() = default;
    // Plays clip (which must outlive this, or be replaced first) from frame 0, paused.
    void SetClip(const SkillClip* clip);
    [[nodiscard]] const SkillClip* Clip() const { return clip_; }

    [[nodiscard]] bool Playing() const { return playing_; }
    // Play at the end of a skill that does not loop starts it again from frame 0.
    void Play();
    void Pause() { playing_ = false; }
    void TogglePlay() { playing_ ? Pause() : Play(); }

    // Moves the clock on by wallMs of real time times the speed while playing; a skill that does not loop
    // stops (and pauses) at its end. Returns whether the shown pose changed.
    bool Advance(double wallMs);
    // Pauses and moves count whole frames on (or back): round the loop, or held at either end.
    void Step(int count);
    // Pauses and shows frame (the slider): held within 0 .. FrameCount() - 1.
    void Seek(int frame);

    [[nodiscard]] int FrameCount() const;  // 0 without a skill
    [[nodiscard]] int Frame() const;       // the whole frame shown
    [[nodiscard]] double TimeMs() const { return timeMs_; }
    // "Frame 12 / 32" (counted from 1), or "No skill".
    [[nodiscard]] std::string CounterText() const;

    // Held within kMinSpeed .. kMaxSpeed; anything not a number leaves it as it was.
    void SetSpeed(double speed);
    [[nodiscard]] double Speed() const { return speed_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool Loop() const { return loop_; }
    void SetMoving(bool moving) { moving_ = moving; }
    [[nodiscard]] bool Moving() const { return moving_; }

    // The pose at the clock's time (all at rest without a skill).
    [[nodiscard]] LocalPose Pose() const;

private:
    [[nodiscard]] double LengthMs() const;

    const SkillClip* clip_ = nullptr;
    double timeMs_ = 0;
    double speed_ = 1;
    bool playing_ = false;
    bool loop_ = true;
    bool moving_ = false;
};

}  // namespace anim
