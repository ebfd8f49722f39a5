// With Alt held, the bone under the pointer shows in the hover colour (no change of the skin, no history),
// follows the pointer from bone to bone, goes with Alt or the pointer, and a click chooses it, the bone
// selector following; in the shell on Qt's offscreen platform, by the view's own events.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/QtBoneSelector.h"
#include "../support/ShellFixture.h"
#include "app/Shell.h"
#include "app/ViewWidget.h"
#include "doc/Workspace.h"
#include "rm/Viewport.h"
#include "scene/BonePicking.h"
#include "skin/SkinRecord.h"

namespace {

class BoneHover : public test::ShellFixture {
protected:
    BoneHover() : ShellFixture("adult-body.skn") {}
    void SetUp() override {
        ShellFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(Document(), nullptr);
        // Down the middle of the view: a pixel on each bone the pointer meets there.
        const rm::Viewport& viewport = *Stage().app.viewport;
        for (int y = 0; y < viewport.GetHeight(); y += 2)
            for (int x = viewport.GetWidth() / 2 - 40; x < viewport.GetWidth() / 2 + 40; x += 4) {
                const auto picks = viewport.Pick(x, y);
                if (picks.empty() || picks.front().visual.get() != Stage().picked.visual) continue;
                if (const auto bone = scene::BoneOfFace(Record(), picks.front().face)) pixels_.emplace(*bone, QPoint(x, y));
            }
        ASSERT_GE(pixels_.size(), 3u);
    }

    doc::SkinDocument* Document() { return shell_.GetSession().workspace.SelectedDocument(); }
    skin::SkinRecord& Record() { return Document()->Record(); }
    scene::Stage& Stage() { return shell_.GetSession().workspace.stage; }
    void Move(QPoint at, Qt::KeyboardModifiers modifiers) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(shell_.View(), &move);
    }
    // The bones whose vertices all show the hover colour.
    std::vector<std::uint32_t> Hovered() {
        std::vector<std::uint32_t> out;
        for (std::uint32_t k = 0; k < Record().boneCount; ++k) {
            const skin::SkinBone& b = Record().bones[k];
            bool all = b.vertexCount > 0;
            for (std::uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i)
                all &= Record().vertices[i].color == skin::kHoverColor;
            if (all) out.push_back(k);
        }
        return out;
    }

    std::map<std::uint32_t, QPoint> pixels_;  // a pixel of each bone found
};

TEST_F(BoneHover, AltShowsTheBoneUnderThePointerAndAClickChoosesIt) {
    const std::uint32_t chosen = Record().selection;
    const std::size_t entries = Document()->GetHistory().Count();
    for (const auto& [bone, at] : pixels_) {
        SCOPED_TRACE(Record().bones[bone].name);
        Move(at, Qt::AltModifier);
        EXPECT_EQ(Record().hovered, bone);
        EXPECT_EQ(Hovered(), std::vector<std::uint32_t>{bone});
    }
    EXPECT_EQ(Record().selection, chosen) << "hovering chooses nothing";
    EXPECT_EQ(Document()->GetHistory().Count(), entries);
    EXPECT_FALSE(Document()->Modified());

    // Without Alt, or off the skin, nothing is hovered.
    const auto [bone, at] = *pixels_.begin();
    Move(at, Qt::NoModifier);
    EXPECT_TRUE(Hovered().empty());
    Move(at, Qt::AltModifier);
    Move(QPoint(2, 2), Qt::AltModifier);
    EXPECT_TRUE(Hovered().empty());
    Move(at, Qt::AltModifier);
    QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(shell_.View(), &letGo);
    EXPECT_TRUE(Hovered().empty());
    EXPECT_EQ(Record().hovered, skin::kNoBoneHovered);

    // A click with Alt chooses the hovered bone: red, not the hover colour, and the selector follows.
    Move(at, Qt::AltModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(shell_.View(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    QCoreApplication::sendEvent(shell_.View(), &release);
    EXPECT_EQ(Record().selection, bone);
    EXPECT_EQ(shell_.Bones()->Selection(), int(bone));
    EXPECT_TRUE(Hovered().empty());
    EXPECT_EQ(Record().vertices[Record().bones[bone].firstVertex].color, 0xFFFF0000u);
    // Another bone hovered beside the chosen one.
    const auto [other, there] = *pixels_.rbegin();
    Move(there, Qt::AltModifier);
    EXPECT_EQ(Hovered(), std::vector<std::uint32_t>{other});
    EXPECT_EQ(Record().vertices[Record().bones[bone].firstVertex].color, 0xFFFF0000u);
}

}  // namespace
