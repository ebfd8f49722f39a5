// The shell on Qt's offscreen platform: start-up, the skin of the command line, the error box, the frame
// loop's passes and the resize handling.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "../support/ScratchDir.h"
#include "app/FrameLoop.h"
#include "app/MainFrame.h"
#include "app/Prompter.h"
#include "app/QtBoneSelector.h"
#include "app/QtMenus.h"
#include "app/QtStatusBar.h"
#include "app/QtToolbar.h"
#include "app/Shell.h"
#include "app/ViewWidget.h"
#include "math/Matrix4.h"
#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "rm/Viewport.h"
#include "scene/SkinMesh.h"
#include "scene/Stage.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"
#include "ui/ErrorBox.h"

namespace {

namespace fs = std::filesystem;

// One application for the suite, gone before the program's exit handlers take Qt's own statics away. Its
// settings (the recent files) live in a scratch folder, never in the user's.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        settings_ = std::make_unique<test::ScratchDir>("plindra-test-settings");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings_->String()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings_->String()));
        QCoreApplication::setOrganizationName(QStringLiteral("plindra-test"));
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        application_.reset();
        settings_.reset();
    }

private:
    int argc_ = 1;
    char name_[9] = "test_app";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<test::ScratchDir> settings_;
};
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct Shown {
    std::string caption, text;
};

// Answers every box at once and keeps what it showed.
class ScriptedPrompter : public app::Prompter {
public:
    explicit ScriptedPrompter(std::vector<Shown>* shown) : shown_(shown) {}
    void Message(QWidget*, const std::string& caption, const std::string& text) override {
        shown_->push_back({caption, text});
    }

private:
    std::vector<Shown>* shown_;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetPrompter(std::make_unique<ScriptedPrompter>(&shown_));
    }
    void TearDown() override {
        shell_.Shutdown();
        app::SetPrompter(std::move(previous_));
    }
    bool Start(std::string skin = {}) {
        app::ShellOptions options;
        options.skinPath = std::move(skin);
        options.resizeDelayMs = 0;
        return shell_.Start(options);
    }
    // Passes until one draws nothing; how many drew.
    int Settle() {
        int drawn = 0;
        for (std::uint64_t before = Loop().Renders(); drawn < 100; ++drawn, before = Loop().Renders()) {
            Loop().Pass();
            if (Loop().Renders() == before) break;
        }
        return drawn;
    }
    // Delivers what is posted, and the zero-delay timers that starts.
    static void Deliver() {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    }
    app::FrameLoop& Loop() { return *shell_.Loop(); }
    static std::size_t SceneChildren(const state::AppState& a) { return a.scene->GetChildren().size(); }

    app::Shell shell_;
    std::vector<Shown> shown_;
    std::unique_ptr<app::Prompter> previous_;
};

TEST_F(ShellTest, StartUpBuildsTheWindowsTheDeviceAndTheScene) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(shown_.empty());
    const state::AppState& a = shell_.App();
    ASSERT_TRUE(a.scene && a.camera && a.pivot && a.device && a.viewport);
    const app::MainFrame& main = *shell_.Main();
    EXPECT_EQ(main.windowTitle().toStdString(), "Plindra");
    EXPECT_EQ(main.width(), 800);
    EXPECT_EQ(main.height(), 600);
    EXPECT_EQ(main.minimumWidth(), 720);
    EXPECT_EQ(main.minimumHeight(), 500);
    EXPECT_TRUE(shell_.GetSession().window.windowsReady);
    EXPECT_EQ(shell_.GetSession().workspace.stage.ui.viewWindow, shell_.View());
    EXPECT_EQ(a.viewWindow, shell_.View());
    // The view one border and 8 pixels in, below the toolbar's strip, and the device of its size.
    const ui::Size client = shell_.Main()->ClientSize();
    const ui::Rect view = shell_.View()->Placement();
    EXPECT_EQ(view, (ui::Rect{9, 41, client.width - 18, client.height - 70}));
    EXPECT_EQ(a.device->GetWidth(), view.width);
    EXPECT_EQ(a.device->GetHeight(), view.height);
    EXPECT_EQ(shell_.View()->geometry(), QRect(view.x, view.y, view.width, view.height));
    // The start-up render settings: bilinear texture filtering on the device, shown on the real menu.
    EXPECT_EQ(a.device->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
    ui::Menu* renderer = shell_.Main()->Popup(ui::kPopupRenderer);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer, shell_.Menus()->Popup(ui::kPopupRenderer));
    EXPECT_TRUE(shell_.Menus()->ActionFor(ui::kCmdTextureFiltering)->isChecked());
    EXPECT_TRUE(shell_.Menus()->ActionFor(ui::kCmdGouraud)->isChecked());
    EXPECT_EQ(shell_.Main()->Popup(ui::kPopupCount), nullptr);

    // The controls: the toolbar along the top and the status bar along the bottom, clear of the view.
    EXPECT_EQ(shell_.GetSession().workspace.stage.ui.toolbar, shell_.Toolbar());
    EXPECT_EQ(shell_.GetSession().workspace.stage.ui.boneSelector, shell_.Bones());
    EXPECT_EQ(shell_.GetSession().workspace.stage.ui.statusBar, shell_.Status());
    const QRect bar = shell_.Toolbar()->Widget()->geometry(), status = shell_.Status()->Widget()->geometry();
    EXPECT_EQ(bar.top(), 0);
    EXPECT_EQ(bar.width(), client.width);
    EXPECT_LE(bar.bottom(), view.y);
    EXPECT_EQ(status.bottom() + 1, client.height);
    EXPECT_EQ(status.width(), client.width);
    EXPECT_GE(status.top(), view.y + view.height);
}

