/*
 * Drives a playback clock over a four-frame clip with made-up wall times, so no test waits on a
 * real clock. Each test sets the clip, then plays, advances, steps or seeks, and reads back the
 * frame, the playing state and sometimes the pose. PELVIS x equals the frame number, so a sampled
 * translation shows the exact position, fractions included.
 */
#include "anim/Playback.h"

#include <gtest/gtest.h>

#include "SkillFixtures.h"

namespace anim {
namespace {

// Four frames (133.3 ms) of PELVIS x = 0, 1, 2, 3.
SkillClip FourFrames() {
    return test::Prepare(test::MakeSkill({{"PELVIS", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}}}), test::Chain());
}

TEST(Playback, PlaysAtItsSpeedAndLoopsOrStopsAtTheEnd) {
    const SkillClip clip = FourFrames();
    struct Case {
        const char* what;
        double speed;
        bool loop;
        std::vector<double> wallMs;  // one Advance each
        int frame;
        bool playing;
    };
    // Frames expected are elapsed frames times speed, wrapped at 4: 3 + 2 = 5 gives frame 1. Speed
    // 10 must act as about 2, and 0.01 as at least 0.25, since 4 * 0.01 would still show frame 0.
    const Case cases[] = {
        {"one frame of time", 1, true, {kFrameMs}, 1, true},
        {"half speed", 0.5, true, {2 * kFrameMs}, 1, true},
        {"twice the speed", 2, true, {kFrameMs}, 2, true},
        {"round the loop", 1, true, {3 * kFrameMs, 2 * kFrameMs}, 1, true},
        {"held at the end", 1, false, {3 * kFrameMs, 5 * kFrameMs}, 3, false},
        {"speeds beyond the range are held in it", 10, true, {kFrameMs}, 2, true},
        {"as are slower ones", 0.01, true, {4 * kFrameMs}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Playback p;
        p.SetClip(&clip);
        p.SetLoop(c.loop);
        p.SetSpeed(c.speed);
        p.Play();
        // Advance also returns true on the call that reaches the end and stops a clip that does
        // not loop.
        for (const double ms : c.wallMs) EXPECT_TRUE(p.Advance(ms));
        EXPECT_EQ(p.Frame(), c.frame);
        EXPECT_EQ(p.Playing(), c.playing);
    }
}

TEST(Playback, PausedOrWithoutASkillNothingMoves) {
    const SkillClip clip = FourFrames();
    Playback p;
    EXPECT_FALSE(p.Advance(100));
    EXPECT_EQ(p.CounterText(), "No skill");
    // The pose can be read with no clip set; row 1 is PELVIS.
    EXPECT_EQ(p.Pose().animated[1], 0);
    p.SetClip(&clip);
    EXPECT_FALSE(p.Playing());  // a new skill waits for Play
    EXPECT_FALSE(p.Advance(100));
    p.Play();
    EXPECT_TRUE(p.Advance(kFrameMs));
    p.TogglePlay();
    EXPECT_FALSE(p.Advance(kFrameMs));
    EXPECT_FALSE(p.Advance(0));
    EXPECT_EQ(p.Frame(), 1);
    EXPECT_EQ(p.CounterText(), "Frame 2 / 4");
    EXPECT_FLOAT_EQ(p.Pose().translation[1].x, 1);
}

TEST(Playback, StepsAndSeeksPauseOnWholeFrames) {
    const SkillClip clip = FourFrames();
    Playback p;
    p.SetClip(&clip);
    p.Play();
    (void)p.Advance(1.5 * kFrameMs);
    // From position 1.5 a step lands on 2, not 2.5; the pose check below would show a leftover
    // fraction.
    p.Step(1);
    EXPECT_FALSE(p.Playing());
    EXPECT_EQ(p.Frame(), 2);
    EXPECT_FLOAT_EQ(p.Pose().translation[1].x, 2);
    p.Step(3);  // round the loop
    EXPECT_EQ(p.Frame(), 1);
    // 1 - 2 = -1 wraps to 3.
    p.Step(-2);
    EXPECT_EQ(p.Frame(), 3);
    p.SetLoop(false);
    // Without the loop, 3 + 5 is held at the last frame.
    p.Step(5);
    EXPECT_EQ(p.Frame(), 3);
    p.Seek(-4);
    EXPECT_EQ(p.Frame(), 0);
    p.Seek(99);
    EXPECT_EQ(p.Frame(), 3);
    // The last frame shows for its thirtieth of a second, then a skill that does not loop stops; Play
    // there starts it over.
    p.Play();
    (void)p.Advance(kFrameMs / 2);
    EXPECT_TRUE(p.Playing());
    EXPECT_EQ(p.Frame(), 3);
    (void)p.Advance(kFrameMs);
    EXPECT_FALSE(p.Playing());
    EXPECT_EQ(p.Frame(), 3);
    p.Play();
    EXPECT_EQ(p.Frame(), 0);
}

}  // namespace
}  // namespace anim
