#pragma once
// The main window "Plindra": a menu bar above a client area that holds the toolbar along the top, the
// status bar along the bottom and the view between them, with a sunken frame drawn around the view.
#include <array>
#include <functional>
#include <string>

#include <QMainWindow>

#include "ui/CommandIds.h"
#include "ui/Window.h"

namespace app {

class ViewWidget;

inline constexpr int kMainWidth = 800;
inline constexpr int kMainHeight = 600;
inline constexpr int kMinMainWidth = 720;
inline constexpr int kMinMainHeight = 500;
inline constexpr const char* kMainTitle = "Plindra";

// The sunken frame around a view of viewClient's size in a client area of mainClient's size: a rectangle
// whose top and left edges are drawn grey and whose bottom and right edges white, one pixel inside it.
[[nodiscard]] ui::Rect ViewFrameRect(ui::Size mainClient, ui::Size viewClient);

// The client area: children are placed by hand, as the view's placement is given in its coordinates.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) {}
    void SetView(ViewWidget* view) { view_ = view; }
    ViewWidget* View() const { return view_; }

signals:
    void Resized(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ViewWidget* view_ = nullptr;
};

class MainFrame : public QMainWindow, public ui::MainWindow {
    Q_OBJECT
public:
    MainFrame();

    ui::Size ClientSize() const override;
    ui::Menu* Popup(int position) override;
    void SetTitle(const std::string& title) override;
    std::string Title() const override;
    // The view takes the keys: the input router reads them there.
    void TakeKeyboardFocus() override;

    ClientArea& Client() { return *client_; }
    // The menu bar's popups by position, as the menu bar's maker hands them over; null for none.
    void SetPopups(const std::array<ui::Menu*, ui::kPopupCount>& popups) { popups_ = popups; }
    // The toolbar and the status bar as widgets of the client area (either may be null): placed on each
    // resize, the toolbar along the top at its own height, the status bar along the bottom at its own.
    void SetShellControls(QWidget* toolbar, QWidget* statusBar);
    void LayoutShellControls();
    // Asked before the window closes; false keeps it open.
    void SetCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

signals:
    void Minimized(bool minimized);
    void Closing();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ClientArea* client_;
    std::array<ui::Menu*, ui::kPopupCount> popups_{};
    QWidget* toolbar_ = nullptr;
    QWidget* statusBar_ = nullptr;
    std::function<bool()> closeGuard_;
};

}  // namespace app
