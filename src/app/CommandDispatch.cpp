/*
 * Takes a command id and carries out its action, mostly on the selection held in the global state.
 * RunCommand tries step commands first, then those that need a selected frame and mesh, then the
 * renderer's, and sends the rest through its own switch. Dialogs, messages and progress come in as
 * ShellServices callbacks, which are tested before use because they may be unset. Edits to a skin
 * run inside RecordSkinChange so they can be undone, and RefreshSelectionUi makes the menus,
 * toolbar and readouts match the selection.
 */
#include "app/CommandDispatch.h"

#include "app/FrameLoop.h"
#include "app/SkinUndo.h"
#include "app/UnsavedWork.h"
#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"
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

rm::Mesh* SelectedMesh() {
    rm::Visual* visual = state::G().SelectedVisual;
    return visual ? visual->AsMesh() : nullptr;
}

// The selected mesh when a frame is selected too ("a frame, a mesh"), else null.
rm::Mesh* FrameAndMesh() { return state::G().SelectedFrame ? SelectedMesh() : nullptr; }

ui::Menu* MainPopup(int position) {
    ui::MainWindow* main = state::G().MainWindow;
    return main ? main->Popup(position) : nullptr;
}

void CheckItem(int popup, int command, bool checked) {
    if (ui::Menu* menu = MainPopup(popup)) menu->SetChecked(command, checked);
}

// An image of -1, the default, leaves the button's picture alone. Without a toolbar nothing
// happens.
void CheckButton(int command, bool checked, int image = -1) {
    ui::Toolbar* toolbar = state::G().Toolbar;
    if (!toolbar) return;
    toolbar->SetButtonChecked(command, checked);
    if (image >= 0) toolbar->SetButtonImage(command, image);
}

// Flipping the lowest bit swaps 0 and 1, so lock must hold one of those two for the comparisons
// with 1 to be right. The menu mark and the button are set from the new value: from 0 it becomes
// 1, the item is ticked and the closed image shown.
void ToggleLock(std::int32_t& lock, int command, int openImage, int closedImage) {
    lock ^= 1;
    CheckItem(ui::kPopupEdit, command, lock == 1);
    CheckButton(command, lock == 1, lock == 1 ? closedImage : openImage);
}

// Folds an unset callback and a cancelled dialog into the same empty answer, so callers have one
// case to handle.
std::optional<std::string> Ask(const std::function<std::optional<std::string>(const std::string&)>& ask,
                               const char* title) {
    if (!ask) return std::nullopt;
    return ask(title);
}

// Cancelling the skin dialog ends the command, but cancelling the bitmap dialog goes on with an
// empty bitmap path. skinOpened is told only when ReadSkin reports kSkinLoaded.
void LoadSkin(const ShellServices& shell) {
    state::AppState* app = state::G().App;
    if (!app) return;
    const std::optional<std::string> skin = Ask(shell.askOpenSkinFile, "Open a Skin (Mesh) File");
    if (!skin) return;
    const std::string bitmap = Ask(shell.askOpenBitmapFile, "Select a Bitmap (Texture)").value_or("");
    // A refused skin has shown its reason and left the scene as it was.
    if (scene::ReadSkin(*skin, bitmap, *app) == scene::kSkinLoaded && shell.skinOpened) shell.skinOpened(*skin, bitmap);
}

// The archive's meshes to choose from; the chosen one opens with the bitmap named like it from the archive
// or a sibling one, the way a skin from disk opens.
void OpenFromArchive(const ShellServices& shell) {
    state::AppState* app = state::G().App;
    if (!app || !shell.chooseArchiveMesh) return;
    const std::optional<std::string> path = Ask(shell.askOpenArchiveFile, "Open a FAR Archive");
    if (!path) return;
    archive::Problem problem;
    const std::unique_ptr<archive::FarFile> file = archive::FarFile::Open(*path, &problem);
    if (!file) {
        // The middle argument puts ": " between the words and the reason only if there is a
        // reason, so the message has no dangling colon.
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
    // MemberPathText combines the archive's path and the entry's name into one text, which
    // ReadSkin and skinOpened then take just as they take a disk path.
    const std::string skinPath = archive::MemberPathText(*path, *mesh);
    const std::string bitmap = archive::FindArchiveBitmap(*path, archive::TextureNameFor(*mesh));
    // A refused skin has shown its reason and left the scene as it was.
    if (scene::ReadSkin(skinPath, bitmap, *app) == scene::kSkinLoaded && shell.skinOpened) shell.skinOpened(skinPath, bitmap);
}

constexpr const char* kViewMessageCaption = "Plindra View Message";

void ShowViewMessage(const ShellServices& shell, const std::string& text) {
    if (shell.showMessage) shell.showMessage(kViewMessageCaption, text);
}

// The selected skin, warps baked in, under a name the user chooses, with the character file beside it
// while SaveCmxFiles is on. A skin that could not be written keeps its name and modified mark.
// True once the skin file was written.
bool SaveSelectedSkin(const ShellServices& shell) {
    rm::Mesh* mesh = SelectedMesh();
    if (!mesh) {
        ui::ErrorBox("No Mesh Selected - Nothing to Save");
        return false;
    }
    // A mesh can be selected and still have no skin record; that case gets its own message.
    skin::SkinRecord* record = scene::SkinRecordOf(state::G().SelectedVisual);
    if (!record) {
        ShowViewMessage(shell, "Can't Save Non-SIMs Mesh (you may have a light selected).\nClick on a Mesh, then Save again.");
        return false;
    }
    return SaveSkinRecord(shell, *record);
}

}  // namespace

