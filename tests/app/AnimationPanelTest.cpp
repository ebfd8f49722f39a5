// The Animation panel in the shell on Qt's offscreen platform: the skills found beside the sample skin, a
// skill played by the frame loop (the counter and the slider follow, the feet move), paused (the loop
// sleeps), stepped, and the skin neither modified nor left posed when playing stops.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include "anim/PosedFigure.h"
#include "app/AnimationPanel.h"
#include "app/FrameLoop.h"
#include "../support/ShellFixture.h"
#include "app/Shell.h"
#include "rm/Mesh.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"

namespace {

class AnimationPanelTest : public test::ShellFixture {
protected:
    AnimationPanelTest() : ShellFixture("adult-body.skn") {}
    void SetUp() override {
        ShellFixture::SetUp();
        if (HasFatalFailure()) return;
        panel_ = shell_.Animation();
        ASSERT_NE(panel_, nullptr);
        rest_ = Positions();
    }

    std::vector<rm::Vector3> Positions() const {
        std::vector<rm::Vector3> p;
        for (const D3DRMVERTEX& v : record_->vertices) p.push_back(v.position);
        return p;
    }
    // Passes until one draws nothing; how many drew (at most limit).
    int Settle(int limit = 100) {
        int drawn = 0;
        for (std::uint64_t before = Loop().Renders(); drawn < limit; ++drawn, before = Loop().Renders()) {
            Loop().Pass();
            if (Loop().Renders() == before) break;
        }
        return drawn;
    }
    app::FrameLoop& Loop() { return *shell_.Loop(); }

    app::AnimationPanel* panel_ = nullptr;
    std::vector<rm::Vector3> rest_;
};

TEST_F(AnimationPanelTest, ShowingThePanelFindsTheSkillsBesideTheSkin) {
    EXPECT_FALSE(panel_->isVisible());  // the view keeps the whole window until asked
    panel_->toggleViewAction()->trigger();
    EXPECT_TRUE(panel_->isVisible());
    ASSERT_EQ(panel_->Skills()->count(), 2);
    EXPECT_EQ(panel_->Skills()->itemText(0), "a2o-walk");
    EXPECT_EQ(panel_->Skills()->itemText(1), "a2o-wave");
    EXPECT_EQ(panel_->Counter()->text(), "Frame 1 / 32");
    EXPECT_EQ(panel_->Slider()->maximum(), 31);
    EXPECT_EQ(panel_->Events().size(), 5u);
    EXPECT_TRUE(panel_->PlayButton()->isEnabled());
    panel_->Skills()->setCurrentIndex(1);
    EXPECT_EQ(panel_->Counter()->text(), "Frame 1 / 30");
    EXPECT_EQ(panel_->Events().size(), 1u);
}

TEST_F(AnimationPanelTest, PlayingMovesTheFeetAndPausingLetsTheLoopSleep) {
    panel_->toggleViewAction()->trigger();
    Settle();
    EXPECT_FALSE(Loop().Running());
    panel_->TogglePlay();
    EXPECT_TRUE(panel_->Clock().Playing());
    EXPECT_EQ(panel_->PlayButton()->text(), "Pause");
    EXPECT_TRUE(Loop().Running());
    // The loop keeps drawing while the skill plays; the clock follows real time.
    const std::uint64_t before = Loop().Renders();
    for (int pass = 0; pass < 10; ++pass) {
        QThread::msleep(20);
        Loop().Pass();
    }
    EXPECT_EQ(Loop().Renders(), before + 10);
    EXPECT_GE(panel_->Clock().Frame(), 4);
    EXPECT_EQ(panel_->Slider()->value(), panel_->Clock().Frame());
    EXPECT_EQ(panel_->Counter()->text().toStdString(), panel_->Clock().CounterText());
    EXPECT_NE(Positions(), rest_);

    panel_->TogglePlay();
    EXPECT_FALSE(panel_->Clock().Playing());
    EXPECT_LE(Settle(), 2);
    const std::uint64_t paused = Loop().Renders();
    for (int pass = 0; pass < 10; ++pass) Loop().Pass();
    EXPECT_EQ(Loop().Renders(), paused);
    EXPECT_FALSE(Loop().Running());
    EXPECT_EQ(record_->modified, 0u);
}

TEST_F(AnimationPanelTest, StepsSeeksAndStopsBackToTheRestPose) {
    panel_->toggleViewAction()->trigger();
    panel_->Step(1);
    EXPECT_EQ(panel_->Counter()->text(), "Frame 2 / 32");
    const std::vector<rm::Vector3> second = Positions();
    EXPECT_NE(second, rest_);
    panel_->Step(-2);
    EXPECT_EQ(panel_->Counter()->text(), "Frame 32 / 32");  // round the loop
    panel_->Slider()->setValue(16);
    EXPECT_EQ(panel_->Clock().Frame(), 16);
    EXPECT_EQ(panel_->Counter()->text(), "Frame 17 / 32");

    // Keep frame: stopping leaves the pose; without it the skin stands at rest again.
    panel_->KeepFrameBox()->setChecked(true);
    panel_->Stop();
    EXPECT_NE(Positions(), rest_);
    panel_->KeepFrameBox()->setChecked(false);
    panel_->Stop();
    EXPECT_EQ(Positions(), rest_);
    EXPECT_EQ(panel_->Clock().Frame(), 0);
    EXPECT_EQ(record_->modified, 0u);
}

}  // namespace
