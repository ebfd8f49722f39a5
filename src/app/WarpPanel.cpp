/*
 * Shows the selected skin's warp values in a dock of number fields and hands each entered value to
 * the document. A field's valueChanged runs SetValue, which calls doc::SetWarpValue and then
 * ShowValues, so the fields end up with what the record took. ShowValues blocks the fields'
 * signals while it fills them, or filling them would set the values again. The panel keeps no copy
 * of the values: record, locks and pose mode are read afresh each time. Undo, redo and lock
 * changes leave through the command callback.
 */
#include "app/WarpPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "doc/Commands.h"
#include "skeleton/StandardSkeletons.h"
#include "ui/CommandIds.h"
#include "warp/BoneWarps.h"
#include "warp/StatusReadouts.h"

namespace app {
namespace {

// What sets one row of the panel apart from the others. Def uses the value of WarpRow as index, so
// kRows must keep the order of that enum.
struct RowDef {
    const char* label;
    const char* stepSetting;
    double defaultStep;
    int decimals;
    double limit;  // the field takes -limit .. limit
};

// The scale's fields take zero and below, so that such a value meets the stop above zero (and its message)
// instead of being refused unseen.
constexpr std::array<RowDef, kWarpRowCount> kRows{{
    {"Rotation", "warpPanel/rotationStep", warp::kRotationStep, 2, 180},
    {"Pose Rotation", "warpPanel/poseRotationStep", warp::kRotationStep, 2, 180},
    {"Scale", "warpPanel/scaleStep", warp::kScaleStep, 3, 100},
    {"Offset", "warpPanel/offsetStep", warp::kOffsetStep, 3, 100},
}};

const RowDef& Def(WarpRow row) { return kRows[static_cast<std::size_t>(row)]; }

// Both rotation rows give the same kind, as the row itself is not passed on to the document. Only
// one of them takes entries at a time: Pose Rotation is hidden outside pose mode, and Rotation is
// disabled in it.
warp::StepKind KindOf(WarpRow row) {
    switch (row) {
        case WarpRow::Scale: return warp::StepKind::Scale;
        case WarpRow::Offset: return warp::StepKind::Offset;
        case WarpRow::Rotation:
        case WarpRow::PoseRotation: break;
    }
    return warp::StepKind::Rotation;
}

// Every axis but 0 and 1 gives z; callers pass 0 to 2.
float Component(const rm::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Null when no single bone is chosen. With 20 bones, a selection of 0 to 19 is a bone, 20 means
// all bones and anything above means none. The size of bones is tested as well, since the index
// goes into that vector.
const skin::SkinBone* ChosenBone(const skin::SkinRecord& r) {
    return r.selection < r.boneCount && r.selection < r.bones.size() ? &r.bones[r.selection] : nullptr;
}

// The warp rotation as entered; in pose mode the read-outs show the pose rotation instead.
rm::Vector3 WarpRotation(const skin::SkinRecord& r) {
    if (r.poseMode != 1) return warp::ShownRotation(r);
    const skin::SkinBone* bone = ChosenBone(r);
    // The values for all bones are kept in the record itself, not in a bone.
    return bone ? bone->warp.shownRotation : r.allRotation;
}

// Outside pose mode both rotation rows give the same numbers; the Pose Rotation row is hidden
// then.
rm::Vector3 RowValues(const skin::SkinRecord& r, WarpRow row) {
    switch (row) {
        case WarpRow::Rotation: return WarpRotation(r);
        case WarpRow::PoseRotation: return warp::ShownRotation(r);
        case WarpRow::Scale: return warp::ShownScale(r);
        case WarpRow::Offset: break;
    }
    return warp::ShownOffset(r);
}

QString BoneText(const skin::SkinRecord& r) {
    if (r.selection > r.boneCount) return QStringLiteral("No bone chosen");
    if (r.selection == r.boneCount) return QStringLiteral("All bones");
    const skin::SkinBone* bone = ChosenBone(r);
    // The tests above leave a selection below boneCount, so boneNames must have an entry for each
    // counted bone. The bone itself can still be null if bones is shorter, hence the test that
    // follows.
    QString text = QString::fromStdString(r.boneNames[r.selection]);
    if (bone && r.linkPairs && bone->counterpart)
        text += QStringLiteral("  (linked with %1)").arg(QString::fromStdString(bone->counterpart->name));
    return text;
}

}  // namespace

const char* WarpStepSetting(WarpRow row) { return Def(row).stepSetting; }

double DefaultWarpStep(WarpRow row) { return Def(row).defaultStep; }

namespace {

// Gives 0 for any other key, which the callers read as false. Ctrl+Y is tested by hand because not
// every platform counts it among its standard Redo keys.
int HistoryCommandOf(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Undo)) return ui::kCmdUndo;
    const bool ctrlY = key.key() == Qt::Key_Y && key.modifiers() == Qt::ControlModifier;
    return key.matches(QKeySequence::Redo) || ctrlY ? ui::kCmdRedo : 0;
}

}  // namespace

