#pragma once
// The Warp panel, a dock beside the view (View > Warp Panel, hidden until asked): the chosen bone's rotation,
// scale and offset, and its pose rotation in pose mode, as fields that take typed values and step by their
// arrows; the arrows' step sizes (kept in the settings) and the three axis locks. A value goes through the
// document's commands as a step does (doc::SetWarpValue): one undo entry, the skin modified, linking and
// the stop above zero as a step has them. The fields follow the selection, undo and redo, warp files and
// the locks through the session's showWarpValues.
#include <array>
#include <functional>

#include <QDockWidget>
#include <QDoubleSpinBox>

#include "app/Session.h"

class QCheckBox;
class QLabel;
class QMenu;

namespace app {

inline constexpr const char* kWarpPanelTitle = "Warp";

// The panel's rows.
enum class WarpRow { Rotation, PoseRotation, Scale, Offset };
inline constexpr int kWarpRowCount = 4;

// The settings key of a row's step size.
[[nodiscard]] const char* WarpStepSetting(WarpRow row);
// A row's step size until the user sets one: the step keys' own.
[[nodiscard]] double DefaultWarpStep(WarpRow row);

// A field that tells its arrows' (and wheel's) steps from typed values. Undo and redo keys run the skin's
// Undo and Redo (command) rather than the text's, as they do in the view; Escape drops what was typed and
// gives the keys back to the view (the focus return), so the step keys work again.
class WarpField : public QDoubleSpinBox {
public:
    explicit WarpField(QWidget* parent, std::function<void(int)> command);
    void stepBy(int steps) override;
    [[nodiscard]] bool Stepping() const { return stepping_; }
    void SetFocusReturn(QWidget* view) { focusReturn_ = view; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(int)> command_;
    QWidget* focusReturn_ = nullptr;
    bool stepping_ = false;
};

class WarpPanel : public QDockWidget {
    Q_OBJECT
public:
    // command runs a command id as the menus do (the locks); changed: the picture must be drawn again.
    WarpPanel(Session& session, QWidget* parent, std::function<void(int)> command, std::function<void()> changed);

    // Puts the selected skin's values in the fields and enables what may be set: nothing without a skin
    // or with "None" chosen, no locked axis, the rotation in pose mode only as the pose rotation, no pose
    // rotation of the PELVIS.
    void ShowValues();
    // Where Escape in a field sends the keyboard focus.
    void SetFocusReturn(QWidget* view);

    [[nodiscard]] WarpField* Field(WarpRow row, int axis) const;
    [[nodiscard]] QDoubleSpinBox* StepField(WarpRow row) const;
    [[nodiscard]] QCheckBox* LockBox(int axis) const { return locks_[static_cast<std::size_t>(axis)]; }
    // The chosen bone's name (and its linked counterpart's), or why nothing can be set.
    [[nodiscard]] QLabel* BoneLabel() const { return bone_; }
    // What the last value met (a scale stopped above zero), or empty.
    [[nodiscard]] QLabel* Note() const { return note_; }

private:
    void SetValue(WarpRow row, int axis, double value);

    Session& session_;
    std::function<void(int)> command_;
    std::function<void()> changed_;
    QLabel* bone_;
    QLabel* note_;
    std::array<std::array<WarpField*, 3>, kWarpRowCount> fields_{};
    std::array<QDoubleSpinBox*, kWarpRowCount> steps_{};
    std::array<QLabel*, kWarpRowCount> labels_{};
    std::array<QWidget*, kWarpRowCount> heads_{};  // a row's name and step
    std::array<QCheckBox*, 3> locks_{};
};

// Makes the panel, docks it on the right of window hidden, puts its item in viewMenu (after a separator),
// has the session's showWarpValues fill it and Escape go back to view.
WarpPanel* AddWarpPanel(Session& session, class QMainWindow& window, QMenu* viewMenu, QWidget* view,
                        std::function<void(int)> command, std::function<void()> changed);

}  // namespace app
