// What the game would refuse, in the program: the button over the status bar's right end, its list, and
// the skins the shell opens, on Qt's offscreen platform.
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../skin/SkinText.h"
#include "../support/BitmapBytes.h"
#include "../support/ScratchDir.h"
#include "MessageRecorder.h"
#include "ScriptedPrompter.h"
#include "app/GameWarnings.h"
#include "app/InputRouter.h"
#include "app/Prompter.h"
#include "app/QtMenus.h"
#include "app/QtStatusBar.h"
#include "app/Shell.h"
#include "app/TextureConvert.h"
#include "doc/Workspace.h"
#include "skin/GameCheck.h"
#include "ui/CommandIds.h"

namespace {

namespace fs = std::filesystem;

// Checks from two sides how findings reach the user. The GameWarnings tests hand over ready-made
// findings such as these and look at the button's text, tip and place and at the list behind it.
// The ShellWarnings tests start a whole app::Shell on files in a scratch folder and read back the
// ids it found after a start, a load command and a texture conversion. In both, the findings set
// the button and fill the list, which is created by the first click and refilled from then on.
const skin::GameFinding kError{"unknown-bone", "a.skn", skin::Severity::Error, "bone \"TAIL\" is not a bone"};
const skin::GameFinding kWarning{"uv-range", "a.skn", skin::Severity::Warning, "far outside 0..1"};
const skin::GameFinding kNote{"vertex-count", "a.skn", skin::Severity::Note, "2000 vertices"};

// A snapshot of the panes' rectangles, so that one comparison shows whether the button moved or
// resized a pane.
std::array<QRect, ui::kStatusPaneCount> PaneGeometry(const app::QtStatusBar& panes) {
    std::array<QRect, ui::kStatusPaneCount> g;
    for (int i = 0; i < ui::kStatusPaneCount; ++i) g[std::size_t(i)] = panes.Pane(i)->geometry();
    return g;
}

TEST(GameWarnings, TheButtonIsThereOnlyWithFindingsAndLeavesThePanesAsTheyWere) {
    ASSERT_NE(QApplication::instance(), nullptr);
    QStatusBar bar;
    app::QtStatusBar panes(&bar);
    bar.resize(800, 24);
    bar.show();
    app::GameWarnings warnings(&bar);
    const auto before = PaneGeometry(panes);
    EXPECT_FALSE(warnings.Indicator()->isVisible());

    struct Case {
        std::vector<skin::GameFinding> findings;
        const char* text;
        const char* tip;
    };
    // The button names just the gravest kind, while the tip counts both: one error with one
    // warning reads "1 error" on the button and "1 error, 1 warning" in the tip. The plural
    // follows the number, so none reads "0 errors".
    const Case cases[] = {
        {{kError, kWarning}, "1 error", "What the game would refuse: 1 error, 1 warning. Click for the list."},
        {{kWarning, kWarning}, "2 warnings", "What the game would refuse: 0 errors, 2 warnings. Click for the list."},
        // A note is of our own limits, not the game's: it is not counted.
        {{kWarning, kNote}, "1 warning", "What the game would refuse: 0 errors, 1 warning. Click for the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings.Show(c.findings);
        QToolButton* button = warnings.Indicator();
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->text().toStdString(), c.text);
        EXPECT_EQ(button->toolTip().toStdString(), c.tip);
        EXPECT_EQ(PaneGeometry(panes), before);
        EXPECT_TRUE(bar.rect().contains(button->geometry())) << button->geometry().x() << " " << button->width();
        // Over the free end of the first pane, beside the longest vertex count it shows.
        EXPECT_EQ(button->geometry().right(), panes.Pane(0)->geometry().right() - 1);
        EXPECT_GT(button->geometry().left(), panes.Pane(0)->fontMetrics().horizontalAdvance("Vertices: 99999"));
    }

    bar.resize(1000, 24);
    // QRect::right() is the last column inside the rectangle. A quarter of 1000 is 250, so the
    // first pane ends at 249 and the button one pixel before it, at 248. No Show comes between the
    // resize and this check, so the button has to follow the bar by itself.
    EXPECT_EQ(warnings.Indicator()->geometry().right(), (1000 >> 2) - 2);
    EXPECT_EQ(PaneGeometry(panes)[0].right(), (1000 >> 2) - 1);

    warnings.Show({kNote});
    EXPECT_FALSE(warnings.Indicator()->isVisible()) << "notes alone show no button";
    warnings.Show({});
    EXPECT_FALSE(warnings.Indicator()->isVisible());
}

TEST(GameWarnings, AClickOpensTheListBesideTheWorkAndItFollowsNewFindings) {
    QStatusBar bar;
    app::GameWarnings warnings(&bar);
    bar.resize(800, 24);
    bar.show();
    warnings.Show({kError, kWarning});
    // Show alone creates no list; the first click does.
    EXPECT_EQ(warnings.List(), nullptr);
    warnings.Indicator()->click();
    QDialog* list = warnings.List();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Not modal, so the main window stays usable while the list is open.
    EXPECT_FALSE(list->isModal());
    EXPECT_EQ(list->windowTitle().toStdString(), app::kGameWarningsTitle);
    auto* rows = list->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    // The columns are severity, id, file and message, and the rows keep the order given to Show.
    const QTreeWidgetItem* first = rows->topLevelItem(0);
    EXPECT_EQ(first->text(0).toStdString(), "error");
    EXPECT_EQ(first->text(1).toStdString(), "unknown-bone");
    EXPECT_EQ(first->text(2).toStdString(), "a.skn");
    EXPECT_EQ(first->text(3).toStdString(), kError.message);
    EXPECT_EQ(rows->topLevelItem(1)->text(0).toStdString(), "warning");
    EXPECT_EQ(list->findChild<QLabel*>("summary")->text().toStdString(), "1 error, 1 warning");
    // The chosen finding in full below the rows.
    auto* detail = list->findChild<QLabel*>("detail");
    ASSERT_NE(detail, nullptr);
    // Nothing has been selected yet, so the first row must be the current one when the list opens.
    EXPECT_EQ(detail->text().toStdString(), kError.message);
    rows->setCurrentItem(rows->topLevelItem(1));
    EXPECT_EQ(detail->text().toStdString(), kWarning.message);

    // The rows and detail pointers are used again after these calls, which works because Show
    // refills the open list and keeps its widgets.
    warnings.Show({kWarning});
    EXPECT_EQ(rows->topLevelItemCount(), 1);
    warnings.Show({});
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    EXPECT_EQ(list->findChild<QLabel*>("summary")->text().toStdString(), "Nothing the game would refuse.");
    EXPECT_EQ(detail->text().toStdString(), "");

    // A second click brings back the same list.
    list->hide();
    // The empty Show above took the button away, so it needs a finding before it can be clicked
    // again.
    warnings.Show({kError});
    warnings.Indicator()->click();
    EXPECT_EQ(warnings.List(), list);
    EXPECT_TRUE(list->isVisible());
}

// Gives the tests a skin with a bone name the check reports and, beside it, a 24-bit texture under
// the name from the skin's header, so it can be found without being chosen. The shell is left
// unstarted because the tests start it with different options. Message boxes go to shown_ instead
// of waiting for a user.
class ShellWarnings : public ::testing::Test {
protected:
    void SetUp() override {
        skin::test::SkinText t;
        t.header = "body\nxskin-body\n";
        t.boneNames = "2\nPELVIS\nTAIL\n";
        faulty_ = Write("body.skn", t.Str());
        // A row of 32 pixels at 24 bits takes 96 bytes, already a multiple of four, so 32 * 32 * 3
        // zero bytes fill the bitmap without row padding.
        texture24_ = Write("xskin-body.bmp", test_support::Bitmap(32, 32, 24, 0, {}, std::string(32 * 32 * 3, '\0')));
        previous_ = app::SetPrompter(std::make_unique<apptest::MessageRecorder>(&shown_));
    }
    void TearDown() override {
        // The shell closes while the recorder is still the prompter, so a box raised on the way
        // out would not wait for an answer.
        shell_.Shutdown();
        app::SetPrompter(std::move(previous_));
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Keeps the order of the findings, so the comparisons below also fix that the skin's come
    // before the texture's.
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const skin::GameFinding& f : shell_.Warnings()->Findings()) ids.push_back(f.id);
        return ids;
    }