WarpField::WarpField(QWidget* parent, std::function<void(int)> command)
    : QDoubleSpinBox(parent), command_(std::move(command)) {}

// Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the key
// arrive as an ordinary key press, which keyPressEvent then turns into the command.
bool WarpField::event(QEvent* e) {
    // The text's own undo would take the keys first.
    if (e->type() == QEvent::ShortcutOverride && HistoryCommandOf(static_cast<QKeyEvent&>(*e))) {
        e->accept();
        return true;
    }
    return QDoubleSpinBox::event(e);
}

void WarpField::keyPressEvent(QKeyEvent* e) {
    // Handled before the spin box sees the key. Without a command callback the key is treated like
    // any other.
    if (const int command = HistoryCommandOf(*e); command && command_) {
        command_(command);
        return;
    }
    // Drops a half typed number: with 10 in the field and 25 typed over it, Escape brings back 10.
    // The text must be restored before the focus moves, since leaving the field would enter it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && focusReturn_) {
        const QSignalBlocker quiet(this);
        setValue(value());  // the text back to the value it holds
        focusReturn_->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

void WarpField::stepBy(int steps) {
    // valueChanged is sent from inside the base call, so SetValue runs while the flag is up and
    // can tell a step from a typed value. The flag must not outlast the call, or the next typed
    // value would pass for a step.
    stepping_ = true;
    QDoubleSpinBox::stepBy(steps);
    stepping_ = false;
}

WarpPanel::WarpPanel(Session& session, QWidget* parent, std::function<void(int)> command, std::function<void()> changed)
    : QDockWidget(kWarpPanelTitle, parent), session_(session), command_(std::move(command)), changed_(std::move(changed)) {
    // QMainWindow finds a dock by its object name when it restores a saved layout, so another name
    // would lose the stored place.
    setObjectName("WarpPanel");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(6, 4, 6, 4);
    bone_ = new QLabel(body);
    bone_->setToolTip("The bone the values belong to: the bone selector's choice");
    rows->addWidget(bone_);
    // Each row's name and step above its three fields, so that the panel stays narrow beside the view.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    const char* axes[] = {"X", "Y", "Z"};
    QSettings settings;
    for (int r = 0; r < kWarpRowCount; ++r) {
        const auto row = static_cast<WarpRow>(r);
        const RowDef& def = Def(row);
        const auto index = static_cast<std::size_t>(r);
        const double stored = settings.value(def.stepSetting, def.defaultStep).toDouble();
        const double step = stored > 0 && stored <= def.limit ? stored : def.defaultStep;
        auto* head = new QWidget(body);
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(0, r == 0 ? 0 : 6, 0, 0);
        labels_[index] = new QLabel(QStringLiteral("<b>%1</b>").arg(def.label), head);
        auto* stepField = new QDoubleSpinBox(head);
        stepField->setDecimals(def.decimals);
        // The smallest step is one unit of the last decimal shown: 0.01 for two decimals, 0.001
        // for three.
        stepField->setRange(1.0 / (def.decimals == 2 ? 100 : 1000), def.limit);
        stepField->setSingleStep(def.defaultStep);
        stepField->setValue(step);
        stepField->setPrefix(QStringLiteral("step "));
        stepField->setToolTip(QStringLiteral("How far the arrows and the wheel step the %1").arg(QString(def.label).toLower()));
        steps_[index] = stepField;
        headRow->addWidget(labels_[index]);
        headRow->addStretch(1);
        headRow->addWidget(stepField);
        heads_[index] = head;
        grid->addWidget(head, 2 * r, 0, 1, 3);
        for (int axis = 0; axis < 3; ++axis) {
            auto* field = new WarpField(body, [this](int id) {
                if (command_) command_(id);
            });
            field->setDecimals(def.decimals);
            field->setRange(-def.limit, def.limit);
            field->setSingleStep(step);
            // Angles go round: a step up from 180 lands on -180. Scale and offset stop at their
            // limits.
            field->setWrapping(row == WarpRow::Rotation || row == WarpRow::PoseRotation);
            // A value counts once it is entered (Return or leaving the field), not at each key.
            field->setKeyboardTracking(false);
            field->setAccelerated(true);
            field->setPrefix(QStringLiteral("%1 ").arg(axes[axis]));
            field->setToolTip(QStringLiteral("%1 %2: type a value and press Return").arg(def.label, axes[axis]));
            fields_[index][static_cast<std::size_t>(axis)] = field;
            grid->addWidget(field, 2 * r + 1, axis);
            connect(field, &QDoubleSpinBox::valueChanged, this, [this, row, axis](double value) { SetValue(row, axis, value); });
        }
        // Connected after the step field got its first value, so building the panel writes nothing
        // to the settings. A later change reaches the row's three fields at once and is stored
        // under the key read above.
        connect(stepField, &QDoubleSpinBox::valueChanged, this, [this, index, row](double value) {
            for (WarpField* field : fields_[index]) field->setSingleStep(value);
            QSettings().setValue(WarpStepSetting(row), value);
        });
    }
    rows->addLayout(grid);
    auto* lockRow = new QHBoxLayout;
    lockRow->addWidget(new QLabel(QStringLiteral("<b>Lock</b>"), body));
    lockRow->addStretch(1);
    constexpr int kLockCommands[] = {ui::kCmdLockX, ui::kCmdLockY, ui::kCmdLockZ};
    const char* lockKeys[] = {"Q", "W", "E"};
    for (int axis = 0; axis < 3; ++axis) {
        auto* box = new QCheckBox(axes[axis], body);
        box->setToolTip(QStringLiteral("Lock the %1 axis (%2)").arg(axes[axis], lockKeys[axis]));
        locks_[static_cast<std::size_t>(axis)] = box;
        lockRow->addWidget(box);
        // The lock is the Edit menu's: its check mark and button follow, and the box follows back.
        connect(box, &QCheckBox::clicked, this, [this, axis, kLockCommands](bool) {
            // clicked comes only from the user, not from setChecked. The command is what changes
            // the lock; ShowValues then sets the box from the session's locks, so a click that
            // changed nothing does not leave a wrong mark.
            if (command_) command_(kLockCommands[axis]);
            ShowValues();
        });
    }
    rows->addLayout(lockRow);
    note_ = new QLabel(body);
    note_->setWordWrap(true);
    rows->addWidget(note_);
    rows->addStretch(1);
    setWidget(body);
    ShowValues();
}

// Until this is called, Escape in a field does only what a plain spin box does with it.
void WarpPanel::SetFocusReturn(QWidget* view) {
    for (auto& row : fields_)
        for (WarpField* field : row) field->SetFocusReturn(view);
}

WarpField* WarpPanel::Field(WarpRow row, int axis) const {
    return fields_[static_cast<std::size_t>(row)][static_cast<std::size_t>(axis)];
}

QDoubleSpinBox* WarpPanel::StepField(WarpRow row) const { return steps_[static_cast<std::size_t>(row)]; }

// Reads the session and writes only to widgets, so it can run at any time. Without a selected skin
// the fields show 0 and are disabled.
void WarpPanel::ShowValues() {
    const doc::SkinDocument* document = session_.workspace.SelectedDocument();
    const skin::SkinRecord* r = document ? &document->Record() : nullptr;
    const warp::AxisLocks& l = session_.workspace.locks;
    const bool locked[] = {l.x, l.y, l.z};
    for (int axis = 0; axis < 3; ++axis) {
        const QSignalBlocker quiet(locks_[static_cast<std::size_t>(axis)]);
        locks_[static_cast<std::size_t>(axis)]->setChecked(locked[axis]);
    }
    bone_->setText(r ? BoneText(*r) : QStringLiteral("No skin selected"));
    // A selection equal to boneCount counts too: the values then belong to all bones.
    const bool settable = r && r->selection <= r->boneCount;
    const bool pose = r && r->poseMode == 1;
    const skin::SkinBone* bone = r ? ChosenBone(*r) : nullptr;
    // The bone is recognised by its mask, not its name. With all bones chosen there is no single
    // bone, so this is false and Pose Rotation stays open in pose mode.
    const bool pelvis = bone && (bone->boneMask & skel::StandardBoneMask(1)) != 0;
    for (int row = 0; row < kWarpRowCount; ++row) {
        const auto which = static_cast<WarpRow>(row);
        const auto index = static_cast<std::size_t>(row);
        const bool rowShown = which != WarpRow::PoseRotation || pose;
        heads_[index]->setVisible(rowShown);
        // In pose mode a rotation step turns the pose: the warp rotation is shown, not set.
        const bool rowSettable = settable && !(which == WarpRow::Rotation && pose) &&
                                 !(which == WarpRow::PoseRotation && pelvis);
        const rm::Vector3 values = r ? RowValues(*r, which) : rm::Vector3{0, 0, 0};
        for (int axis = 0; axis < 3; ++axis) {
            WarpField* field = fields_[index][static_cast<std::size_t>(axis)];
            const QSignalBlocker quiet(field);
            field->setVisible(rowShown);
            // The field rounds to its decimals and clips to its range, so 0.12345 shows as 0.123
            // in a Scale field. The record keeps its exact value, as nothing is written back.
            field->setValue(static_cast<double>(Component(values, axis)));
            field->setEnabled(rowSettable && !locked[axis]);
        }
        if (which == WarpRow::PoseRotation)
            labels_[index]->setToolTip(pelvis ? "Pose Rotations are not applied to the PELVIS" : "");
    }
}

void WarpPanel::SetValue(WarpRow row, int axis, double value) {
    doc::SkinDocument* document = session_.workspace.SelectedDocument();
    if (!document) return;
    // Must be read during the signal, as stepBy lowers the flag when it returns.
    const bool stepped = Field(row, axis)->Stepping();
    doc::SetWarpValue(session_.workspace, *document, KindOf(row), axis, static_cast<float>(value),
                      stepped ? doc::ValueEntry::Stepped : doc::ValueEntry::Typed);
    // The scale pane says so too, but beside the panel it is narrow.
    const bool stopped = row == WarpRow::Scale && value < warp::kScaleStep &&
                         Component(warp::ShownScale(document->Record()), axis) > static_cast<float>(value);
    // The note needs both signs: a value below kScaleStep was asked for, and the record holds a
    // larger one afterwards, as when 0 is entered and the scale stays above it. Any other entry
    // clears an older note.
    note_->setText(stopped ? QStringLiteral("Scale stops at %1: no scale reaches zero").arg(warp::kScaleStep) : QString());
    // What the skin took (a scale stopped above zero, a locked axis) is what the field shows.
    ShowValues();
    // Called last, when the record and the fields agree again.
    if (changed_) changed_();
}

WarpPanel* AddWarpPanel(Session& session, QMainWindow& window, QMenu* viewMenu, QWidget* view,
                        std::function<void(int)> command, std::function<void()> changed) {
    // The window owns the panel as its Qt parent; the pointer returned is only borrowed.
    auto* panel = new WarpPanel(session, &window, std::move(command), std::move(changed));
    panel->SetFocusReturn(view);
    window.addDockWidget(Qt::RightDockWidgetArea, panel);
    panel->hide();
    // The dock's own action shows and hides it, and its check mark follows when the dock is closed
    // by its button.
    QAction* toggle = panel->toggleViewAction();
    toggle->setText(QStringLiteral("&Warp Panel"));
    if (viewMenu) {
        viewMenu->addSeparator();
        viewMenu->addAction(toggle);
    }
    // The callback holds a bare pointer, so it may be called only as long as the window keeps the
    // panel alive.
    session.showWarpValues = [panel] { panel->ShowValues(); };
    return panel;
}

}  // namespace app