TEST_F(ShellTest, SkinOfTheCommandLineIsOpenedAndSelected) {
    std::size_t plain = 0;
    {
        app::Shell other;
        app::ShellOptions options;
        ASSERT_TRUE(other.Start(options));
        plain = SceneChildren(other.App());
    }
    ASSERT_TRUE(Start(PLINDRA_SAMPLES_DIR "/adult-body.skn"));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(SceneChildren(shell_.App()), plain + 1);
    EXPECT_NE(shell_.GetSession().workspace.stage.picked.visual, nullptr);
    EXPECT_NE(shell_.GetSession().workspace.stage.picked.frame, nullptr);
    // Its bones in the bone selector, then "All" (chosen) and "None".
    const ui::BoneSelector& bones = *shell_.Bones();
    ASSERT_GT(bones.Count(), 2);
    EXPECT_EQ(bones.EntryText(bones.Count() - 2), "All");
    EXPECT_EQ(bones.EntryText(bones.Count() - 1), "None");
    EXPECT_EQ(bones.Selection(), bones.Count() - 2);
    // Its read-outs, as after opening it with the menu, and the keys going to the view.
    const skin::SkinRecord* record = scene::SkinRecordOf(shell_.GetSession().workspace.stage, shell_.GetSession().workspace.stage.picked.visual);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(shell_.Main()->windowTitle().toStdString(), "Plindra - [adult-body]  Viewing with Adult Bones.");
    EXPECT_EQ(shell_.Status()->PaneText(0), "Vertices: " + std::to_string(record->vertexCount));
    EXPECT_EQ(shell_.Status()->PaneText(1), "Rotation X Y Z: 0.00  0.00  0.00");
    EXPECT_EQ(shell_.Main()->focusWidget(), shell_.View());
    // The texture named like the skin beside it.
    EXPECT_EQ(record->texturePath, PLINDRA_SAMPLES_DIR "/adult-body.bmp");
    EXPECT_EQ(record->textureIsBlank, 0);
}

// A skin as the game names it, whose texture line names a bitmap of another name, stored in another case:
// it opens textured; without the bitmap it opens blank and the status bar says what was looked for.
TEST_F(ShellTest, ASkinOpensWithTheTextureItsTextureLineNamesWhateverItsCase) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("shell-texture-line-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream sample(PLINDRA_SAMPLES_DIR "/character/xskin-c001plain_01-HEAD-HEAD.skn");
    const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    // The sample's name and texture lines replaced, its bones and vertices kept.
    const std::string rest = text.substr(text.find('\n', text.find('\n') + 1) + 1);
    const fs::path skin = dir / "xskin-c798fa_x-HEAD-HEAD.skn";
    std::ofstream(skin) << "xskin-c798fa_x-HEAD-HEAD\nC798FAlgt_x\n" << rest;
    fs::copy_file(PLINDRA_SAMPLES_DIR "/character/c001plainlgt_01.bmp", dir / "c798falgt_x.BMP");

    ASSERT_TRUE(Start(skin.string()));
    EXPECT_TRUE(shown_.empty());
    const scene::Stage& stage = shell_.GetSession().workspace.stage;
    const skin::SkinRecord* record = scene::SkinRecordOf(stage, stage.picked.visual);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->textureName, "C798FAlgt_x");
    EXPECT_EQ(record->texturePath, (dir / "c798falgt_x.BMP").string());
    EXPECT_EQ(record->textureIsBlank, 0);
    EXPECT_NE(record->texture, nullptr);
    EXPECT_EQ(shell_.Status()->Note(), "");

    shell_.Shutdown();
    fs::remove(dir / "c798falgt_x.BMP");
    app::Shell again;
    app::ShellOptions options;
    options.skinPath = skin.string();
    ASSERT_TRUE(again.Start(options));
    const scene::Stage& blank = again.GetSession().workspace.stage;
    const skin::SkinRecord* bare = scene::SkinRecordOf(blank, blank.picked.visual);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->textureIsBlank, 1);
    EXPECT_EQ(again.Status()->Note(),
              "No texture found for xskin-c798fa_x-HEAD-HEAD.skn (looked for C798FAlgt_x.bmp, "
              "xskin-c798fa_x-HEAD-HEAD.bmp beside it, in archives and on the search path); it shows the blank texture");
    EXPECT_TRUE(again.Status()->NoteLabel()->isVisibleTo(again.Main()));
    again.Shutdown();
    fs::remove_all(dir);
}

