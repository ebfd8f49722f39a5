// "UV Map Template Settings" and the RGB colour chooser, answered by a scripted prompter, and the four
// image commands of the command table.
#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QGroupBox>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DispatchFixture.h"
#include "ScriptedPrompter.h"
#include "app/ColorChooser.h"
#include "app/CommandDispatch.h"
#include "app/QtMenus.h"
#include "app/UvTemplateDialog.h"
#include "image/UvTemplate.h"
#include "rm/Device.h"
#include "scene/AddedLights.h"
#include "ui/Clipboard.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"

namespace {

using apptest::Scripted;
namespace fs = std::filesystem;

// Red sits in the lowest byte and blue in the third: 0x00030201 gives red 1, green 2, blue 3.
QColor QtColor(image::GdiColor c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

// Answers a colour dialog with colour (or cancels), keeping the colour it was opened with.
std::function<int(QDialog&)> AnswerColor(QColor colour, QColor* opened = nullptr) {
    // The colour and the pointer are captured by value, so the function can outlive this call, but
    // the QColor behind opened must still exist when the dialog is answered.
    return [=](QDialog& d) {
        auto& dialog = dynamic_cast<QColorDialog&>(d);
        if (opened) *opened = dialog.currentColor();
        // An invalid colour, as QColor() makes it, stands for cancelling.
        if (!colour.isValid()) return int(QDialog::Rejected);
        dialog.setCurrentColor(colour);
        return int(QDialog::Accepted);
    };
}

class UvDialogTest : public ::testing::Test {
protected:
    image::UvTemplateState uv;  // the settings the dialogs edit
};

TEST_F(UvDialogTest, ChooseRgbColorPreselectsTheColourAndKeepsItOnCancel) {
    QColor opened;
    image::GdiColor colour = 0x00102030;  // red 0x30, green 0x20, blue 0x10
    {
        // The block ends this script before the second one is installed below.
        Scripted scripted(AnswerColor(QColor(1, 2, 3), &opened));
        EXPECT_TRUE(app::ChooseRgbColor(nullptr, colour));
    }
    EXPECT_EQ(opened, QColor(0x30, 0x20, 0x10));
    // The choice of red 1, green 2, blue 3 comes back with red in the lowest byte. The cancelled
    // call below must leave this value and not the one the test began with.
    EXPECT_EQ(colour, 0x00030201u);
    for (int i = 0; i < QColorDialog::customCount(); ++i) EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white));
    Scripted scripted(AnswerColor(QColor()));
    EXPECT_FALSE(app::ChooseRgbColor(nullptr, colour));
    EXPECT_EQ(colour, 0x00030201u);
}

TEST_F(UvDialogTest, ControlsTextsAndTheRadioOfTheCurrentSize) {
    uv.settings.width = uv.settings.height = 512;
    app::UvTemplateDialog dialog(nullptr, uv);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "UV Map Template Settings");
    const char* radios[] = {"64x64", "128x128", "256x256", "512x512", "768x768"};
    // The radios have consecutive numbers in the order of their sizes, so 512 is index 3, control
    // 1004, and the other four must be unchecked.
    for (int i = 0; i < 5; ++i) {
        auto* radio = qobject_cast<QRadioButton*>(dialog.Control(1001 + i));
        ASSERT_NE(radio, nullptr) << 1001 + i;
        EXPECT_EQ(radio->text().toStdString(), radios[i]);
        EXPECT_EQ(radio->isChecked(), i == 3) << radios[i];
    }
    const char* buttons[] = {"Line Color", "Vertex Color", "Fill Color", "Back Fill Color"};
    // Buttons 1006 to 1009 and swatches 1010 to 1013 follow the same order of colours, so a
    // button's swatch is its number plus 4.
    for (int i = 0; i < 4; ++i) {
        auto* button = qobject_cast<QPushButton*>(dialog.Control(1006 + i));
        ASSERT_NE(button, nullptr) << 1006 + i;
        EXPECT_EQ(button->text().toStdString(), buttons[i]);
        EXPECT_NE(dialog.Control(1010 + i), nullptr) << "swatch " << 1010 + i;
    }
    EXPECT_NE(dialog.Control(image::kUvSample), nullptr);
    std::vector<std::string> groups;
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>()) groups.push_back(g->title().toStdString());
    EXPECT_EQ(groups, (std::vector<std::string>{"Template Size", "Pen Colors", "Sample"}));
    EXPECT_TRUE(uv.dialog.open);
}

