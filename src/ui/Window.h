#pragma once
// The program's two windows: the main window (its client size and its menu bar's popups) and the view
// window, the child of the main window that carries the device (its placement in the main window's client
// area and its client size).
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "ui/CallLog.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"

namespace ui {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual Size ClientSize() const = 0;
    // The popup at a menu-bar position (kPopupFile ... kPopupHelp), or null when there is none.
    virtual Menu* Popup(int position) = 0;
    // The caption exactly as given: nothing is added to it.
    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string Title() const = 0;
    // Gives the window the keyboard focus, so that the keys reach the program's key tables again.
    // A window without a keyboard has none to give.
    virtual void TakeKeyboardFocus() {}
};

class ViewWindow {
public:
    virtual ~ViewWindow() = default;
    // Moves and sizes the window inside the main window's client area. The size is taken as given, even
    // zero or negative; the client size then never goes below zero.
    virtual void Place(const Rect& placement) = 0;
    virtual Rect Placement() const = 0;
    // In pixels: on a high-density screen more than the placement's units, and the device's size.
    virtual Size ClientSize() const = 0;
};

// A main window of a given client size whose popups are MenuT, built from MenuBarLayout(), keeping its
// title: HeadlessMainWindow for the headless front end, the base of RecordingMainWindow for tests.
template <class MenuT>
class BasicMainWindow : public MainWindow {
public:
    explicit BasicMainWindow(Size clientSize = {800, 600})
        : clientSize_(clientSize), popups_(MakePopups(std::make_index_sequence<kPopupCount>())) {}

    Size ClientSize() const override { return clientSize_; }
    void SetClientSize(Size size) { clientSize_ = size; }
    MenuT* Popup(int position) override {
        return position >= 0 && position < kPopupCount ? &popups_[static_cast<std::size_t>(position)] : nullptr;
    }
    void SetTitle(const std::string& title) override { title_ = title; }
    std::string Title() const override { return title_; }

private:
    template <std::size_t... I>
    static std::array<MenuT, kPopupCount> MakePopups(std::index_sequence<I...>) {
        return {MenuT(MenuBarLayout()[I])...};
    }
    Size clientSize_;
    std::array<MenuT, kPopupCount> popups_;
    std::string title_;
};

using HeadlessMainWindow = BasicMainWindow<HeadlessMenu>;

// Recording popups, and logs "SetTitle Plindra - [no mesh selected]" and "TakeKeyboardFocus".
class RecordingMainWindow : public BasicMainWindow<RecordingMenu>, public CallLog {
public:
    using BasicMainWindow::BasicMainWindow;
    void SetTitle(const std::string& title) override;
    void TakeKeyboardFocus() override { Record("TakeKeyboardFocus"); }
};

// A view window that keeps its placement: the headless front end's, and the base of the recording one.
class HeadlessViewWindow : public ViewWindow {
public:
    explicit HeadlessViewWindow(Rect placement = {}) : placement_(placement) {}
    void Place(const Rect& placement) override { placement_ = placement; }
    Rect Placement() const override { return placement_; }
    Size ClientSize() const override;

private:
    Rect placement_;
};

// As HeadlessViewWindow, and logs "Place 9 41 782 491".
class RecordingViewWindow : public HeadlessViewWindow, public CallLog {
public:
    using HeadlessViewWindow::HeadlessViewWindow;
    void Place(const Rect& placement) override;
};

}  // namespace ui