    // Declared before the shell and so destroyed after it: the folder outlasts the program that
    // opened files from it.
    const test::ScratchDir dir_{"plindra-shell-warnings"};
    std::string faulty_, texture24_;
    app::Shell shell_;
    std::vector<std::string> shown_;
    std::unique_ptr<app::Prompter> previous_;
};

TEST_F(ShellWarnings, TheSkinOfTheCommandLineIsCheckedWithItsTextureAndNothingStops) {
    app::ShellOptions options;
    options.skinPath = faulty_;
    options.texturePath = texture24_;
    options.resizeDelayMs = 0;
    ASSERT_TRUE(shell_.Start(options));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"unknown-bone", "texture-depth"}));
    EXPECT_TRUE(shell_.Warnings()->Indicator()->isVisible());
    EXPECT_TRUE(shown_.empty());  // no box waits for an answer
    EXPECT_EQ(shell_.Warnings()->List(), nullptr);
}

TEST_F(ShellWarnings, TheLoadCommandChecksWhatItOpened) {
    app::ShellOptions options;
    options.resizeDelayMs = 0;
    ASSERT_TRUE(shell_.Start(options));
    EXPECT_FALSE(shell_.Warnings()->Indicator()->isVisible());

    // The services below capture these two by reference, so assigning to them changes what the
    // next load command is answered.
    std::string skin = faulty_, bitmap;
    // Taken as a reference to the services of the running input router, so replacing a function
    // here takes effect for the commands that follow.
    app::ShellServices& services = shell_.Input()->Services();
    services.askOpenSkinFile = [&](const std::string&) { return std::optional<std::string>(skin); };
    services.askOpenBitmapFile = [&](const std::string&) { return std::optional<std::string>(bitmap); };

    // No bitmap chosen: the one the skin names beside it is what is checked.
    shell_.Input()->Command(ui::kCmdLoadSkin);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"unknown-bone", "texture-depth"}));

    // A clean skin with its texture hides the button again.
    skin = PLINDRA_SAMPLES_DIR "/head.skn";
    bitmap = PLINDRA_SAMPLES_DIR "/head.bmp";
    shell_.Input()->Command(ui::kCmdLoadSkin);
    EXPECT_TRUE(Ids().empty());
    EXPECT_FALSE(shell_.Warnings()->Indicator()->isVisible());

    // A refused skin leaves the findings of the last one opened.
    skin = (dir_ / "gone.skn").string();
    shell_.Input()->Command(ui::kCmdLoadSkin);
    EXPECT_TRUE(Ids().empty());
    // The list has not been cleared since SetUp, so a single entry also says that the two
    // successful loads raised no box.
    EXPECT_EQ(shown_.size(), 1u);
}

