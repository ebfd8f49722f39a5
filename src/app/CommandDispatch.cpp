#include "app/CommandDispatch.h"
#include "app/ViewCommands.h"

#include "app/CharacterCommands.h"

#include "app/FrameLoop.h"
#include "app/GltfCommands.h"
#include "app/TextureConvert.h"
#include "app/SkinOpening.h"
#include "app/UnsavedWork.h"
#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"
#include "doc/Commands.h"
#include "image/ImageCommands.h"
#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "rm/RenderQuality.h"
#include "rm/Visual.h"
#include "scene/AddedLights.h"
#include "scene/DeviceAndScene.h"
#include "scene/FaceSplitting.h"
#include "scene/RenderSettings.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"
#include "state/AppState.h"
#include "skin/FileNames.h"
#include "skin/SknWriter.h"
#include "ui/BoneSelector.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "ui/Menu.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"
#include "warp/EditCommands.h"
#include "warp/PoseModeAndSkeleton.h"
#include "warp/StatusReadouts.h"
#include "warp/WarpFile.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace app {
namespace {

rm::Mesh* SelectedMesh(const Session& s) {
    rm::Visual* visual = s.workspace.stage.picked.visual;
    return visual ? visual->AsMesh() : nullptr;
}

// The selected mesh when a frame is selected too ("a frame, a mesh"), else null.
rm::Mesh* FrameAndMesh(const Session& s) { return s.workspace.stage.picked.frame ? SelectedMesh(s) : nullptr; }

ui::Menu* MainPopup(const Session& s, int position) {
    ui::MainWindow* main = s.workspace.stage.ui.mainWindow;
    return main ? main->Popup(position) : nullptr;
}

void CheckItem(const Session& s, int popup, int command, bool checked) {
    if (ui::Menu* menu = MainPopup(s, popup)) menu->SetChecked(command, checked);
}

void CheckButton(const Session& s, int command, bool checked, int image = -1) {
    ui::Toolbar* toolbar = s.workspace.stage.ui.toolbar;
    if (!toolbar) return;
    toolbar->SetButtonChecked(command, checked);
    if (image >= 0) toolbar->SetButtonImage(command, image);
}

void ToggleLock(Session& s, bool& lock, int command, int openImage, int closedImage) {
    lock = !lock;
    CheckItem(s, ui::kPopupEdit, command, lock);
    CheckButton(s, command, lock, lock ? closedImage : openImage);
    if (s.showWarpValues) s.showWarpValues();
}

// Folds an unset callback and a cancelled dialog into the same empty answer, so callers have one
// case to handle.
std::optional<std::string> Ask(const std::function<std::optional<std::string>(const std::string&)>& ask,
                               const char* title) {
    if (!ask) return std::nullopt;
    return ask(title);
}

void LoadSkin(Session& s, const ShellServices& shell) {
    const std::optional<std::string> skin = Ask(shell.askOpenSkinFile, "Open a Skin (Mesh) File");
    if (!skin) return;
    const std::string bitmap = Ask(shell.askOpenBitmapFile, "Select a Bitmap (Texture)").value_or("");
    // A refused skin has shown its reason and left the scene as it was.
    if (!OpenSkinFile(s, shell, *skin, bitmap)) return;
    // A skin opens framed, however small or large it is.
    ShowOpenedSkin(s);
}

// The archive's meshes to choose from; the chosen one opens with the texture that goes with it, the way a
// skin from disk opens.
void OpenFromArchive(Session& s, const ShellServices& shell) {
    if (!shell.chooseArchiveMesh) return;
    const std::optional<std::string> path = Ask(shell.askOpenArchiveFile, "Open a FAR Archive");
    if (!path) return;
    archive::Problem problem;
    const std::unique_ptr<archive::FarFile> file = archive::FarFile::Open(*path, &problem);
    if (!file) {
        const ui::ErrorSubject about(*path, problem.reason);
        ui::ErrorBox("Failed to open the Archive\n%s%s%s", problem.words.c_str(), problem.reason.empty() ? "" : ": ",
                     problem.reason.c_str());
        return;
    }
    std::vector<std::string> meshes;
    for (const archive::FarEntry& e : file->Entries())
        if (archive::IsMeshName(e.name)) meshes.push_back(e.name);
    if (meshes.empty()) {
        ui::ErrorBox("The Archive holds no Skin (Mesh) Files\n%s", path->c_str());
        return;
    }
    const std::optional<std::string> mesh = shell.chooseArchiveMesh(*path, meshes);
    if (!mesh) return;
    // A refused skin has shown its reason and left the scene as it was.
    if (!OpenSkinFile(s, shell, archive::MemberPathText(*path, *mesh), "")) return;
    ShowOpenedSkin(s);
}

constexpr const char* kViewMessageCaption = ui::kErrorBoxCaption;

void ShowViewMessage(const ShellServices& shell, const std::string& text) {
    if (shell.showMessage) shell.showMessage(kViewMessageCaption, text);
}

// The selected skin, warps baked in, under a name the user chooses, with the character file beside it
// while SaveCmxFiles is on. A skin that could not be written keeps its name and modified mark.
// True once the skin file was written.
bool SaveSelectedSkin(Session& s, const ShellServices& shell) {
    rm::Mesh* mesh = SelectedMesh(s);
    if (!mesh) {
        ui::ErrorBox("No Mesh Selected - Nothing to Save");
        return false;
    }
    doc::SkinDocument* document = s.workspace.SelectedDocument();
    if (!document) {
        ShowViewMessage(shell, "Can't Save Non-SIMs Mesh (you may have a light selected).\nClick on a Mesh, then Save again.");
        return false;
    }
    return SaveSkinDocument(s, shell, *document);
}

}  // namespace

