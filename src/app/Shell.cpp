#include "app/Shell.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include <QShortcut>

#include "app/CommandDispatch.h"

#include "app/AnimationPanel.h"
#include "app/WarpPanel.h"
#include "app/CharacterCommands.h"
#include "app/CharacterMenus.h"
#include "app/FrameLoop.h"
#include "app/GameWarnings.h"
#include "app/InputRouter.h"
#include "app/MainFrame.h"
#include "app/RecentFiles.h"
#include "app/Prompter.h"
#include "app/QtBoneSelector.h"
#include "app/QtClipboard.h"
#include "app/QtMenus.h"
#include "app/QtStatusBar.h"
#include "app/QtToolbar.h"
#include "app/TextureConvert.h"
#include "app/TextureWatch.h"
#include "app/OpenFiles.h"
#include "app/SkinDrop.h"
#include "app/UnsavedWork.h"
#include "app/ViewCommands.h"
#include "app/ViewWidget.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "rm/Viewport.h"
#include "scene/DeviceAndScene.h"
#include "scene/RenderSettings.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"
#include "skeleton/StandardSkeletons.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The data file whose presence says the 3-D layer's data folder was found.
constexpr const char* kProbeFile = "camera.x";

// The window icon, from the icons the data folder carries (the same drawings desktops are given).
QIcon IconFrom(const fs::path& dataFolder) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const fs::path file = dataFolder / "icons" / (std::to_string(size) + "x" + std::to_string(size)) / "plindra.png";
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) icon.addFile(QString::fromStdString(file.string()), QSize(size, size));
    }
    return icon;
}
constexpr const char* kToolbarStrip = "toolbar.bmp";
constexpr const char* kAnimateViewsSetting = "View/animate";
constexpr const char* kBoneColorsSetting = "View/boneColours";
constexpr const char* kShowSkeletonSetting = "View/showSkeleton";
constexpr const char* kSkeletonInFrontSetting = "View/skeletonInFront";
constexpr const char* kToolbarStripFine = "toolbar@2x.bmp";  // the same pictures for screens of twice the density

// The timer interval of one pass: the refresh period of the window's screen, 60 Hz when it says none.
int PassIntervalMs(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::max(1, int(std::lround(1000.0 / rate)));
}

bool IsInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return true;
    case QEvent::MouseMove:
        // A bare hover drives nothing; a drag does.
        return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
    default:
        return false;
    }
}

}  // namespace

int QtDisplay::ColorDepth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

Shell::Shell()
    : opener_(session_, {[this](const std::string& text) { CurrentPrompter().Message(main_.get(), kMainTitle, text); },
                         [this] { return input_ ? input_->Services() : ShellServices{}; },
                         [this] {
                             if (animation_ && animation_->isVisible()) animation_->FindSkills();
                             if (loop_) loop_->NoteChange();
                         },
                         [this](const std::string& path, const std::vector<character::Suit>& suits) {
                             return ChooseSuit(main_.get(), path, suits);
                         }}) {
    resizeTimer_.setSingleShot(true);
    connect(&resizeTimer_, &QTimer::timeout, this, &Shell::RebuildForSize);
}

Shell::~Shell() { Shutdown(); }

bool Shell::Start(const ShellOptions& options) {
    scene::Stage& stage = session_.workspace.stage;
    stage.ui.clipboard = &clipboard_;
    PresentErrorBoxesOn(nullptr);
    std::error_code ec;
    session_.workspace.stage.startDirectory = StartDirectoryOf(fs::current_path(ec).string());

    const auto probe = rm::SearchPath::Find(kProbeFile);
    if (!probe) {
        ui::ErrorBox("This application requires its data files (%s) in one of: %s.", kProbeFile,
                     rm::SearchPath::FolderList().c_str());
        return false;
    }
    QApplication::setWindowIcon(IconFrom(probe->parent_path()));
    session_.workspace.stage.root = rm::Root::Create();
    if (!session_.workspace.stage.root) {
        ui::ErrorBox("Failed to create Direct3DRM.\n%s", rm::ErrorText(D3DRMERR_BADALLOC));
        return false;
    }
    session_.workspace.stage.ui.display = &display_;
    if (!CreateMainWindows()) return false;
    if (!scene::ApplyStartUpRenderSettings(*main_, stage)) return false;
    skel::buildSkeletons();

    resizeTimer_.setInterval(options.resizeDelayMs);
    loop_ = std::make_unique<FrameLoop>(session_, *view_, PassIntervalMs(*main_));
    connect(loop_.get(), &FrameLoop::Finished, qApp, &QCoreApplication::quit);
    loop_->SetAnimation([this] { return animation_ && animation_->Advance(); });
    qApp->installEventFilter(this);
    ConnectInput();
    WatchTextures();
    // Whether view changes are animated is the user's setting, kept between runs.
    session_.window.animateViews = QSettings().value(QString::fromLatin1(kAnimateViewsSetting), true).toBool();
    if (QtMenu* view = menus_->Popup(ui::kPopupView)) view->SetChecked(ui::kCmdAnimateViews, session_.window.animateViews);
    SetBoneColors(session_, QSettings().value(QString::fromLatin1(kBoneColorsSetting), true).toBool());
    SetSkeleton(session_, QSettings().value(QString::fromLatin1(kShowSkeletonSetting), false).toBool(),
                QSettings().value(QString::fromLatin1(kSkeletonInFrontSetting), true).toBool());

    std::vector<FileOpening> openings;
    if (!options.skinPath.empty()) openings.push_back({FileRole::Skin, options.skinPath, options.texturePath});
    for (FileOpening& opening : CommandLineOpenings(options.files)) openings.push_back(std::move(opening));
    opener_.OpenFiles(openings);
    return true;
}