TEST_F(ShellTest, RefusedSkinShowsTheReadersMessageAndLeavesTheSceneAsItWas) {
    std::size_t plain = 0;
    {
        app::Shell other;
        ASSERT_TRUE(other.Start({}));
        plain = SceneChildren(other.App());
    }
    const fs::path bad = fs::path(::testing::TempDir()) / "refused-by-the-reader.skn";
    std::ofstream(bad) << "body Character 3\n";
    ASSERT_TRUE(Start(bad.string()));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, "Plindra");
    EXPECT_FALSE(shown_[0].text.empty());
    EXPECT_EQ(shown_[0].text.find('\r'), std::string::npos);
    EXPECT_EQ(SceneChildren(shell_.App()), plain);
    EXPECT_EQ(shell_.GetSession().workspace.stage.picked.visual, nullptr);
    fs::remove(bad);
}

TEST_F(ShellTest, FrameLoopDrawsNothingWhileIdle) {
    ASSERT_TRUE(Start(PLINDRA_SAMPLES_DIR "/adult-body.skn"));
    EXPECT_GE(Settle(), 1);  // the first picture
    EXPECT_FALSE(Loop().Running());
    const std::uint64_t renders = Loop().Renders(), frames = shell_.App().device->GetFrameCount();
    for (int tick = 0; tick < 20; ++tick) Loop().Pass();
    EXPECT_EQ(Loop().Renders(), renders);
    EXPECT_EQ(shell_.App().device->GetFrameCount(), frames);

    // Input: one pass renders, the idle one after it does not.
    Loop().NoteInput();
    EXPECT_TRUE(Loop().Running());
    Loop().Pass();
    Loop().Pass();
    EXPECT_EQ(Loop().Renders(), renders + 1);
    EXPECT_FALSE(Loop().Running());

    // A turning skin keeps every pass drawing, one tick of turn each.
    rm::Frame* skin = shell_.GetSession().workspace.stage.picked.frame;
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->SetRotation(shell_.App().scene.get(), {0, 1, 0}, 0.1f), D3DRM_OK);
    Loop().NoteChange();
    for (int tick = 0; tick < 5; ++tick) Loop().Pass();
    EXPECT_EQ(Loop().Renders(), renders + 6);
    EXPECT_TRUE(Loop().Running());

    // Minimised: nothing, even while it turns.
    shell_.App().minimized = 1;
    for (int tick = 0; tick < 5; ++tick) Loop().Pass();
    EXPECT_EQ(Loop().Renders(), renders + 6);
    EXPECT_FALSE(Loop().Running());
}

TEST_F(ShellTest, IdleUpdateStopsADraggedTurnButNotAReleasedOne) {
    ASSERT_TRUE(Start(PLINDRA_SAMPLES_DIR "/adult-body.skn"));
    Settle();
    rm::Frame* skin = shell_.GetSession().workspace.stage.picked.frame;
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->SetRotation(shell_.App().scene.get(), {0, 1, 0}, 0.1f), D3DRM_OK);
    shell_.GetSession().window.leftDragging = 1;
    Loop().NoteInput();
    Loop().Pass();  // handled input: turns without the idle update
    EXPECT_TRUE(app::TreeMoves(*shell_.App().scene));
    Loop().Pass();  // idle: the drag's turn stops
    EXPECT_FALSE(app::TreeMoves(*shell_.App().scene));
    EXPECT_FALSE(Loop().Running());

    ASSERT_EQ(skin->SetRotation(shell_.App().scene.get(), {0, 1, 0}, 0.1f), D3DRM_OK);
    shell_.GetSession().window.leftDragging = 0;
    Loop().NoteChange();
    Loop().Pass();
    Loop().Pass();
    EXPECT_TRUE(app::TreeMoves(*shell_.App().scene));
    EXPECT_TRUE(Loop().Running());
}