// One number broken in two by a changed byte: the program opens the skin as the reader takes it, and the
// button says that every value after it is shifted.
TEST_F(ShellWarnings, ANumberBrokenInTwoShowsAsAnErrorOfTheButton) {
    skin::test::SkinText t;
    t.header = "shifted\nxskin-shifted\n";
    // The dot of "0.4" becomes a line break, which leaves the length alone but turns one number
    // into two, 0 and 4. The values after it are read one place late and one is left over at the
    // end, hence the trailing-tokens finding. If the text held no "0.4", replace would throw
    // instead of leaving the skin whole.
    t.vertices.replace(t.vertices.find("0.4"), 3, "0\n4");
    const std::string shifted = Write("shifted.skn", t.Str());
    // An 8-bit bitmap with 256 palette entries, unlike the fixture's 24-bit one, so no texture
    // finding joins the one expected from the skin.
    Write("xskin-shifted.bmp", test_support::Bitmap(32, 32, 8, 0, std::vector<std::uint32_t>(256, 0), std::string(32 * 32, '\0')));
    app::ShellOptions options;
    options.skinPath = shifted;
    options.resizeDelayMs = 0;
    ASSERT_TRUE(shell_.Start(options));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"trailing-tokens"}));
    EXPECT_TRUE(shell_.Warnings()->Indicator()->isVisible());
    EXPECT_EQ(shell_.Warnings()->Indicator()->text().toStdString(), "1 error");
    ASSERT_EQ(shell_.Warnings()->Findings().size(), 1u);
    EXPECT_NE(shell_.Warnings()->Findings()[0].message.find("shifts every value after it"), std::string::npos);
}