TEST_F(UvDialogTest, OkTakesTheCheckedSizeAndCancelPutsTheColoursBack) {
    {
        app::UvTemplateDialog dialog(nullptr, uv);
        qobject_cast<QRadioButton*>(dialog.Control(image::kUvSizeRadio768))->setChecked(true);
        // The dialog is never run here. The click alone sets the result and hands the size over to
        // the settings.
        dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(uv.settings.width, 768);
    EXPECT_EQ(uv.settings.height, 768);
    // Read after the block, when the dialog has been destroyed; while one exists the flag is true.
    EXPECT_FALSE(uv.dialog.open);
    {
        app::UvTemplateDialog dialog(nullptr, uv);
        Scripted scripted(AnswerColor(QColor(9, 8, 7)));
        // A chosen colour goes into the settings at once and does not wait for OK, which is why
        // Cancel has something to put back. One choice goes through a swatch, the other through a
        // button.
        dialog.ChooseColor(image::kUvFillSwatch);
        dialog.ChooseColor(image::kUvLineButton);
        // 9, 8 and 7 make 0x09 | 0x08 << 8 | 0x07 << 16 = 0x00070809.
        EXPECT_EQ(uv.settings.colors.fill, 0x00070809u);
        EXPECT_EQ(uv.settings.colors.line, 0x00070809u);
        qobject_cast<QRadioButton*>(dialog.Control(image::kUvSizeRadio64))->setChecked(true);
        dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The first dialog changed just the size, so the colours to return to are still the defaults.
    EXPECT_EQ(uv.settings.colors, image::UvColors{});
    EXPECT_EQ(uv.settings.width, 768) << "Cancel leaves the size";
}

TEST_F(UvDialogTest, EachButtonAndSwatchChoosesItsOwnColourAndTheSampleShowsIt) {
    skin::SkinRecord skin;
    skin.texU = {0, 1, 0};
    skin.texV = {0, 0, 1};
    skin.faces = {{0, 1, 2}};
    skin.faceCount = 1;
    // The state keeps a plain pointer, so the skin is declared before the dialog and outlives it.
    // Its one triangle has the texture corners (0,0), (1,0) and (0,1).
    uv.dialog.previewSkin = &skin;
    app::UvTemplateDialog dialog(nullptr, uv);
    dialog.show();
    // Each of the four colours comes up once, line and fill through their buttons, vertex and back
    // through their swatches. The member pointer tells which field the control must change.
    const struct {
        int control;
        image::GdiColor image::UvColors::*colour;
    } cases[] = {{1006, &image::UvColors::line},   {1011, &image::UvColors::vertex},
                 {1008, &image::UvColors::fill},   {1013, &image::UvColors::back}};
    int shade = 10;
    for (const auto& c : cases) {
        QColor opened;
        const image::GdiColor before = uv.settings.colors.*c.colour;
        // The answer is bound to one colour, so each round installs its own script, which ends
        // with the round.
        Scripted scripted(AnswerColor(QColor(shade, shade + 1, shade + 2), &opened));
        if (c.control >= 1010) {
            QWidget* swatch = dialog.Control(c.control);
            // A swatch is reached by a mouse press sent straight to the widget, where a button has
            // click().
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), swatch->mapToGlobal(QPointF(3, 3)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(swatch, &press);
        } else {
            qobject_cast<QPushButton*>(dialog.Control(c.control))->click();
        }
        EXPECT_EQ(opened, QtColor(before)) << c.control;
        EXPECT_EQ(uv.settings.colors.*c.colour,
                  image::GdiColor(shade | (shade + 1) << 8 | (shade + 2) << 16)) << c.control;
        // The rounds start at 10, 50, 90 and 130, so no two colours share a component, and the
        // highest, 132, still fits its byte. The first round gives 10 | 11 << 8 | 12 << 16 =
        // 0x000C0B0A.
        shade += 40;
    }
    // The sample and a swatch as they are painted now.
    QWidget* sample = dialog.Control(image::kUvSample);
    const QImage shown = sample->grab().toImage();
    // Drawn from the same state and at the widget's size, so the two pictures can be compared
    // point by point.
    const image::UvRaster expected = image::DrawUvSample(uv, sample->width(), sample->height());
    // Stops here when the sizes differ, as they would on a screen with a pixel ratio other than 1,
    // because the points below are taken from the expected picture.
    ASSERT_EQ(shown.width(), expected.Width());
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{expected.Width() - 1, expected.Height() - 1},
                               std::pair{3, 3}})
        EXPECT_EQ(QColor(shown.pixel(x, y)), QtColor(expected.At(x, y))) << x << "," << y;
    EXPECT_EQ(QColor(dialog.Control(image::kUvBackSwatch)->grab().toImage().pixel(1, 1)),
              QtColor(uv.settings.colors.back));
}

TEST_F(UvDialogTest, ADialogThePrompterLeavesOpenCountsAsCancelled) {
    Scripted scripted([this](QDialog& dialog) {
        // Serves as a check of the type: a dialog of another class makes the cast throw.
        dynamic_cast<app::UvTemplateDialog&>(dialog);
        // Changes the state directly, so that there is a colour to put back although the script
        // reports Accepted.
        uv.settings.colors.back = 5;
        return int(QDialog::Accepted);  // without closing it
    });
    app::RunUvTemplateSettings(nullptr, uv);
    EXPECT_EQ(*scripted.titles, (std::vector<std::string>{"UV Map Template Settings"}));
    EXPECT_EQ(uv.settings.colors, image::UvColors{});
    EXPECT_FALSE(uv.dialog.open);
}

// ---- the command table ---------------------------------------------------------------------------