std::string SaveSkinPreset(const std::string& skinPath) {
    // An archive's entry is proposed beside its archive.
    const std::optional<archive::MemberPath> member = archive::MemberOf(skinPath);
    const std::string folder = skin::DirectoryPart(member ? member->archive : skinPath);
    return folder + skin::BaseName(member ? member->entry : skinPath);
}

bool SaveSkinDocument(Session& s, const ShellServices& shell, doc::SkinDocument& document) {
    skin::SkinRecord& record = document.Record();
    if (!shell.askSaveSkinFile) return false;
    const std::optional<std::string> path = shell.askSaveSkinFile("Save Skin File", SaveSkinPreset(record.skinPath));
    if (!path) return false;
    // A path ending in ".bmf" is saved as a binary mesh; any other as a text skin.
    std::unique_ptr<ui::WorkProgress> progress = shell.startProgress ? shell.startProgress("Saving the skin...") : nullptr;
    const skin::SkinSaveOutcome saved =
        skin::SaveSkin(record, *path, s.window.saveCmxFiles,
                       skin::SkinFileFormatOf(*path).value_or(skin::SkinFileFormat::Text), progress.get());
    // The finished progress box goes before any message, which it would otherwise cover and hold up.
    progress.reset();
    // A save the user stopped changed nothing and needs no message.
    if (saved.cancelled) return false;
    if (!saved) {
        ShowViewMessage(shell, ui::WithFileLine(saved.error, saved.path));
        return false;
    }
    // The title shows the new name and the cleared mark at once.
    doc::MarkSaved(s.workspace, document);
    if (shell.skinSaved) shell.skinSaved(saved.path, record.texturePath);
    if (!saved.cmxError.empty())
        ShowViewMessage(shell, "The skin was saved as " + saved.path + ", but its character file was not.\n" +
                                   saved.cmxError);
    return true;
}

