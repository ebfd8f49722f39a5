/*
 * Checks how message texts are formatted, cut and handed to the current presenter. An
 * ErrorRecorder takes the presenter's place for as long as it lives, so a test that shows a box
 * makes one first and then reads back the messages and captions.
 */
#include "ui/ErrorBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ErrorBox, FormatsIntegersAndStringsAndEndsInCrLf) {
    ui::ErrorRecorder recorder;
    ui::ErrorBox("Invalid Bone Count: %ld", 30L);
    ui::ErrorBox("Failed to AddGroup().\n%s", "D3DRMERR_BADVALUE");
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Messages()[0], "Invalid Bone Count: 30\r\n");
    EXPECT_EQ(recorder.Messages()[1], "Failed to AddGroup().\nD3DRMERR_BADVALUE\r\n");
    // Last() takes off the closing CR LF that Messages() keeps.
    EXPECT_EQ(recorder.Last(), "Failed to AddGroup().\nD3DRMERR_BADVALUE");
}

TEST(ErrorBox, LongMessageIsCutToTheBufferWithCrLfKept) {
    std::string longText(1000, 'x');
    std::string text = ui::FormatErrorBoxText("%s", longText.c_str());
    // One place of the buffer is left out of the text's length, and the last two characters are CR
    // LF, so the cut falls on the x's and not on the line end.
    EXPECT_EQ(text.size(), ui::kErrorBoxBufferSize - 1);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find_first_not_of('x'), text.size() - 2);
}

// A message box keeps its own caption and its text whole: no buffer cut, no CR LF added.
TEST(ErrorBox, MessageBoxShowsItsCaptionAndTheWholeText) {
    ui::ErrorRecorder recorder;
    const std::string longText(1000, 'y');
    ui::ErrorBox("first");
    ui::MessageBox("Plindra Message", longText);
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Captions(), (std::vector<std::string>{ui::kErrorBoxCaption, "Plindra Message"}));
    EXPECT_EQ(recorder.Messages()[1], longText);
    EXPECT_EQ(recorder.Last(), longText) << "only the error box's CR LF is taken off";
}

TEST(ErrorBox, RecorderRestoresThePreviousPresenter) {
    ui::ErrorRecorder outer;
    {
        ui::ErrorRecorder inner;
        ui::ErrorBox("inner");
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    ui::ErrorBox("outer");
    // One message and not two: the inner recorder kept its own and gave the presenter back when
    // its scope ended.
    ASSERT_EQ(outer.Messages().size(), 1u);
    EXPECT_EQ(outer.Last(), "outer");
}

}  // namespace
