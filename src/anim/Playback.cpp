/*
 * Keeps one time in milliseconds, from which the frame number, the counter text and the pose are
 * worked out on request. Advance moves that time while playing; Step and Seek pause first and set
 * it to the start of a whole frame. Without a clip the time stays at 0.
 */
#include "anim/Playback.h"

#include <algorithm>
#include <cmath>

namespace anim {

void Playback::SetClip(const SkillClip* clip) {
    clip_ = clip;
    timeMs_ = 0;
    playing_ = false;
}

double Playback::LengthMs() const { return clip_ ? clip_->durationMs : 0; }

void Playback::Play() {
    if (!clip_) return;
    if (!loop_ && timeMs_ >= LengthMs()) timeMs_ = 0;
    playing_ = true;
}

bool Playback::Advance(double wallMs) {
    // Written as !(wallMs > 0) so that NaN is turned away along with zero and negative times.
    if (!clip_ || !playing_ || !(wallMs > 0) || !std::isfinite(wallMs)) return false;
    const double before = timeMs_;
    timeMs_ += wallMs * speed_;
    if (loop_) {
        timeMs_ = std::fmod(timeMs_, LengthMs());
    } else if (timeMs_ >= LengthMs()) {
        timeMs_ = LengthMs();
        playing_ = false;
    }
    return timeMs_ != before;
}

int Playback::FrameCount() const {
    return clip_ ? std::max(1, static_cast<int>(std::lround(clip_->durationMs / kFrameMs))) : 0;
}

int Playback::Frame() const {
    if (!clip_) return 0;
    const int frame = static_cast<int>(std::floor(FramePosition(*clip_, timeMs_, loop_)));
    return std::clamp(frame, 0, FrameCount() - 1);
}

void Playback::Step(int count) {
    playing_ = false;
    if (!clip_) return;
    const int frames = FrameCount();
    int frame = Frame() + count;
    // % keeps the sign in C++, hence the added frames: one step back from frame 0 of 32 gives -1,
    // then 31.
    frame = loop_ ? ((frame % frames) + frames) % frames : std::clamp(frame, 0, frames - 1);
    timeMs_ = frame * kFrameMs;
}

void Playback::Seek(int frame) {
    playing_ = false;
    if (!clip_) return;
    timeMs_ = std::clamp(frame, 0, FrameCount() - 1) * kFrameMs;
}

std::string Playback::CounterText() const {
    if (!clip_) return "No skill";
    return "Frame " + std::to_string(Frame() + 1) + " / " + std::to_string(FrameCount());
}

void Playback::SetSpeed(double speed) {
    // std::clamp would let NaN through, and it would then spoil the clock.
    if (std::isnan(speed)) return;
    speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
}

LocalPose Playback::Pose() const {
    if (!clip_) return {};
    return SampleSkill(*clip_, FramePosition(*clip_, timeMs_, loop_), {loop_, moving_});
}

}  // namespace anim