// The list offers Convert for the Game for a texture the game would refuse, not for a skin's finding. Over
// the bitmap the skin shows it asks first (a scripted No leaves it), and once converted that finding is gone
// while the skin stays unmarked.
TEST_F(ShellWarnings, TheListConvertsATextureTheGameWouldRefuse) {
    app::ShellOptions options;
    options.skinPath = faulty_;
    options.texturePath = texture24_;
    options.resizeDelayMs = 0;
    ASSERT_TRUE(shell_.Start(options));
    ASSERT_EQ(Ids(), (std::vector<std::string>{"unknown-bone", "texture-depth"}));
    std::vector<std::string> asked;
    // Answers with the preset, which is the path of the shown texture, so the conversion writes
    // over that file and has to ask.
    shell_.Input()->Services().askSaveTextureFile = [&](const std::string& title, const std::string& preset) {
        asked.push_back(title + " [" + preset + "]");
        return std::optional<std::string>(preset);
    };
    shell_.Warnings()->Indicator()->click();
    QDialog* list = shell_.Warnings()->List();
    ASSERT_NE(list, nullptr);
    auto* rows = list->findChild<QTreeWidget*>();
    auto* convert = list->findChild<QPushButton*>(QStringLiteral("convertTexture"));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(convert, nullptr);
    // Row 0 is the bone finding and row 1 the texture's, in the order of the ids checked above.
    rows->setCurrentItem(rows->topLevelItem(0));
    EXPECT_FALSE(convert->isEnabled()) << "a bone is no texture's to mend";
    rows->setCurrentItem(rows->topLevelItem(1));
    EXPECT_TRUE(convert->isEnabled());

    const std::string before = Read(texture24_);
    std::vector<std::string> questions;
    // Captured by reference below, so setting it to Yes later changes the reply of the same
    // scripted prompter.
    int answer = QMessageBox::No;
    apptest::Scripted scripted([&](QDialog& dialog) {
        // The cast to a reference throws for a dialog of another kind, so a dialog that is not a
        // message box cannot pass unnoticed.
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        questions.push_back(box.text().toStdString());
        // No is the default, so pressing Enter out of habit does not replace the file.
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        return answer;
    });
    convert->click();
    EXPECT_EQ(asked, std::vector<std::string>{"Save the Texture for the Game [" + texture24_ + "]"});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Replace xskin-body.bmp, the texture the skin shows"), std::string::npos) << questions[0];
    // After No the file is compared byte for byte, and the finding has to stay because the texture
    // is as it was.
    EXPECT_EQ(Read(texture24_), before);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"unknown-bone", "texture-depth"}));

    answer = QMessageBox::Yes;
    // Selects the texture's row anew, so the second click does not rest on the selection having
    // outlasted the first.
    rows->setCurrentItem(rows->topLevelItem(1));
    convert->click();
    // The count covers both clicks: one question for the No and one for the Yes.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(skin::CheckTextureFile(texture24_).empty());
    // The conversion has the findings brought up to date by itself, without a reload, and the open
    // list loses its row with them.
    EXPECT_EQ(Ids(), std::vector<std::string>{"unknown-bone"});
    EXPECT_EQ(rows->topLevelItemCount(), 1);
    // What is left is the bone finding, for which the conversion is not offered.
    EXPECT_FALSE(convert->isEnabled());
    const doc::SkinDocument* document = shell_.GetSession().workspace.SelectedDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->Modified());
    // Reads the texture through the document, so the skin must still hold one after the file was
    // replaced, at its former width of 32.
    EXPECT_EQ(document->Record().texture->GetWidth(), 32);
    // The two questions and nothing else: no message box came up.
    EXPECT_EQ(*scripted.titles, std::vector<std::string>(2, app::kConvertTextureCaption));
}

// Texture > Convert for the Game... is on the menu bar, before Help.
TEST_F(ShellWarnings, TheTextureMenuHoldsTheConversion) {
    app::ShellOptions options;
    options.resizeDelayMs = 0;
    ASSERT_TRUE(shell_.Start(options));
    // Looked up by command id, so a null result means that the menu bar holds no item for the
    // command.
    QAction* item = shell_.Menus()->ActionFor(ui::kCmdConvertTexture);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Convert for the &Game...");
    // Nothing chosen: the program's own words, and nothing asked.
    item->trigger();
    EXPECT_EQ(shown_, std::vector<std::string>{"No Mesh Selected"});
}

}  // namespace