void Shell::ConnectInput() {
    input_ = std::make_unique<InputRouter>(session_, *view_, main_->Client(), [this] {
        if (loop_) loop_->NoteChange();
    });
    input_->Services().skinOpened = [this](const std::string& skin, const std::string& bitmap) {
        opener_.NoteOpened(skin, bitmap);
    };
    ShellServices& services = input_->Services();
    services.customizeToolbar = [this] {
        if (toolbar_) toolbar_->OpenCustomizeDialog();
    };
    // The game check's list offers Convert for the Game for a texture finding it mends.
    if (warnings_)
        warnings_->SetTextureFix(
            [this](const std::string& texture) { ConvertShownTexture(session_, input_->Services(), texture); });
    services.openCharacter = [this](const std::string& path) { opener_.OpenFiles({{FileRole::Character, path, {}}}); };
    services.skinSaved = [this](const std::string& skin, const std::string& texture) { opener_.NoteRecent(skin, texture); };
    services.settleUnsaved = [this](const std::vector<doc::SkinDocument*>& skins) {
        const auto saveSkin = [this](doc::SkinDocument& d) { return SaveSkinDocument(session_, input_->Services(), d); };
        return SettleUnsavedWork(main_.get(), skins, UnsavedWorkSaver(session_, input_->Services(), saveSkin));
    };
    // Exit, Ctrl+Q and the window's close all ask first while a skin is modified.
    services.quit = [this] {
        if (SettleAllUnsaved()) QCoreApplication::exit(0);
    };
    main_->SetCloseGuard([this] { return SettleAllUnsaved(); });
    if (QAction* exit = menus_->ActionFor(ui::kCmdExit)) exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    session_.showUndoItems = [this](bool canUndo, const std::string& undo, bool canRedo, const std::string& redo) {
        if (menus_) menus_->ShowUndoItems(canUndo, undo, canRedo, redo);
        // The toolbar keeps its Undo and Redo buttons while the user has them off, so they are current when added.
        if (toolbar_) {
            toolbar_->SetCommandEnabled(ui::kCmdUndo, canUndo);
            toolbar_->SetCommandEnabled(ui::kCmdRedo, canRedo);
        }
    };
    session_.showUndoItems(false, "", false, "");
    const auto command = [this](int id) { input_->Command(id); };
    menus_->SetCommandHandler(command);
    toolbar_->SetCommandHandler(command);
    // The choice is the selector's current entry by now.
    bones_->SetChoiceHandler([this](int) { input_->Command(ui::kCmdBoneSelector); });
    // Owned by the main window. A refused skin has shown its reason and left the scene as it was.
    // Warp files and bitmaps alone are taken only when a skin is there to take them.
    const auto takes = [this](const SkinDropTarget::Files& files) {
        return (session_.workspace.stage.picked.frame && session_.workspace.SelectedDocument()) ||
               std::any_of(files.begin(), files.end(), [](const std::string& f) {
                   return RoleOf(f) == FileRole::Skin || RoleOf(f) == FileRole::Character;
               });
    };
    new SkinDropTarget(*main_, takes, [this](const SkinDropTarget::Files& files) { opener_.OpenFiles(DropOpenings(files)); });
}

void Shell::WatchTextures() {
    textures_ = std::make_unique<TextureWatch>(
        session_.workspace, [this](const std::string& line) { if (status_) status_->ShowNote(line); },
        [this] { if (loop_) loop_->NoteChange(); });
    session_.afterChange = [this] { textures_->Follow(); };
}

bool Shell::SettleAllUnsaved() {
    if (!input_ || !input_->Services().settleUnsaved) return true;
    return input_->Services().settleUnsaved(session_.workspace.ModifiedDocuments());
}

