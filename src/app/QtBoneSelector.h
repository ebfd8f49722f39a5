#pragma once
// The bone selector as a drop-down list on the toolbar. The program's own changes (clear, add, select)
// send no notification; only the user's final choice does, and the keyboard focus then goes back to
// the view.
#include <QComboBox>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "ui/BoneSelector.h"

class QObject;
class QToolBar;

namespace app {

class QtBoneSelector : public ui::BoneSelector {
public:
    using ChoiceHandler = std::function<void(int index)>;

    // Adds the list to the end of bar (which owns it).
    explicit QtBoneSelector(QToolBar* bar);
    ~QtBoneSelector() override;
    QtBoneSelector(const QtBoneSelector&) = delete;
    QtBoneSelector& operator=(const QtBoneSelector&) = delete;

    // Runs on the user's final choice with the chosen position, before the focus goes back.
    void SetChoiceHandler(ChoiceHandler handler) { handler_ = std::move(handler); }
    // The widget that gets the keyboard focus after every final choice (the view); may be null.
    void SetFocusReturn(QWidget* view) { focusReturn_ = view; }

    void Clear() override;
    int AddEntry(const std::string& text) override;
    void Select(int index) override;
    int Selection() const override;
    int Count() const override;
    std::string EntryText(int index) const override;

    QComboBox* Widget() const { return box_; }

private:
    void Chosen(int index);

    QPointer<QComboBox> box_;
    QPointer<QWidget> focusReturn_;
    std::unique_ptr<QObject> connections_;
    ChoiceHandler handler_;
};

}  // namespace app