// Works on the given record, which need not be the selected one. False covers an unset or
// cancelled dialog, a save the user stopped and a failed write; true means the skin file was
// written, even if the character file beside it was not.
bool SaveSkinRecord(const ShellServices& shell, skin::SkinRecord& record) {
    if (!shell.askSaveSkinFile) return false;
    const std::optional<std::string> path = shell.askSaveSkinFile("Save Skin File", skin::BaseName(record.skinPath));
    if (!path) return false;
    // A path ending in ".bmf" is saved as a binary mesh; any other as a text skin.
    const std::unique_ptr<ui::WorkProgress> progress = shell.startProgress ? shell.startProgress("Saving the skin...") : nullptr;
    const skin::SkinSaveOutcome saved =
        skin::SaveSkin(record, *path, state::G().SaveCmxFiles != 0,
                       skin::SkinFileFormatOf(*path).value_or(skin::SkinFileFormat::Text), progress.get());
    // A save the user stopped changed nothing and needs no message.
    if (saved.cancelled) return false;
    if (!saved) {
        ShowViewMessage(shell, saved.error);
        return false;
    }
    // Comes before the title is set, because the title shows the modified mark that this clears.
    MarkSkinSaved(record);
    // The title shows the new name and the cleared mark at once, not at some later refresh.
    if (scene::SkinRecordOf(state::G().SelectedVisual) == &record) warp::SetSkinTitle(record);
    if (shell.skinSaved) shell.skinSaved(saved.path, record.texturePath);
    // The skin itself is saved by now, so this failure is only reported and the result stays true.
    if (!saved.cmxError.empty())
        ShowViewMessage(shell, "The skin was saved as " + saved.path + ", but its character file was not.\n" +
                                   saved.cmxError);
    return true;
}

