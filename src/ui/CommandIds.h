#pragma once
// The program's command ids (menu items, accelerators, toolbar buttons and the bone selector's control id),
// the positions of the menu bar's popups, and the item positions of the Renderer popup that its check
// marks are set by. The values are those the program's menu and toolbar resources use.

namespace ui {

// File
inline constexpr int kCmdAbout = 1;
inline constexpr int kCmdExit = 5;
inline constexpr int kCmdLoadSkin = 40004;
inline constexpr int kCmdOpenFromArchive = 40040;
inline constexpr int kCmdOpenCharacter = 40041;
inline constexpr int kCmdSaveSkin = 40005;
// Ours, not the resources': glTF out and in.
inline constexpr int kCmdExportGltf = 40060;
inline constexpr int kCmdImportGltf = 40061;
// Ours: a character opened from a character file, saved whole.
inline constexpr int kCmdSaveCharacter = 40062;
inline constexpr int kCmdSaveCmxFiles = 40016;
inline constexpr int kCmdLoadWarpFile = 40025;
inline constexpr int kCmdSaveWarpFile = 40026;
inline constexpr int kCmdSaveScreenshot = 40021;
inline constexpr int kCmdSaveUvMapTemplate = 40022;
inline constexpr int kCmdLoadBackdrop = 40008;

// Edit
inline constexpr int kCmdUndo = 40101;
inline constexpr int kCmdRedo = 40102;
inline constexpr int kCmdCopyScreenshot = 40018;
inline constexpr int kCmdCopyUvMap = 40023;
inline constexpr int kCmdDeleteSelected = 103;
inline constexpr int kCmdLockX = 40011;
inline constexpr int kCmdLockY = 40012;
inline constexpr int kCmdLockZ = 40013;
inline constexpr int kCmdLinkBonePairs = 40024;
inline constexpr int kCmdRotateIn = 40029;
inline constexpr int kCmdRotateOut = 40028;
inline constexpr int kCmdScaleUp = 40006;
inline constexpr int kCmdScaleDown = 40007;
inline constexpr int kCmdMoveIn = 40031;
inline constexpr int kCmdMoveOut = 40030;
inline constexpr int kCmdSplitFaces = 40020;

// View
inline constexpr int kCmdAdultBones = 40017;
inline constexpr int kCmdPoseMode = 40027;
inline constexpr int kCmdShowTexture = 40015;
inline constexpr int kCmdReloadTexture = 40019;
inline constexpr int kCmdNewTexture = 40014;
inline constexpr int kCmdBoundingBoxes = 105;
inline constexpr int kCmdLightColor = 104;

// Renderer
inline constexpr int kCmdLighting = 200;
inline constexpr int kCmdPoints = 201;
inline constexpr int kCmdWireframe = 202;
inline constexpr int kCmdSolid = 203;
inline constexpr int kCmdFlat = 204;
inline constexpr int kCmdGouraud = 205;
inline constexpr int kCmdPhong = 206;
inline constexpr int kCmdMonoModel = 207;
inline constexpr int kCmdRgbModel = 208;
inline constexpr int kCmdDithered = 209;
inline constexpr int kCmdTextureFiltering = 210;

// Lights
inline constexpr int kCmdLightDirectional = 301;
inline constexpr int kCmdLightParallelPoint = 302;
inline constexpr int kCmdLightPoint = 303;
inline constexpr int kCmdLightSpot = 304;

inline constexpr int kCmdFrameSelected = 41001;
inline constexpr int kCmdFrameAll = 41002;
inline constexpr int kCmdResetView = 41003;
inline constexpr int kCmdViewFront = 41004;
inline constexpr int kCmdViewBack = 41005;
inline constexpr int kCmdViewRight = 41006;
inline constexpr int kCmdViewLeft = 41007;
inline constexpr int kCmdViewTop = 41008;
inline constexpr int kCmdAnimateViews = 41014;
inline constexpr int kCmdBoneColors = 41009;
inline constexpr int kCmdShowSkeleton = 41015;
inline constexpr int kCmdSkeletonInFront = 41016;
inline constexpr int kCmdCustomizeToolbar = 41012;

// Texture
inline constexpr int kCmdConvertTexture = 41030;

// Help
inline constexpr int kCmdKeyboardShortcuts = 41013;

// Toolbar only
inline constexpr int kCmdZoomIn = 40009;
inline constexpr int kCmdZoomOut = 40010;

// The bone selector's control id; its notifications arrive as this command.
inline constexpr int kCmdBoneSelector = 40003;

// Popups of the menu bar, by position.
inline constexpr int kPopupFile = 0;
inline constexpr int kPopupEdit = 1;
inline constexpr int kPopupView = 2;
inline constexpr int kPopupRenderer = 3;
inline constexpr int kPopupLights = 4;
inline constexpr int kPopupTexture = 5;
inline constexpr int kPopupHelp = 6;
inline constexpr int kPopupCount = 7;

// Item positions in the Renderer popup (1, 5, 9 and 12 are separators). A colour model's item is at
// model + 9 (mono 1 -> 10, RGB 2 -> 11).
inline constexpr int kRendererPosLighting = 0;
inline constexpr int kRendererPosPoints = 2;
inline constexpr int kRendererPosWireframe = 3;
inline constexpr int kRendererPosSolid = 4;
inline constexpr int kRendererPosFlat = 6;
inline constexpr int kRendererPosGouraud = 7;
inline constexpr int kRendererPosPhong = 8;
inline constexpr int kRendererPosMonoModel = 10;
inline constexpr int kRendererPosRgbModel = 11;
inline constexpr int kRendererPosDithered = 13;
inline constexpr int kRendererPosTextureFiltering = 14;
inline constexpr int kRendererPosColorModelBase = 9;

}  // namespace ui
