// The About box and the object colour chooser, answered by a scripted prompter.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../support/ScratchDir.h"
#include "DispatchFixture.h"
#include "ScriptedPrompter.h"
#include "app/AboutBox.h"
#include "app/ColorChooser.h"
#include "app/FileDialogs.h"
#include "app/InputRouter.h"
#include "app/Prompter.h"
#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/MeshBuilder.h"
#include "scene/AddedLights.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"

namespace {

// The dialog's own button (an embedded colour dialog keeps hidden buttons of the same texts).
QPushButton* Button(QWidget& dialog, const char* name, const QString& text) {
    // Returns null unless name, text and visibility all match. A child counts as visible only once
    // its dialog is shown, so callers must show the dialog first.
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    return b && b->text() == text && b->isVisible() ? b : nullptr;
}

using apptest::Scripted;

// Types alpha (if given) and colour into the chooser, then presses OK (or Cancel).
std::function<int(QDialog&)> AnswerChooser(const char* alpha, QColor colour = {}, bool ok = true,
                                    std::string* shownAlpha = nullptr, std::string* alphaAfter = nullptr) {
    // The closure copies its captures, but shownAlpha and alphaAfter are copied as pointers, so
    // the strings must outlive the script. A null alpha or an invalid colour leaves that control
    // as it opened.
    return [=](QDialog& dialog) {
        auto& chooser = dynamic_cast<app::ObjectColorDialog&>(dialog);
        // Read before anything is typed, so it is the text the dialog opened with.
        if (shownAlpha) *shownAlpha = chooser.AlphaField().text().toStdString();
        if (alpha) chooser.AlphaField().setText(QString::fromLatin1(alpha));
        if (colour.isValid()) chooser.Colors().setCurrentColor(colour);
        dialog.show();
        QPushButton* button = Button(dialog, ok ? "ok" : "cancel", ok ? "OK" : "Cancel");
        // The negative results mark a failed script: -1 when the button is not found, -2 when the
        // click did not close the dialog. Neither equals Accepted or Rejected, which are 1 and 0.
        if (!button) return -1;
        button->click();
        if (alphaAfter) *alphaAfter = chooser.AlphaField().text().toStdString();
        return dialog.isVisible() ? -2 : dialog.result();
    };
}

TEST(AboutBox, ShowsTitleLogoCreditAndVersionAndOnlyOkClosesIt) {
    ASSERT_NE(QApplication::instance(), nullptr);
    QWidget owner;
    // Set at the end of the script. Without it, a command that opened no dialog would skip all the
    // checks inside and still pass.
    bool checked = false;
    Scripted scripted([&](QDialog& box) {
        EXPECT_EQ(box.parentWidget(), &owner);
        auto* logo = box.findChild<QLabel*>("logo");
        EXPECT_NE(logo, nullptr);
        if (logo) {
            const QImage image = logo->pixmap().toImage();
            EXPECT_EQ(image.size(), QSize(64, 64));
            // Samples every fourth pixel in both directions, 16 by 16 points of the 64 by 64
            // image, and counts the distinct colours.
            std::set<QRgb> colours;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 4u) << "the logo is a blank square";
        }
        auto* credit = box.findChild<QLabel*>("credit");
        auto* version = box.findChild<QLabel*>("version");
        EXPECT_TRUE(credit && credit->text().contains("Plindra"));
        // "Version " is eight characters long, so a size above 8 means that something follows it.
        EXPECT_TRUE(version && version->text().startsWith("Version ") && version->text().size() > 8);
        box.show();
        box.reject();  // Escape and the close button
        // The box must ignore reject, the path Qt takes for Escape, and stay open until its own
        // button is clicked.
        EXPECT_TRUE(box.isVisible()) << "only OK closes the box";
        QPushButton* ok = Button(box, "ok", "OK");
        EXPECT_NE(ok, nullptr);
        if (ok) ok->click();
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), QDialog::Accepted);
        checked = true;
        return box.result();
    });
    // The view is a child of owner, so the parent check in the script tells whether the box
    // belongs to the window or to the view inside it.
    QWidget view(&owner);
    app::Session session;
    app::InputRouter router(session, view, owner, [] {});
    router.Command(ui::kCmdAbout);
    EXPECT_TRUE(checked);
    EXPECT_EQ(*scripted.titles, std::vector<std::string>{"About Plindra"});
}