class ImageCommandsDispatch : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        stage.ui.clipboard = &clipboard;
        shell.askSaveBitmapFile = [this](const std::string& title, const std::string& preset) {
            asked.push_back(title + " | " + preset);
            // With no answers left the dialog counts as cancelled. Otherwise Answer logs the title
            // once more, so the tests expect a save dialog twice in asked: first with its preset,
            // then bare.
            return answers.empty() ? std::nullopt : Answer(title);
        };
        shell.uvTemplateSettings = [this](image::UvTemplateState& state) {
            asked.push_back("settings");
            image::ConfirmUvTemplateSettings(state, image::kUvSizeRadio64);
        };
    }
    void TearDown() override {
        // The stage holds a plain pointer to a member of this fixture, so it is cleared before
        // that member goes.
        stage.ui.clipboard = nullptr;
        DispatchFixture::TearDown();
    }
    ui::RecordingClipboard clipboard;
};

TEST_F(ImageCommandsDispatch, UvTemplatesNeedASelectedMesh) {
    Start();
    for (const int command : {ui::kCmdSaveUvMapTemplate, ui::kCmdCopyUvMap}) Run(command);
    EXPECT_EQ(errors.Messages(), (std::vector<std::string>{"No Mesh Selected - Nothing to Save\r\n",
                                                           "No Mesh Selected - Nothing to Save\r\n"}));
    // The selection is checked before any dialog: neither the settings nor a file name was asked
    // for.
    EXPECT_TRUE(asked.empty());
    // A light marker is a builder, not a mesh.
    ASSERT_TRUE(scene::AddNewLight(ui::kCmdLightPoint, stage));
    // Something is selected now, so the refusal below is due to its kind and not to an empty
    // selection.
    ASSERT_NE(stage.picked.visual, nullptr);
    errors.Clear();
    Run(ui::kCmdCopyUvMap);
    EXPECT_EQ(errors.Last(), "No Mesh Selected - Nothing to Save");
    EXPECT_TRUE(clipboard.Calls().empty());
}

TEST_F(ImageCommandsDispatch, CopyAndSaveTheSelectedSkinsTemplate) {
    ASSERT_TRUE(LoadText("xskin-pairs-BODY", warp_test::kPairsSkin));
    Run(ui::kCmdCopyUvMap);
    EXPECT_EQ(asked, (std::vector<std::string>{"settings"}));
    // The size comes from the settings hook, which confirms the 64x64 radio before the clipboard
    // is opened.
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Open", "Empty", "PutImage 64x64", "Close"}));
    asked.clear();
    answers = {(dir / "t.bmp").string()};
    // The session keeps the size chosen for the copy: a dialog that changes nothing saves at it too.
    shell.uvTemplateSettings = [this](image::UvTemplateState&) { asked.push_back("settings"); };
    Run(ui::kCmdSaveUvMapTemplate);
    EXPECT_EQ(asked, (std::vector<std::string>{"settings", "Save UV Texture Mapping Template | pairsUVMap",
                                               "Save UV Texture Mapping Template"}));
    // One byte for each pixel: 1078 + 4096 = 5174 bytes. Another template size would give another
    // length, so this shows that the 64x64 of the copy was kept.
    EXPECT_EQ(fs::file_size(dir / "t.bmp"), 1078u + 64 * 64);
    EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(ImageCommandsDispatch, ScreenshotsOfTheDevice) {
    Start();
    Run(ui::kCmdCopyScreenshot);
    const rm::Device& device = *app.device;
    const std::string size = std::to_string(device.GetWidth()) + "x" + std::to_string(device.GetHeight());
    EXPECT_EQ(clipboard.Calls(), (std::vector<std::string>{"Open", "Empty", "PutImage " + size, "Close"}));
    answers = {(dir / "s.bmp").string()};
    Run(ui::kCmdSaveScreenshot);
    EXPECT_EQ(asked, (std::vector<std::string>{"Save .bmp Snapshot | ", "Save .bmp Snapshot"}));
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString((dir / "s.bmp").string()), "BMP"));
    EXPECT_EQ(saved.width(), device.GetWidth());
    EXPECT_EQ(saved.height(), device.GetHeight());
    // Pixel (2, 3) lies at index 3 * width + 2. Unequal coordinates would show swapped axes, and
    // the alpha byte is filled in because QImage returns the pixels of an opaque picture with full
    // alpha.
    EXPECT_EQ(saved.pixel(2, 3), device.Pixels()[3 * device.GetWidth() + 2] | 0xFF000000u);
}

TEST(ImageCommandsMenu, TheImageItemsAreEnabled) {
    QMenuBar bar;
    // The bar is declared first, so it outlives the menus built on it.
    app::QtMenuBar menus(&bar);
    for (const int command : {ui::kCmdSaveScreenshot, ui::kCmdCopyScreenshot, ui::kCmdSaveUvMapTemplate,
                              ui::kCmdCopyUvMap})
        EXPECT_TRUE(menus.IsCommandEnabled(command)) << command;
}

}  // namespace