bool Shell::CreateMainWindows() {
    main_ = std::make_unique<MainFrame>();
    session_.workspace.stage.ui.mainWindow = main_.get();
    PresentErrorBoxesOn(main_.get());
    CreateShellControls();
    // The client area's size as it will be shown, before anything is placed in it.
    main_->ensurePolished();
    if (main_->layout()) main_->layout()->activate();

    view_ = new ViewWidget(&main_->Client());
    main_->Client().SetView(view_);
    view_->Place(scene::ViewPlacement(main_->ClientSize(), display_.BorderSize()));
    session_.workspace.stage.ui.viewWindow = view_;
    session_.workspace.stage.app.viewWindow = view_;
    session_.workspace.stage.app.colorModel = state::kColorModelRGB;
    if (!scene::CreateViewDevice(*view_, session_.workspace.stage)) return false;
    session_.window.windowsReady = true;
    view_->Show(&session_.workspace.stage.app);
    if (bones_) bones_->SetFocusReturn(view_);

    CreateAnimationPanel();
    warp_ = AddWarpPanel(session_, *main_, menus_->Popup(ui::kPopupView) ? menus_->Popup(ui::kPopupView)->Widget() : nullptr,
                         view_, [this](int id) {
                             if (input_) input_->Command(id);
                         },
                         [this] {
                             if (loop_) loop_->NoteChange();
                         });
    connect(&main_->Client(), &ClientArea::Resized, this, &Shell::OnClientResized);
    connect(main_.get(), &MainFrame::Minimized, this, &Shell::OnMinimized);
    connect(main_.get(), &MainFrame::Closing, this, [this] {
        session_.window.quitRequested = true;
        if (loop_) loop_->NoteChange();
    });
    main_->show();
    view_->show();
    view_->setFocus();
    // Moved to a screen of another pixel density, the view keeps its units but not its pixels.
    if (QWindow* window = main_->windowHandle())
        connect(window, &QWindow::screenChanged, this, [this] {
            if (session_.window.windowsReady) resizeTimer_.start();
        });
    return true;
}

void Shell::CreateShellControls() {
    menus_ = std::make_unique<QtMenuBar>(main_->menuBar());
    std::array<ui::Menu*, ui::kPopupCount> popups{};
    for (int position = 0; position < ui::kPopupCount; ++position)
        popups[static_cast<std::size_t>(position)] = menus_->Popup(position);
    main_->SetPopups(popups);
    // A light's colour needs a light: the item says so before the user tries it.
    if (QtMenu* view = menus_->Popup(ui::kPopupView))
        connect(view->Widget(), &QMenu::aboutToShow, this,
                [this] { menus_->SetCommandEnabled(ui::kCmdLightColor, session_.workspace.stage.picked.light != nullptr); });
    if (QtMenu* file = menus_->Popup(ui::kPopupFile)) {
        // Below the skin's load and save items.
        QAction* before = nullptr;
        for (int i = 0; i < file->ItemCount(); ++i)
            if (file->CommandAt(i) == ui::kCmdSaveSkin) before = file->ActionAt(i + 1);
        recent_ = new RecentFilesMenu(*file->Widget(), before, [this](const RecentFile& f) { opener_.OpenRecent(f); });
    }

    auto* bar = new QToolBar(&main_->Client());
    const auto strip = rm::SearchPath::Find(kToolbarStrip);
    const auto fine = rm::SearchPath::Find(kToolbarStripFine);
    // Without its pictures the toolbar still works, with the tool tips telling the buttons apart.
    toolbar_ = std::make_unique<QtToolbar>(bar, strip ? LoadToolbarStrip(strip->string()) : QImage(),
                                           fine ? LoadToolbarStrip(fine->string(), 2) : QImage());
    toolbar_->SetHelpHandler([](QWidget* owner, const char* text) { CurrentPrompter().Message(owner, ui::kErrorBoxCaption, text); });
    bones_ = std::make_unique<QtBoneSelector>(bar);
    auto* statusBar = new QStatusBar(&main_->Client());
    status_ = std::make_unique<QtStatusBar>(statusBar);
    warnings_ = std::make_unique<GameWarnings>(statusBar);
    opener_.ShowOn(warnings_.get(), recent_);
    main_->SetShellControls(bar, statusBar);
    characterMenus_ = std::make_unique<CharacterMenus>(session_, *menus_, [this](const std::string& text) {
        CurrentPrompter().Message(main_.get(), kMainTitle, text);
    });
    session_.workspace.stage.ui.toolbar = toolbar_.get();
    session_.workspace.stage.ui.boneSelector = bones_.get();
    session_.workspace.stage.ui.statusBar = status_.get();
}