TEST(ColorChooser, AlphaFieldRules) {
    struct Case {
        const char* text;
        int current;
        int expected;
    };
    // Leading digits count, so "12a" gives 12, and text without digits gives 0. Only the empty
    // field keeps the current value; blanks alone give 0. Values outside 0 to 255 keep the current
    // one, and so does "0255", though it would read as 255.
    const Case cases[] = {
        {"128", 255, 128}, {"0", 255, 0},    {"255", 7, 255},  {"12a", 255, 12}, {" 42", 255, 42},
        {"+9", 255, 9},    {"-0", 200, 0},   {"-1", 200, 200}, {"300", 90, 90},  {"1000", 90, 90},
        {"", 77, 77},      {"abc", 77, 0},   {"   ", 77, 0},   {"256", 3, 3},    {"0255", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::ConfirmedAlpha(c.text, c.current), c.expected);
    }
}

TEST(ColorChooser, OpensOnTheColourAndBuildsTheChosenOneWithItsAlpha) {
    struct Case {
        const char* name;
        rm::Color start;
        const char* alpha;       // typed into the field; null leaves it
        QColor picked;           // invalid: keep the start colour
        bool ok;
        const char* shownAlpha;  // the field on opening
        const char* fieldAfter;  // the field after the button
        bool confirmed;
        rm::Color result;
    };
    // The alpha is the top byte of the colour, shown in decimal: 0x40 opens as "64", and typing
    // 128 with the colour 1, 2, 3 gives 0x80010203. After OK a refused number such as 300 reads
    // "64" again, while "12a" and the empty text stay as typed.
    const Case cases[] = {
        {"opaque start shows 255", 0xFF102030, nullptr, {}, true, "255", "255", true, 0xFF102030},
        {"alpha 128", 0xFF102030, "128", QColor(1, 2, 3), true, "255", "128", true, 0x80010203},
        {"300 keeps the alpha", 0x40102030, "300", {}, true, "64", "64", true, 0x40102030},
        {"1000 keeps the alpha", 0x40102030, "1000", {}, true, "64", "64", true, 0x40102030},
        {"12a reads 12", 0xFF102030, "12a", {}, true, "255", "12a", true, 0x0C102030},
        {"empty keeps the alpha", 0x11FEFDFC, "", {}, true, "17", "", true, 0x11FEFDFC},
        {"cancel leaves the colour", 0xFF102030, "5", QColor(9, 9, 9), false, "255", "5", false, 0xFF102030},
    };
    QWidget owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown, after;
        Scripted scripted(AnswerChooser(c.alpha, c.picked, c.ok, &shown, &after));
        rm::Color colour = c.start;
        EXPECT_EQ(app::ChooseD3dColor(&owner, colour), c.confirmed);
        // On cancel, the caller's variable must still hold the start colour, even though an alpha
        // and a colour were entered.
        EXPECT_EQ(colour, c.result) << std::hex << colour;
        EXPECT_EQ(shown, c.shownAlpha);
        EXPECT_EQ(after, c.fieldAfter);
        EXPECT_EQ(*scripted.titles, std::vector<std::string>{"Choose Object Color"});
    }
}

// Every byte value survives a round trip through the chooser unchanged.
TEST(ColorChooser, KeepsEveryChannelByte) {
    QWidget owner;
    Scripted scripted(AnswerChooser(nullptr));
    // Steps by four because each colour uses four neighbouring values: v = 0 gives 0x00010203 and
    // v = 252 gives 0xFCFDFEFF. Over the 64 rounds each byte value occurs once, always in the same
    // channel.
    for (std::uint32_t v = 0; v < 256; v += 4) {
        rm::Color colour = (v << 24) | ((v + 1) << 16) | ((v + 2) << 8) | (v + 3);
        const rm::Color start = colour;
        ASSERT_TRUE(app::ChooseD3dColor(&owner, colour));
        ASSERT_EQ(colour, start) << std::hex << start;
    }
}

