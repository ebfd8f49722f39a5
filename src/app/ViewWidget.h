#pragma once
// The view window: a child of the main window's client area that shows the device's framebuffer.
#include <QWidget>

#include "state/AppState.h"
#include "ui/Window.h"

namespace app {

class ViewWidget : public QWidget, public ui::ViewWindow {
public:
    explicit ViewWidget(QWidget* parent);

    void Place(const ui::Rect& placement) override;
    ui::Rect Placement() const override;
    // Device pixels: the placement's units times the screen's pixel ratio.
    ui::Size ClientSize() const override;

    // The record whose device is shown; null shows the background.
    void Show(const state::AppState* app) { app_ = app; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const state::AppState* app_ = nullptr;
    ui::Rect placement_;
};

}  // namespace app