void Shell::CreateAnimationPanel() {
    animation_ = new AnimationPanel(session_, main_.get(), [this] {
        if (loop_) loop_->NoteChange();
    });
    main_->addDockWidget(Qt::BottomDockWidgetArea, animation_);
    animation_->hide();
    QAction* toggle = animation_->toggleViewAction();
    toggle->setText(QStringLiteral("Ani&mation Panel"));
    if (QtMenu* view = menus_->Popup(ui::kPopupView)) {
        view->Widget()->addSeparator();
        view->Widget()->addAction(toggle);
    }
    // Shown, the panel lists the skills of the skin selected; hidden, the skins go back to rest.
    connect(animation_, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) animation_->FindSkills();
    });
    connect(toggle, &QAction::toggled, this, [this](bool on) {
        if (!on) animation_->Stop();
    });
    // Space plays and pauses, comma and period step a frame, while the panel is shown (no other binding
    // takes these keys).
    const auto key = [this](QKeySequence sequence, std::function<void()> run) {
        auto* shortcut = new QShortcut(sequence, main_.get());
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, run] {
            if (animation_->isVisible()) run();
        });
    };
    key(QKeySequence(Qt::Key_Space), [this] { animation_->TogglePlay(); });
    key(QKeySequence(Qt::Key_Comma), [this] { animation_->Step(-1); });
    key(QKeySequence(Qt::Key_Period), [this] { animation_->Step(1); });
}

void Shell::OnClientResized(int width, int height) {
    if (session_.window.windowsReady) {
        if (width == 0 || height == 0)
            session_.workspace.stage.app.minimized = 1;
        else
            resizeTimer_.start();  // a burst restarts it; the device is rebuilt once it has settled
    }
    main_->LayoutShellControls();
}

void Shell::RebuildForSize() {
    if (!session_.window.windowsReady || main_->isMinimized()) return;
    const ui::Size client = main_->ClientSize();
    if (client.width == 0 || client.height == 0) return;
    ++rebuilds_;
    if (!scene::ResizeView(*main_, session_.workspace.stage, client.width, client.height)) {
        session_.window.quitRequested = true;
        if (loop_) loop_->NoteChange();
        return;
    }
    // The new viewport starts with its usual front plane; a camera framed close needs it nearer.
    KeepFrontPlane(session_);
    session_.workspace.stage.app.minimized = 0;
    main_->Client().update();
    if (loop_) loop_->NoteChange();
}

void Shell::OnMinimized(bool minimized) {
    if (!session_.window.windowsReady) return;
    if (minimized)
        session_.workspace.stage.app.minimized = 1;
    else
        resizeTimer_.start();  // restoring sizes the view again, which ends the suspension
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
    if (loop_ && IsInput(*event)) loop_->NoteInput();
    return QObject::eventFilter(watched, event);
}

int Shell::Run() {
    const int code = QApplication::exec();
    Shutdown();
    return code;
}

void Shell::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (session_.window.windowsReady) {
        QSettings().setValue(QString::fromLatin1(kAnimateViewsSetting), session_.window.animateViews);
        QSettings().setValue(QString::fromLatin1(kBoneColorsSetting), session_.window.boneColors);
        QSettings().setValue(QString::fromLatin1(kShowSkeletonSetting), session_.window.showSkeleton);
        QSettings().setValue(QString::fromLatin1(kSkeletonInFrontSetting), session_.window.skeletonInFront);
    }
    qApp->removeEventFilter(this);
    resizeTimer_.stop();
    session_.afterChange = nullptr;
    textures_.reset();
    loop_.reset();
    input_.reset();
    session_.window.windowsReady = false;
    // The skins go first, then the scene, while the controls they were shown in are still there.
    session_.workspace.CloseAll();
    // The scene goes first: its destroy callbacks may still reach the controls of the windows.
    scene::ClearSelection(session_.workspace.stage);
    if (view_) view_->Show(nullptr);
    session_.workspace.stage.app.scene.reset();
    session_.workspace.stage.app.camera.reset();
    session_.workspace.stage.app.pivot.reset();
    session_.workspace.stage.app.viewport.reset();
    session_.workspace.stage.app.device.reset();
    session_.showUndoItems = nullptr;
    session_.showWarpValues = nullptr;
    session_.workspace.stage.root.reset();
    // The controls go next; nothing may reach them through the stage any more.
    session_.workspace.stage.ui = {};
    opener_.ShowOn(nullptr, nullptr);
    warnings_.reset();
    status_.reset();
    bones_.reset();
    toolbar_.reset();
    recent_ = nullptr;
    characterMenus_.reset();
    menus_.reset();
    view_ = nullptr;
    main_.reset();
    ui::SetErrorPresenter(nullptr);
}

}  // namespace app