TEST_F(ShellTest, BurstOfResizesRebuildsTheDeviceOnceAndPlacesTheView) {
    ASSERT_TRUE(Start());
    Settle();
    Deliver();
    const int before = shell_.Rebuilds();
    for (int step = 1; step <= 6; ++step) shell_.Main()->resize(800 + 20 * step, 600 + 10 * step);
    Deliver();
    EXPECT_EQ(shell_.Rebuilds(), before + 1);
    const ui::Size client = shell_.Main()->ClientSize();
    EXPECT_EQ(shell_.Main()->width(), 920);
    const ui::Rect view = shell_.View()->Placement();
    EXPECT_EQ(view, (ui::Rect{9, 41, client.width - 18, client.height - 70}));
    EXPECT_EQ(shell_.View()->geometry(), QRect(view.x, view.y, view.width, view.height));
    EXPECT_EQ(shell_.App().device->GetWidth(), view.width);
    EXPECT_EQ(shell_.App().viewport->GetHeight(), view.height);
    // The new device is drawn on the next pass (or already was, by the loop's own timer).
    Loop().Pass();
    EXPECT_GE(shell_.App().device->GetFrameCount(), 1u);

    // The controls follow the new size.
    EXPECT_EQ(shell_.Toolbar()->Widget()->width(), client.width);
    EXPECT_EQ(shell_.Status()->Widget()->geometry().bottom() + 1, client.height);

    // Below the minimum the window stays at it.
    shell_.Main()->resize(300, 200);
    Deliver();
    EXPECT_EQ(shell_.Main()->size(), QSize(720, 500));
}

TEST_F(ShellTest, MinimisingSuspendsAndRestoringResizesTheView) {
    ASSERT_TRUE(Start());
    Deliver();
    const int resizes = shell_.Rebuilds();
    shell_.Main()->showMinimized();
    Deliver();
    EXPECT_EQ(shell_.App().minimized, 1);
    EXPECT_EQ(shell_.Rebuilds(), resizes);
    shell_.Main()->showNormal();
    Deliver();
    EXPECT_EQ(shell_.App().minimized, 0);
    EXPECT_EQ(shell_.Rebuilds(), resizes + 1);
}

TEST_F(ShellTest, LoopEndsOnCloseAndOnARenderingFailure) {
    struct Case {
        const char* name;
        bool close;  // else the viewport is taken away
        const char* message;
    };
    for (const Case& c : {Case{"close", true, nullptr}, Case{"render", false, "Rendering failed."}}) {
        app::Shell shell;
        ASSERT_TRUE(shell.Start({})) << c.name;
        app::FrameLoop& loop = *shell.Loop();
        for (int tick = 0; tick < 3; ++tick) loop.Pass();
        shown_.clear();
        int finished = 0;
        QObject::connect(&loop, &app::FrameLoop::Finished, [&] { ++finished; });
        if (c.close) {
            shell.Main()->close();
        } else {
            shell.App().viewport.reset();
            loop.NoteChange();
        }
        loop.Pass();
        loop.Pass();
        EXPECT_EQ(finished, 1) << c.name;
        EXPECT_FALSE(loop.Running()) << c.name;
        EXPECT_EQ(shell.GetSession().window.quitRequested, c.close) << c.name;
        ASSERT_EQ(shown_.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(shown_[0].text, c.message);
        }
    }
}

TEST_F(ShellTest, ErrorBoxIsAMessageBoxTitledWithTheProgramsNameOverTheMainWindow) {
    ASSERT_TRUE(Start());
    app::SetPrompter(nullptr);  // the Qt one
    std::string title, text;
    const QWidget* owner = nullptr;
    // Answered by script once it is up: its own event loop runs the zero timer.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "no message box is up";
            if (modal) modal->close();
            return;
        }
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        owner = box->parentWidget();
        box->accept();
    });
    ui::ErrorBox("Failed to load camera.x.\n%s", "Bad file");
    EXPECT_EQ(title, "Plindra");
    EXPECT_EQ(text, "Failed to load camera.x.\nBad file");
    EXPECT_EQ(owner, shell_.Main());
}