class ColorCommand : public app_test::DispatchFixture {
protected:
    // The base fixture must be set up before Start is called.
    void SetUp() override {
        DispatchFixture::SetUp();
        Start();
    }
    // "C&hange Light Color..." as the menu sends it, through the shell's own services.
    void RunColourCommand() {
        QWidget client;
        QWidget view(&client);
        // The router is a temporary made for one command, so nothing carries over between calls
        // except what the fixture's session holds.
        app::InputRouter(session, view, client, [] {}).Command(ui::kCmdLightColor);
    }
};

TEST_F(ColorCommand, RecoloursTheSelectedLightAndItsMarker) {
    // Adding a light also selects it, with the light and its marker both in picked, which the next
    // two lines read.
    ASSERT_EQ(scene::AddNewLight(ui::kCmdLightPoint, stage), 1);
    rm::Light* light = stage.picked.light;
    rm::MeshBuilder* marker = stage.picked.visual->AsMeshBuilder();
    ASSERT_TRUE(light && marker && marker->GetFaceCount() > 0);
    light->SetColor(0xFF00FF00);  // the dialog starts from the light, not from the marker
    // Starts as true, so the later check also fails if the dialog never opens and the script never
    // runs.
    bool alphaShown = true;
    Scripted scripted([&](QDialog& dialog) {
        // isVisibleTo tells whether the field would show once the dialog does, so it can be asked
        // before the dialog is on screen.
        alphaShown = dynamic_cast<app::ObjectColorDialog&>(dialog).AlphaField().isVisibleTo(&dialog);
        return AnswerChooser("200", QColor(10, 20, 30), true)(dialog);
    });
    RunColourCommand();
    // A light has no alpha: the dialog is the light's, without the field, and what is typed there is not taken.
    EXPECT_EQ(*scripted.titles, std::vector<std::string>{"Choose Light Color"});
    EXPECT_FALSE(alphaShown);
    // 10, 20, 30 are 0A, 14, 1E in hex, and the alpha stays FF although 200 was typed.
    EXPECT_EQ(light->GetColor(), 0xFF0A141Eu);
    for (std::uint32_t f = 0; f < marker->GetFaceCount(); ++f) ASSERT_EQ(marker->GetFaceColor(f), 0xFF0A141Eu);
}