namespace {

void LoadBackdrop(const ShellServices& shell) {
    state::AppState* app = state::G().App;
    if (!app) return;
    const std::optional<std::string> path = Ask(shell.askOpenBitmapFile, "Select a Backdrop Bitmap");
    // A bitmap that cannot be read leaves the backdrop as it was, without a message.
    if (path) (void)scene::SetBackdrop(*app, *path);
}

// RunMeshCommand has already made sure that mesh is not null; SaveWarps, called straight from
// RunCommand, checks for itself.
void LoadWarps(const ShellServices& shell, rm::Mesh* mesh) {
    const std::optional<std::string> path = Ask(shell.askOpenWarpFile, "Select a Warp File");
    if (path) warp::LoadWarpFile(mesh, *path);
}

void SaveWarps(const ShellServices& shell, rm::Mesh* mesh) {
    if (!mesh || !shell.askSaveWarpFile) return;
    const std::optional<std::string> path = shell.askSaveWarpFile("Select a Warp File", "");
    if (path) warp::SaveWarpFile(mesh, *path);
}

void NewTexture(const ShellServices& shell, rm::Mesh* mesh) {
    const std::optional<std::string> path = Ask(shell.askOpenBitmapFile, "Select a Bitmap");
    if (path) scene::ReplaceSkinTexture(mesh, *path);
}

rm::Device* ViewDevice() {
    state::AppState* app = state::G().App;
    return app ? app->device.get() : nullptr;
}

// Save or copy the selected skin's UV template; the message boxes are the image layer's.
void UvTemplateCommand(int command, const ShellServices& shell) {
    rm::Mesh* mesh = SelectedMesh();
    if (!mesh) {
        ui::ErrorBox("No Mesh Selected - Nothing to Save");
        return;
    }
    if (command == ui::kCmdCopyUvMap)
        image::CopyUvTemplate(mesh, shell.uvTemplateSettings, state::G().Clipboard);
    else
        image::SaveUvTemplate(mesh, shell.uvTemplateSettings, shell.askSaveBitmapFile);
}

// Commands that run only with a selected frame and mesh, each an undo entry of its name, then refresh.
bool RunMeshCommand(int command, const ShellServices& shell) {
    // The table decides which commands belong here and names their undo entries. The function
    // returns true for each of them, even when no frame and mesh are selected, so that RunCommand
    // does not look further.
    static constexpr std::pair<int, const char*> kNames[] = {
        {ui::kCmdAdultBones, "Switch Skeleton"},   {ui::kCmdPoseMode, "Pose Mode"},
        {ui::kCmdShowTexture, "Show Texture"},     {ui::kCmdReloadTexture, "Reload Texture"},
        {ui::kCmdNewTexture, "New Texture"},       {ui::kCmdLoadWarpFile, "Load Warp File"},
        {ui::kCmdSplitFaces, "Split Faces"},
    };
    const auto* named = std::find_if(std::begin(kNames), std::end(kNames), [command](const auto& n) { return n.first == command; });
    if (named == std::end(kNames)) return false;
    rm::Mesh* mesh = FrameAndMesh();
    if (!mesh) return true;
    // The work happens inside the callback, file dialogs included, so that RecordSkinChange
    // surrounds the whole change. The last field is true for Split Faces alone among these
    // commands.
    RecordSkinChange({named->second, -1, 0, false, command == ui::kCmdSplitFaces}, [&] {
        switch (command) {
        case ui::kCmdAdultBones: warp::ToggleSkeleton(mesh); break;
        case ui::kCmdPoseMode: warp::TogglePoseMode(mesh); break;
        case ui::kCmdShowTexture: scene::ToggleSkinTexture(mesh); break;
        case ui::kCmdReloadTexture: scene::ReplaceSkinTexture(mesh, {}); break;
        case ui::kCmdNewTexture: NewTexture(shell, mesh); break;
        case ui::kCmdSplitFaces:
            if (state::G().App) {
                const auto progress = shell.startProgress ? shell.startProgress("Splitting faces...") : nullptr;
                scene::SplitFaces(mesh, *state::G().App, progress.get());
            }
            break;
        // Of the ids in kNames, only kCmdLoadWarpFile has no case of its own and ends here. A
        // command added to the table needs its own case, or it would open the warp file dialog.
        default: LoadWarps(shell, mesh); break;
        }
    });
    // Runs after RecordSkinChange has returned, since it selects the undo stack and reads the
    // finished state of the mesh.
    RefreshSelectionUi();
    return true;
}

bool RunRendererCommand(int command) {
    auto& g = state::G();
    // Without a window or AppState nothing can be changed, but the renderer's ids must still count
    // as handled. The test relies on them lying in the range from kCmdLighting to
    // kCmdTextureFiltering with no other commands in between; an id placed outside it would fall
    // through to RunCommand's switch.
    if (!g.MainWindow || !g.App) return command >= ui::kCmdLighting && command <= ui::kCmdTextureFiltering;
    ui::MainWindow& main = *g.MainWindow;
    switch (command) {
    case ui::kCmdLighting: scene::SetLighting(main); return true;
    case ui::kCmdPoints: scene::SetFillMode(main, D3DRMFILL_POINTS); return true;
    case ui::kCmdWireframe: scene::SetFillMode(main, D3DRMFILL_WIREFRAME); return true;
    case ui::kCmdSolid: scene::SetFillMode(main, D3DRMFILL_SOLID); return true;
    case ui::kCmdFlat: scene::SetShadeMode(main, D3DRMSHADE_FLAT); return true;
    case ui::kCmdGouraud: scene::SetShadeMode(main, D3DRMSHADE_GOURAUD); return true;
    case ui::kCmdPhong: scene::SetShadeMode(main, D3DRMSHADE_PHONG); return true;
    case ui::kCmdMonoModel:
    case ui::kCmdRgbModel: {
        const int model = command == ui::kCmdMonoModel ? state::kColorModelMono : state::kColorModelRGB;
        // Without a device the program cannot go on; the rebuild has said why.
        if (!scene::SetColorModel(main, *g.App, model)) g.QuitRequested = 1;
        return true;
    }
    // Both report their own failure and leave the menu as it was.
    case ui::kCmdDithered: (void)scene::ToggleDither(main, *g.App); return true;
    case ui::kCmdTextureFiltering: (void)scene::ToggleTextureFiltering(main, *g.App); return true;
    default: return false;
    }
}

}  // namespace

