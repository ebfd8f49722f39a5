// The history of a skin document without any skin: merging, the position, and the saved position.
#include "doc/History.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include <QImage>

#include "rm/Texture.h"

namespace {

doc::Change Named(const std::string& name, int mergeId = -1, int detail = 0) {
    doc::Change c;
    c.name = name;
    c.mergeId = mergeId;
    c.mergeDetail = detail;
    return c;
}

// A change whose after-state is told apart by the all-offset's x.
doc::Change Step(float x, int detail = 0) {
    doc::Change c = Named("Move L_ARM", 3, detail);
    c.after.allOffset = {x, 0, 0};
    return c;
}

TEST(History, StepsOfOneKindMergeUntilTheKindTheDetailOrTheSavedPositionChanges) {
    struct Case {
        const char* what;
        doc::Change change;
        bool markSavedBefore;
        std::size_t count;
    };
    const Case cases[] = {
        {"first", Step(1), false, 1},
        {"same kind and detail", Step(2), false, 1},
        {"other detail (axis locks, bone, linking)", Step(3, 1), false, 2},
        {"same again", Step(4, 1), false, 2},
        {"after a save", Step(5, 1), true, 3},
        {"never merging", Named("Pose Mode"), false, 4},
        {"again never merging", Named("Pose Mode"), false, 5},
    };
    doc::History h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.markSavedBefore) h.MarkSaved();
        h.Push(doc::Change(c.change));
        EXPECT_EQ(h.Count(), c.count);
        EXPECT_EQ(h.Position(), c.count);
        EXPECT_EQ(h.UndoName(), c.change.name);
    }
    // The merged top holds the latest after-state.
    h.Undo();
    h.Undo();
    const doc::Change* merged = h.Undo();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->after.allOffset.x, 5);
    merged = h.Undo();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->after.allOffset.x, 4);
}

TEST(History, WholeSkinChangesNeverMerge) {
    doc::History h;
    for (int i = 0; i < 2; ++i) {
        doc::Change split = Named("Split Faces", 7);
        split.wholeBefore = split.wholeAfter = std::make_shared<const skin::SkinRecord>();
        h.Push(std::move(split));
    }
    EXPECT_EQ(h.Count(), 2u);
}

TEST(History, UndoAndRedoWalkThePositionAndANewChangeDropsWhatWasUndone) {
    doc::History h;
    EXPECT_FALSE(h.CanUndo());
    EXPECT_EQ(h.Undo(), nullptr);
    EXPECT_EQ(h.Redo(), nullptr);
    h.Push(Named("A"));
    h.Push(Named("B"));
    h.Push(Named("C"));
    EXPECT_EQ(h.Undo()->name, "C");
    EXPECT_EQ(h.Undo()->name, "B");
    EXPECT_EQ(h.RedoName(), "B");
    EXPECT_EQ(h.Redo()->name, "B");
    EXPECT_EQ(h.Position(), 2u);
    h.Push(Named("D"));
    EXPECT_EQ(h.Count(), 3u);
    EXPECT_FALSE(h.CanRedo()) << "C is gone";
    EXPECT_EQ(h.UndoName(), "D");
    EXPECT_EQ(h.RedoName(), "");
}

// The document is unmodified exactly at the saved position: at the start, after a save, after undoing or
// redoing back to it; undone past it and changed, no position is the saved one any more.
TEST(History, TheSavedPosition) {
    doc::History h;
    EXPECT_TRUE(h.AtSaved());
    h.Push(Named("A"));
    EXPECT_FALSE(h.AtSaved());
    h.Undo();
    EXPECT_TRUE(h.AtSaved());
    h.Redo();
    h.MarkSaved();
    EXPECT_TRUE(h.AtSaved());
    h.Push(Named("B"));
    EXPECT_FALSE(h.AtSaved());
    h.Undo();
    EXPECT_TRUE(h.AtSaved());
    h.Undo();
    EXPECT_FALSE(h.AtSaved());
    h.Push(Named("C"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(h.AtSaved());
        h.Undo();
    }
    EXPECT_FALSE(h.AtSaved()) << "the saved state can no longer be reached";
    h.ForgetSaved();
    EXPECT_FALSE(h.AtSaved());
}

// A texture read again from its file: every state of the history that held the old one holds the new one,
// the whole records of a face split too (copied, the history's own shared copies left alone); another
// texture stays.
TEST(History, ATextureReadAgainTakesTheOldOnesPlaceEverywhere) {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(0xFF000000u);
    std::shared_ptr<rm::Texture> old, now, other;
    ASSERT_TRUE(rm::Succeeded(rm::Texture::FromImage(picture, &old)));
    ASSERT_TRUE(rm::Succeeded(rm::Texture::FromImage(picture, &now)));
    ASSERT_TRUE(rm::Succeeded(rm::Texture::FromImage(picture, &other)));
    doc::History history;
    doc::Change step = Named("Rotate L_ARM");
    step.before.texture = old;
    step.after.texture = old;
    step.before.blankTexture = old;  // a blank texture read from the same file is not this watch's
    history.Push(std::move(step));
    doc::Change split = Named("Split Faces");
    auto wholeBefore = std::make_shared<skin::SkinRecord>();
    wholeBefore->texture = old;
    auto wholeAfter = std::make_shared<skin::SkinRecord>();
    wholeAfter->texture = other;
    split.wholeBefore = wholeBefore;
    split.wholeAfter = wholeAfter;
    history.Push(std::move(split));

    history.ReplaceTexture(old, {"", now});
    const doc::Change* undone = history.Undo();
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->wholeBefore->texture, now);
    EXPECT_EQ(undone->wholeAfter->texture, other);
    EXPECT_EQ(wholeBefore->texture, old) << "a shared record is copied, not changed";
    undone = history.Undo();
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->before.texture, now);
    EXPECT_EQ(undone->after.texture, now);
    EXPECT_EQ(undone->before.blankTexture, old);
}

}  // namespace