TEST_F(ColorCommand, RecoloursAMeshBuilderFromItsFirstFaceAndCancelChangesNothing) {
    ASSERT_EQ(scene::AddNewLight(ui::kCmdLightDirectional, stage), 1);
    rm::MeshBuilder* builder = stage.picked.visual->AsMeshBuilder();
    ASSERT_NE(builder, nullptr);
    // With no light in picked, the command treats the visual as a plain mesh builder and works on
    // its face colours, alpha included.
    stage.picked.light = nullptr;  // a builder that is no light marker
    ASSERT_EQ(builder->SetFaceColor(0, 0x7F112233), D3DRM_OK);
    {
        // The inner scope ends this cancelling script before the next one is set up.
        Scripted scripted(AnswerChooser("9", QColor(1, 1, 1), false));
        RunColourCommand();
        EXPECT_EQ(builder->GetFaceColor(0), 0x7F112233u);
    }
    std::string shown;
    Scripted scripted(AnswerChooser(nullptr, QColor(50, 60, 70), true, &shown));
    errors.Clear();
    RunColourCommand();
    // The field opens on 127, the 7F of face 0, which shows that the first face supplies the
    // starting colour.
    EXPECT_EQ(shown, "127");
    // The chosen colour goes to all faces, not only the first: 50, 60, 70 are 32, 3C, 46 in hex,
    // and the alpha 7F is kept because nothing was typed.
    for (std::uint32_t f = 0; f < builder->GetFaceCount(); ++f) ASSERT_EQ(builder->GetFaceColor(f), 0x7F323C46u);
    EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(ColorCommand, AFacelessBuilderStartsFromOpaqueBlackAndASkinAsksNothing) {
    auto frame = rm::Frame::Create();
    auto builder = rm::MeshBuilder::Create();
    ASSERT_EQ(frame->AddVisual(builder), D3DRM_OK);
    stage.picked.frame = frame.get();
    stage.picked.visual = builder.get();
    stage.picked.light = nullptr;
    rm::Color seen = 0;
    // The callback stands in for the dialog: it records the colour offered and returns false, as a
    // cancelled chooser would.
    app::ChangeSelectedColor(stage.picked, [&](rm::Color& c) { seen = c; return false; });
    EXPECT_EQ(seen, 0xFF000000u);

    ASSERT_NE(LoadText("pairs", warp_test::kPairsSkin), nullptr);
    Scripted scripted(AnswerChooser(nullptr));
    RunColourCommand();
    // The script records the title of a dialog it answers, so an empty list means that none was
    // opened for the skin.
    EXPECT_TRUE(scripted.titles->empty());
    // The stage outlives frame and builder, which are freed when this body ends, so picked must
    // not be left with bare pointers.
    stage.picked.frame = nullptr;
    stage.picked.visual = nullptr;
}

// The skin save dialog: its title, its two filters, the preset name and the default extension; an
// existing file is taken without a question, and cancelling gives nothing.
TEST(SaveSkinDialog, PresetsTheNameAddsTheExtensionAndNeverAsksToReplace) {
    namespace fs = std::filesystem;
    const test::ScratchDir dir("plindra_savedialog");
    // The temporary stream closes at the end of the statement, so the file is on disk before a
    // dialog looks for it.
    std::ofstream(dir / "old.skn") << "old";
    struct Case {
        const char* typed;
        bool ok;
        std::optional<std::string> chosen;
        const char* filter = nullptr;  // the type the user picks, or none
    };
    // An extension already typed is kept, even "body.old" or "mesh.skn" under the bmf type. A bare
    // name takes the extension of the chosen type, and skn when that type is all files or none was
    // picked.
    const Case cases[] = {
        {"xskin-a-b", true, (dir / "xskin-a-b.skn").string()},
        {"old.skn", true, (dir / "old.skn").string()},
        {"body.old", true, (dir / "body.old").string()},
        {"new.skn", false, std::nullopt},
        {"mesh", true, (dir / "mesh.bmf").string(), "Bmf files (*.bmf)"},
        {"mesh.skn", true, (dir / "mesh.skn").string(), "Bmf files (*.bmf)"},
        {"mesh", true, (dir / "mesh.skn").string(), "All Files (*.*)"},
        {"mesh", true, (dir / "mesh.skn").string(), "Skn files (*.skn)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string preset, suffix;
        QStringList filters;
        bool saveMode = false, noQuestion = false;
        Scripted scripted([&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            // The preset is read from the name box of Qt's own dialog before the script types over
            // it. If the box is not found, preset stays empty and the comparison below fails.
            if (auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) preset = name->text().toStdString();
            filters = files.nameFilters();
            suffix = files.defaultSuffix().toStdString();
            saveMode = files.acceptMode() == QFileDialog::AcceptSave;
            noQuestion = files.testOption(QFileDialog::DontConfirmOverwrite);
            // Points the dialog at the scratch folder, so a bare typed name resolves there and
            // matches the expected paths.
            files.setDirectory(QString::fromStdString(dir.String()));
            if (c.filter) {
                // As the dialog's type box tells it when the user picks a type.
                files.selectNameFilter(QString::fromLatin1(c.filter));
                emit files.filterSelected(QString::fromLatin1(c.filter));
            }
            files.selectFile(QString::fromLatin1(c.typed));
            if (c.ok)
                dialog.accept();  // QFileDialog's own accept, through QDialog's public slot
            else
                dialog.reject();
            return files.result();
        });
        const std::optional<std::string> chosen = app::AskSaveSkinFile(nullptr, "Save Skin File", "xskin-p1-pairs");
        EXPECT_EQ(*scripted.titles, std::vector<std::string>{"Save Skin File"});
        EXPECT_EQ(preset, "xskin-p1-pairs");
        EXPECT_EQ(filters, (QStringList{QStringLiteral("Skn files (*.skn)"), QStringLiteral("Bmf files (*.bmf)"),
                                        QStringLiteral("All Files (*.*)")}));
        EXPECT_EQ(suffix, "skn");
        EXPECT_TRUE(saveMode);
        EXPECT_TRUE(noQuestion);
        EXPECT_EQ(chosen, c.chosen);
    }
}

}  // namespace