void ToggleLockX() { ToggleLock(state::G().LockX, ui::kCmdLockX, ui::kImageLockXOpen, ui::kImageLockXClosed); }
void ToggleLockY() { ToggleLock(state::G().LockY, ui::kCmdLockY, ui::kImageLockYOpen, ui::kImageLockYClosed); }
void ToggleLockZ() { ToggleLock(state::G().LockZ, ui::kCmdLockZ, ui::kImageLockZOpen, ui::kImageLockZClosed); }

// The test keeps StepChangeKind and StepCommand from seeing an id that is no step command, and
// without a selected frame nothing is recorded.
void RunStepCommand(int command) {
    auto& g = state::G();
    if (!g.SelectedFrame || !warp::FindStepCommand(command)) return;
    RecordSkinChange(StepChangeKind(command), [&] { warp::StepCommand(command, g.SelectedFrame, g.SelectedVisual); });
}

// Brings the screen in line with the selection in stages: the undo stack and bone selector first,
// then the readouts if there is a status bar, then the marks if a mesh is selected and its
// readouts succeed, last the render settings if there is a main window. Each early return leaves
// the later stages as they were. Clearing the selector must come before ShowSelectionReadouts,
// which fills it again.
void RefreshSelectionUi() {
    auto& g = state::G();
    SelectUndoStack();
    if (g.BoneSelector) g.BoneSelector->Clear();
    if (!g.StatusBar) return;
    rm::Mesh* mesh = SelectedMesh();
    warp::SkinViewFlags flags;
    if (!mesh) {
        (void)warp::ShowSelectionReadouts(nullptr);
        return;
    }
    if (!warp::ShowSelectionReadouts(mesh, &flags)) return;
    // The refilled selector may hold the focus: the warp keys go to the main window again.
    if (g.BoneSelector && g.MainWindow) g.MainWindow->TakeKeyboardFocus();

    CheckItem(ui::kPopupEdit, ui::kCmdLinkBonePairs, flags.linkPairs);
    CheckButton(ui::kCmdLinkBonePairs, flags.linkPairs, flags.linkPairs ? ui::kImageLinkOn : ui::kImageLinkOff);
    CheckItem(ui::kPopupView, ui::kCmdAdultBones, flags.isAdult);
    CheckButton(ui::kCmdAdultBones, flags.isAdult);
    // The flag is the opposite of the command's name: a blank texture means the item is unticked.
    CheckItem(ui::kPopupView, ui::kCmdShowTexture, !flags.textureIsBlank);
    CheckButton(ui::kCmdShowTexture, !flags.textureIsBlank);
    CheckItem(ui::kPopupView, ui::kCmdPoseMode, flags.poseMode);
    CheckButton(ui::kCmdPoseMode, flags.poseMode, flags.poseMode ? ui::kImagePoseOn : ui::kImagePoseOff);

    if (!g.MainWindow) return;
    // The quality word packs light, shade and fill settings into separate bit fields, so each is
    // masked out before it is compared.
    const std::uint32_t q = flags.quality;
    const bool lit = (q & D3DRMLIGHT_MASK) == D3DRMLIGHT_ON;
    g.LightingOn = lit ? 1 : 0;
    scene::ShowLighting(*g.MainWindow, lit);
    const std::uint32_t shade = q & D3DRMSHADE_MASK;
    // Flat and Gouraud are shown as they are; whatever other shade value the mesh has is shown as
    // Phong.
    scene::ShowShadeMode(*g.MainWindow, shade == D3DRMSHADE_FLAT || shade == D3DRMSHADE_GOURAUD ? shade
                                                                                             : D3DRMSHADE_PHONG);
    const std::uint32_t fill = q & D3DRMFILL_MASK;
    // Unlike the shade, an unrecognised fill value has no fallback: the fill display is left
    // alone.
    if (fill == D3DRMFILL_POINTS || fill == D3DRMFILL_WIREFRAME || fill == D3DRMFILL_SOLID)
        scene::ShowFillMode(*g.MainWindow, fill);
}