namespace {

void LoadBackdrop(Session& s, const ShellServices& shell) {
    const std::optional<std::string> path = Ask(shell.askOpenBitmapFile, "Select a Backdrop Bitmap");
    // A bitmap that cannot be read leaves the backdrop as it was, without a message.
    if (path) (void)scene::SetBackdrop(s.workspace.stage, *path);
}

void SaveWarps(const Session& s, const ShellServices& shell, rm::Mesh* mesh) {
    if (!mesh || !shell.askSaveWarpFile) return;
    const std::optional<std::string> path = shell.askSaveWarpFile("Select a Warp File", "");
    if (path) warp::SaveWarpFile(mesh, scene::PickedSkin(s.workspace.stage), *path);
}

rm::Device* ViewDevice(const Session& s) { return s.workspace.stage.app.device.get(); }

// Save or copy the selected skin's UV map template; the message boxes are the image layer's.
void UvTemplateCommand(Session& s, int command, const ShellServices& shell) {
    rm::Mesh* mesh = SelectedMesh(s);
    if (!mesh) {
        ui::ErrorBox("No Mesh Selected - Nothing to Save");
        return;
    }
    doc::SkinDocument* document = s.workspace.SelectedDocument();
    skin::SkinRecord* record = document ? &document->Record() : nullptr;
    if (command == ui::kCmdCopyUvMap)
        image::CopyUvTemplate(mesh, record, s.uvTemplate, shell.uvTemplateSettings, s.workspace.stage.ui.clipboard);
    else
        image::SaveUvTemplate(mesh, record, s.uvTemplate, shell.uvTemplateSettings, shell.askSaveBitmapFile);
}

// Commands that run only with a selected frame and mesh: on a skin, the document's commands (each a change
// of its history); on any other mesh, the step's own refusal. The workspace says once that it changed.
bool RunMeshCommand(Session& s, int command, const ShellServices& shell) {
    static constexpr int kMeshCommands[] = {ui::kCmdAdultBones,    ui::kCmdPoseMode,   ui::kCmdShowTexture,
                                            ui::kCmdReloadTexture, ui::kCmdNewTexture, ui::kCmdLoadWarpFile,
                                            ui::kCmdSplitFaces};
    if (std::find(std::begin(kMeshCommands), std::end(kMeshCommands), command) == std::end(kMeshCommands)) return false;
    rm::Mesh* mesh = FrameAndMesh(s);
    if (!mesh) return true;
    doc::Workspace& w = s.workspace;
    doc::SkinDocument* d = w.SelectedDocument();
    const auto askPath = [&]() -> std::optional<std::string> {
        if (command == ui::kCmdNewTexture) return Ask(shell.askOpenBitmapFile, "Select a Bitmap");
        if (command == ui::kCmdLoadWarpFile) return Ask(shell.askOpenWarpFile, "Select a Warp File");
        return std::string();
    };
    const std::optional<std::string> path = askPath();
    if (!d || !path) {
        if (path && command == ui::kCmdLoadWarpFile) warp::LoadWarpFile(mesh, nullptr, *path);
        if (path && (command == ui::kCmdNewTexture || command == ui::kCmdReloadTexture))
            scene::ReplaceSkinTexture(w.stage, mesh, *path);
        w.Changed();
        return true;
    }
    switch (command) {
    case ui::kCmdAdultBones: doc::ToggleSkeleton(w, *d); break;
    case ui::kCmdPoseMode: doc::TogglePoseMode(w, *d); break;
    case ui::kCmdShowTexture: doc::ToggleTexture(w, *d); break;
    case ui::kCmdReloadTexture:
    case ui::kCmdNewTexture: doc::ReplaceTexture(w, *d, *path); break;
    case ui::kCmdSplitFaces: {
        const auto progress = shell.startProgress ? shell.startProgress("Splitting faces...") : nullptr;
        doc::SplitFaces(w, *d, progress.get());
        break;
    }
    default: doc::LoadWarpFile(w, *d, *path); break;
    }
    return true;
}

bool RunRendererCommand(Session& s, int command) {
    scene::Stage& stage = s.workspace.stage;
    if (!s.workspace.stage.ui.mainWindow) return command >= ui::kCmdLighting && command <= ui::kCmdTextureFiltering;
    ui::MainWindow& main = *s.workspace.stage.ui.mainWindow;
    switch (command) {
    case ui::kCmdLighting: scene::SetLighting(main, stage); return true;
    case ui::kCmdPoints: scene::SetFillMode(main, stage, D3DRMFILL_POINTS); return true;
    case ui::kCmdWireframe: scene::SetFillMode(main, stage, D3DRMFILL_WIREFRAME); return true;
    case ui::kCmdSolid: scene::SetFillMode(main, stage, D3DRMFILL_SOLID); return true;
    case ui::kCmdFlat: scene::SetShadeMode(main, stage, D3DRMSHADE_FLAT); return true;
    case ui::kCmdGouraud: scene::SetShadeMode(main, stage, D3DRMSHADE_GOURAUD); return true;
    case ui::kCmdPhong: scene::SetShadeMode(main, stage, D3DRMSHADE_PHONG); return true;
    case ui::kCmdMonoModel:
    case ui::kCmdRgbModel: {
        const int model = command == ui::kCmdMonoModel ? state::kColorModelMono : state::kColorModelRGB;
        // Without a device the program cannot go on; the rebuild has said why.
        if (!scene::SetColorModel(main, stage, model)) s.window.quitRequested = true;
        return true;
    }
    // Both report their own failure and leave the menu as it was.
    case ui::kCmdDithered: (void)scene::ToggleDither(main, s.workspace.stage.app); return true;
    case ui::kCmdTextureFiltering: (void)scene::ToggleTextureFiltering(main, s.workspace.stage.app); return true;
    default: return false;
    }
}

}  // namespace

