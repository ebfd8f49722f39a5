#pragma once
// The front end's windows and controls, named for the layers that write to them. The front end (the Qt
// shell, the headless tool, a test) owns each one; toolbar, bone selector, status bar and clipboard may be
// missing (null), and every caller checks them.
namespace ui {

class MainWindow;
class ViewWindow;
class Display;
class Toolbar;
class BoneSelector;
class StatusBar;
class Clipboard;

struct Controls {
    MainWindow* mainWindow = nullptr;
    ViewWindow* viewWindow = nullptr;
    Display* display = nullptr;
    Toolbar* toolbar = nullptr;
    BoneSelector* boneSelector = nullptr;
    StatusBar* statusBar = nullptr;
    Clipboard* clipboard = nullptr;  // none: the clipboard commands do nothing
};

}  // namespace ui