// Only the bone selector looks at notification. The order of the stages matters: whatever the
// step, mesh or renderer stage claims does not reach the switch, so a case added there for such an
// id would not run.
void RunCommand(int command, const ShellServices& shell, int notification) {
    auto& g = state::G();
    if (warp::FindStepCommand(command)) {
        RunStepCommand(command);
        return;
    }
    if (RunMeshCommand(command, shell) || RunRendererCommand(command)) return;
    switch (command) {
    case ui::kCmdAbout: if (shell.showAbout) shell.showAbout(); break;
    case ui::kCmdExit: if (shell.quit) shell.quit(); break;
    case ui::kCmdLoadSkin:
        LoadSkin(shell);
        // Runs after a cancelled or refused load too; the selection is then simply read again.
        RefreshSelectionUi();
        break;
    case ui::kCmdOpenFromArchive:
        OpenFromArchive(shell);
        RefreshSelectionUi();
        break;
    case ui::kCmdSaveSkin: (void)SaveSelectedSkin(shell); break;
    case ui::kCmdUndo: UndoSelectedSkin(); break;
    case ui::kCmdRedo: RedoSelectedSkin(); break;
    case ui::kCmdSaveCmxFiles:
        g.SaveCmxFiles ^= 1;
        CheckItem(ui::kPopupFile, ui::kCmdSaveCmxFiles, g.SaveCmxFiles != 0);
        break;
    case ui::kCmdLoadBackdrop: LoadBackdrop(shell); break;
    // Kept out of RunMeshCommand, so saving records no undo entry; it still needs both a frame and
    // a mesh.
    case ui::kCmdSaveWarpFile: SaveWarps(shell, FrameAndMesh()); break;
    case ui::kCmdSaveScreenshot: image::SaveScreenshot(ViewDevice(), shell.askSaveBitmapFile); break;
    case ui::kCmdCopyScreenshot: image::CopyScreenshot(ViewDevice(), g.Clipboard); break;
    case ui::kCmdSaveUvMapTemplate:
    case ui::kCmdCopyUvMap: UvTemplateCommand(command, shell); break;
    case ui::kCmdDeleteSelected:
        // A modified skin goes only once its work is saved or let go.
        if (g.SelectedFrame && shell.settleUnsaved && !shell.settleUnsaved(ModifiedSkinsUnder(*g.SelectedFrame))) break;
        // A false answer from settleUnsaved has already left the switch, so nothing is deleted
        // then. Without a selected frame or that callback, the question is skipped.
        scene::DeleteSelected();
        break;
    case ui::kCmdLockX: ToggleLockX(); break;
    case ui::kCmdLockY: ToggleLockY(); break;
    case ui::kCmdLockZ: ToggleLockZ(); break;
    case ui::kCmdLinkBonePairs:
        RecordSkinChange({"Link Bone Pairs"}, [&] { warp::LinkBonePairsCommand(g.SelectedVisual); });
        if (SelectedMesh()) RefreshSelectionUi();
        break;
    case ui::kCmdBoundingBoxes: CheckItem(ui::kPopupView, ui::kCmdBoundingBoxes, scene::ToggleBoundingBoxes()); break;
    case ui::kCmdLightColor:
        if (g.SelectedFrame && g.SelectedVisual && g.SelectedVisual->AsMeshBuilder() && shell.changeLightColor)
            shell.changeLightColor();
        break;
    case ui::kCmdLightDirectional:
    case ui::kCmdLightParallelPoint:
    case ui::kCmdLightPoint:
    case ui::kCmdLightSpot:
        // The four ids share this case because AddNewLight takes the id itself; the refresh
        // follows only if it reports success.
        if (g.App && scene::AddNewLight(command, *g.App)) RefreshSelectionUi();
        break;
    case ui::kCmdBoneSelector:
        // Only a final choice counts; other notifications end here without selecting a bone or
        // moving the focus.
        if (notification != kSelectionMadeFinal) break;
        if (rm::Mesh* mesh = SelectedMesh(); mesh && g.BoneSelector) {
            warp::SelectBone(mesh, g.BoneSelector->Selection());
            RefreshSelectionUi();
        }
        // Also runs when no mesh was selected, so the focus is handed on either way.
        if (shell.focusView) shell.focusView();
        break;
    case ui::kCmdZoomIn: ZoomCameraIn(1.0f); break;
    case ui::kCmdZoomOut: ZoomCameraOut(1.0f); break;
    default: break;  // the file and image commands that are not built yet, and unknown ids
    }
}

}  // namespace app