void ToggleLockX(Session& s) { ToggleLock(s, s.workspace.locks.x, ui::kCmdLockX, ui::kImageLockXOpen, ui::kImageLockXClosed); }
void ToggleLockY(Session& s) { ToggleLock(s, s.workspace.locks.y, ui::kCmdLockY, ui::kImageLockYOpen, ui::kImageLockYClosed); }
void ToggleLockZ(Session& s) { ToggleLock(s, s.workspace.locks.z, ui::kCmdLockZ, ui::kImageLockZOpen, ui::kImageLockZClosed); }

void RunStepCommand(Session& s, const warp::StepCommandDef& step) {
    const scene::Stage& stage = s.workspace.stage;
    if (!stage.picked.frame) return;
    // A skin's step is a change of its document; any other object's (a scale step scales its frame) is not.
    if (doc::SkinDocument* d = s.workspace.SelectedDocument())
        doc::Step(s.workspace, *d, step);
    else
        warp::StepCommand(stage.ui, s.workspace.locks, step, stage.picked.frame, stage.picked.visual, nullptr);
}

namespace {

void ShowUndoItems(Session& s, const doc::SkinDocument* document) {
    s.undoItemsOf = document;
    if (!s.showUndoItems) return;
    const doc::History* h = document ? &document->GetHistory() : nullptr;
    s.showUndoItems(h && h->CanUndo(), h ? h->UndoName() : "", h && h->CanRedo(), h ? h->RedoName() : "");
}

}  // namespace

Session::Session() {
    workspace.SetChangeListener([this](doc::Workspace::Change what, const doc::SkinDocument* document) {
        // A history's change shows only where the undo items show that history: no need to find the selection.
        if (what != doc::Workspace::Change::History) {
            RefreshSelectionUi(*this);
            return;
        }
        if (document && document == undoItemsOf) ShowUndoItems(*this, document);
        if (showWarpValues) showWarpValues();
    });
}