TEST(ViewFrameRect, SunkenFrameLiesAroundTheView) {
    struct Case {
        ui::Size main, view;
        ui::Rect frame;
    };
    const Case cases[] = {
        {{800, 578}, {782, 508}, {6, 37, 788, 514}},
        {{1000, 700}, {982, 630}, {6, 37, 988, 636}},
        {{7, 7}, {16, 16}, {-7, -42, 21, 22}},  // narrower than the view: d goes negative, arithmetically halved
    };
    for (const Case& c : cases) EXPECT_EQ(app::ViewFrameRect(c.main, c.view), c.frame) << c.main.width;
}

TEST(StartDirectory, EndsInASeparatorOrIsEmptyWhenTooLong) {
    const std::string longest(255, 'a'), tooLong(256, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"/home/modder", "/home/modder/"}, {"/", "/"}, {"", ""}, {"/tmp/", "/tmp/"},
        {longest, longest + "/"},          {tooLong, ""},
    };
    for (const auto& [current, expected] : cases) EXPECT_EQ(app::StartDirectoryOf(current), expected) << current;
}

// Run by the AppHiDpi test, at QT_SCALE_FACTOR=2: the device has a pixel for every screen pixel, a click
// picks what is under the pointer, and the toolbar shows its twice-as-fine pictures.
TEST_F(ShellTest, AtPixelRatioTwoTheViewHasEveryPixelAndClicksPickWhatIsUnderThePointer) {
    if (qApp->devicePixelRatio() < 2) GTEST_SKIP() << "runs at a pixel ratio of 2 (the AppHiDpi test)";
    ASSERT_TRUE(Start(std::string(PLINDRA_SAMPLES_DIR) + "/head.skn"));
    const state::AppState& a = shell_.App();
    app::ViewWidget& view = *shell_.View();
    const auto expectFullResolution = [&] {
        EXPECT_EQ(a.device->GetWidth(), 2 * view.width());
        EXPECT_EQ(a.device->GetHeight(), 2 * view.height());
        EXPECT_EQ(view.ClientSize(), (ui::Size{2 * view.width(), 2 * view.height()}));
    };
    expectFullResolution();
    shell_.Main()->resize(900, 700);
    Deliver();
    EXPECT_EQ(view.width(), shell_.Main()->ClientSize().width - 18);
    expectFullResolution();

    // The middle of the skin's first face, in device pixels and then in the widget's units.
    rm::Visual* skin = shell_.GetSession().workspace.stage.picked.visual;
    rm::Frame* frame = shell_.GetSession().workspace.stage.picked.frame;
    ASSERT_TRUE(skin && frame);
    const skin::SkinRecord* record = scene::SkinRecordOf(shell_.GetSession().workspace.stage, skin);
    ASSERT_NE(record, nullptr);
    std::vector<D3DRMVERTEX> shown(record->vertexCount);
    ASSERT_EQ(skin->AsMesh()->GetVertices(record->groupId, 0, record->vertexCount, shown.data()), D3DRM_OK);
    rm::Vector3 centre{};
    for (const std::int32_t corner : record->faces.at(0))
        centre = centre + shown.at(static_cast<std::size_t>(corner)).position * (1.0f / 3);
    const rm::Vector4 q = a.viewport->Transform(math::TransformPoint(centre, frame->GetWorldTransform()));
    const QPoint pixel(static_cast<int>(q.x / q.w), static_cast<int>(q.y / q.w));
    ASSERT_TRUE(QRect(0, 0, a.device->GetWidth() / 2, a.device->GetHeight() / 2).contains(pixel / 2))
        << "the face must lie where picking it in widget units instead of pixels would miss";

    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(shell_.GetSession().workspace.stage.picked.visual, nullptr);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, pixel / 2);
    EXPECT_EQ(shell_.GetSession().workspace.stage.picked.visual, skin);

    // The toolbar's pictures come from the fine strip at this ratio.
    const QImage fine = app::LoadToolbarStrip(std::string(PLINDRA_RESOURCES_DIR) + "/toolbar@2x.bmp", 2);
    ASSERT_EQ(fine.size(), QSize(2 * 20 * ui::kToolbarImageCount, 40));
    const QAction* open = shell_.Toolbar()->ActionFor(ui::kCmdLoadSkin);
    ASSERT_NE(open, nullptr);
    const QImage icon = open->icon().pixmap(QSize(20, 20), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon.size(), QSize(40, 40));
    EXPECT_TRUE(icon == fine.copy(0, 0, 40, 40)) << "the open button shows its fine picture";
}

}  // namespace