void RefreshSelectionUi(Session& s) {
    const doc::SkinDocument* document = s.workspace.SelectedDocument();
    ShowUndoItems(s, document);
    if (s.showWarpValues) s.showWarpValues();
    if (s.afterChange) s.afterChange();
    if (s.workspace.stage.ui.boneSelector) s.workspace.stage.ui.boneSelector->Clear();
    if (!s.workspace.stage.ui.statusBar) return;
    warp::SkinViewFlags flags;
    if (!warp::ShowSelectionReadouts(s.workspace.stage.ui, document ? &document->Shown() : nullptr, &flags)) return;
    // The refilled selector may hold the focus: the warp keys go to the main window again.
    if (s.workspace.stage.ui.boneSelector && s.workspace.stage.ui.mainWindow) s.workspace.stage.ui.mainWindow->TakeKeyboardFocus();

    CheckItem(s, ui::kPopupEdit, ui::kCmdLinkBonePairs, flags.linkPairs);
    CheckButton(s, ui::kCmdLinkBonePairs, flags.linkPairs, flags.linkPairs ? ui::kImageLinkOn : ui::kImageLinkOff);
    CheckItem(s, ui::kPopupView, ui::kCmdAdultBones, flags.isAdult);
    CheckButton(s, ui::kCmdAdultBones, flags.isAdult, flags.isAdult ? ui::kImageAdult : ui::kImageChild);
    CheckItem(s, ui::kPopupView, ui::kCmdShowTexture, !flags.textureIsBlank);
    CheckButton(s, ui::kCmdShowTexture, !flags.textureIsBlank);
    CheckItem(s, ui::kPopupView, ui::kCmdPoseMode, flags.poseMode);
    CheckButton(s, ui::kCmdPoseMode, flags.poseMode, flags.poseMode ? ui::kImagePoseOn : ui::kImagePoseOff);

    if (!s.workspace.stage.ui.mainWindow) return;
    const std::uint32_t q = flags.quality;
    const bool lit = (q & D3DRMLIGHT_MASK) == D3DRMLIGHT_ON;
    s.workspace.stage.lightingOn = lit;
    scene::ShowLighting(*s.workspace.stage.ui.mainWindow, s.workspace.stage.ui.toolbar, lit);
    const std::uint32_t shade = q & D3DRMSHADE_MASK;
    scene::ShowShadeMode(*s.workspace.stage.ui.mainWindow, s.workspace.stage.ui.toolbar, shade == D3DRMSHADE_FLAT || shade == D3DRMSHADE_GOURAUD ? shade
                                                                                             : D3DRMSHADE_PHONG);
    const std::uint32_t fill = q & D3DRMFILL_MASK;
    if (fill == D3DRMFILL_POINTS || fill == D3DRMFILL_WIREFRAME || fill == D3DRMFILL_SOLID)
        scene::ShowFillMode(*s.workspace.stage.ui.mainWindow, s.workspace.stage.ui.toolbar, fill);
}

void RunCommand(Session& s, int command, const ShellServices& shell, int notification) {
    scene::Stage& stage = s.workspace.stage;
    if (const warp::StepCommandDef* step = warp::FindStepCommand(command)) {
        RunStepCommand(s, *step);
        return;
    }
    if (RunMeshCommand(s, command, shell) || RunRendererCommand(s, command)) return;
    switch (command) {
    case ui::kCmdAbout: if (shell.showAbout) shell.showAbout(); break;
    case ui::kCmdKeyboardShortcuts: if (shell.showKeyboardShortcuts) shell.showKeyboardShortcuts(); break;
    case ui::kCmdCustomizeToolbar: if (shell.customizeToolbar) shell.customizeToolbar(); break;
    case ui::kCmdExit: if (shell.quit) shell.quit(); break;
    case ui::kCmdLoadSkin:
        LoadSkin(s, shell);
        s.workspace.Changed();
        break;
    case ui::kCmdOpenCharacter:
        if (const std::optional<std::string> path = Ask(shell.askOpenCharacterFile, "Open a Character File");
            path && shell.openCharacter)
            shell.openCharacter(*path);
        break;
    case ui::kCmdOpenFromArchive:
        OpenFromArchive(s, shell);
        s.workspace.Changed();
        break;
    case ui::kCmdSaveSkin: (void)SaveSelectedSkin(s, shell); break;
    case ui::kCmdSaveCharacter: (void)SaveSelectedCharacter(s, shell); break;
    case ui::kCmdExportGltf: ExportCharacterGltf(s, shell); break;
    case ui::kCmdConvertTexture: ConvertSelectedTexture(s, shell); break;
    case ui::kCmdImportGltf:
        ImportGltfSkins(s, shell);
        s.workspace.Changed();
        break;
    case ui::kCmdUndo:
        if (doc::SkinDocument* d = s.workspace.SelectedDocument()) doc::Undo(s.workspace, *d);
        break;
    case ui::kCmdRedo:
        if (doc::SkinDocument* d = s.workspace.SelectedDocument()) doc::Redo(s.workspace, *d);
        break;
    case ui::kCmdSaveCmxFiles:
        s.window.saveCmxFiles = !s.window.saveCmxFiles;
        CheckItem(s, ui::kPopupFile, ui::kCmdSaveCmxFiles, s.window.saveCmxFiles);
        break;
    case ui::kCmdLoadBackdrop: LoadBackdrop(s, shell); break;
    case ui::kCmdSaveWarpFile: SaveWarps(s, shell, FrameAndMesh(s)); break;
    case ui::kCmdSaveScreenshot: image::SaveScreenshot(ViewDevice(s), shell.askSaveBitmapFile); break;
    case ui::kCmdCopyScreenshot: image::CopyScreenshot(ViewDevice(s), s.workspace.stage.ui.clipboard); break;
    case ui::kCmdSaveUvMapTemplate:
    case ui::kCmdCopyUvMap: UvTemplateCommand(s, command, shell); break;
    case ui::kCmdDeleteSelected:
        if (doc::SkinDocument* d = s.workspace.SelectedDocument()) {
            // A modified skin goes only once its work is saved or let go.
            if (d->Modified() && shell.settleUnsaved && !shell.settleUnsaved({d})) break;
            s.workspace.Close(*d);
        } else {
            scene::DeleteSelected(stage);
        }
        // The title and the panes name the selection: with it gone they say so now, not at the next click.
        s.workspace.Changed();
        break;
    case ui::kCmdLockX: ToggleLockX(s); break;
    case ui::kCmdLockY: ToggleLockY(s); break;
    case ui::kCmdLockZ: ToggleLockZ(s); break;
    case ui::kCmdLinkBonePairs:
        if (doc::SkinDocument* d = s.workspace.SelectedDocument(); d && stage.picked.visual)
            doc::LinkBonePairs(s.workspace, *d);
        else {
            warp::LinkBonePairsCommand(stage.picked.visual, nullptr);
            if (SelectedMesh(s)) s.workspace.Changed();
        }
        break;
    case ui::kCmdBoundingBoxes: CheckItem(s, ui::kPopupView, ui::kCmdBoundingBoxes, scene::ToggleBoundingBoxes(stage)); break;
    case ui::kCmdLightColor:
        if (s.workspace.stage.picked.frame && s.workspace.stage.picked.visual && s.workspace.stage.picked.visual->AsMeshBuilder() && shell.changeLightColor)
            shell.changeLightColor();
        break;
    case ui::kCmdLightDirectional:
    case ui::kCmdLightParallelPoint:
    case ui::kCmdLightPoint:
    case ui::kCmdLightSpot:
        if (scene::AddNewLight(command, stage)) s.workspace.Changed();
        break;
    case ui::kCmdBoneSelector:
        if (notification != kSelectionMadeFinal) break;
        if (doc::SkinDocument* d = s.workspace.SelectedDocument(); d && stage.ui.boneSelector)
            doc::ChooseBone(s.workspace, *d, stage.ui.boneSelector->Selection());
        else if (SelectedMesh(s) && stage.ui.boneSelector)
            s.workspace.Changed();
        if (shell.focusView) shell.focusView();
        break;
    // A click is one step of the wheel's; the buttons repeat while held.
    case ui::kCmdZoomIn: WheelZoom(s, 1); break;
    case ui::kCmdZoomOut: WheelZoom(s, -1); break;
    default: (void)RunViewCommand(s, command, ViewClockMs()); break;  // unknown ids do nothing
    }
}

}  // namespace app
