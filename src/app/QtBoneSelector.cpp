#include "app/QtBoneSelector.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QToolBar>

namespace app {

QtBoneSelector::QtBoneSelector(QToolBar* bar) : connections_(std::make_unique<QObject>()) {
    box_ = new QComboBox(bar);
    // Room for a bone name such as "R_UPPERARM"; the list shows about 250 pixels of entries.
    box_->setMinimumContentsLength(11);
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box_->setMaxVisibleItems(15);
    bar->addWidget(box_);
    QObject::connect(box_, &QComboBox::activated, connections_.get(), [this](int index) { Chosen(index); });
}

QtBoneSelector::~QtBoneSelector() = default;

void QtBoneSelector::Chosen(int index) {
    if (handler_) handler_(index);
    if (focusReturn_) focusReturn_->setFocus(Qt::OtherFocusReason);
}

void QtBoneSelector::Clear() {
    if (!box_) return;
    const QSignalBlocker quiet(box_);
    box_->clear();
}

int QtBoneSelector::AddEntry(const std::string& text) {
    if (!box_) return -1;
    const QSignalBlocker quiet(box_);
    // Bone names are the file's bytes: Latin-1 gives them back unchanged.
    box_->addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    // Adding to an empty list makes its first entry current; the program selects for itself.
    if (box_->count() == 1) box_->setCurrentIndex(-1);
    return box_->count() - 1;
}

void QtBoneSelector::Select(int index) {
    if (!box_) return;
    const QSignalBlocker quiet(box_);
    box_->setCurrentIndex(index >= 0 && index < box_->count() ? index : -1);
}

int QtBoneSelector::Selection() const { return box_ ? box_->currentIndex() : -1; }

int QtBoneSelector::Count() const { return box_ ? box_->count() : 0; }

std::string QtBoneSelector::EntryText(int index) const {
    if (!box_ || index < 0 || index >= box_->count()) return {};
    return box_->itemText(index).toLatin1().toStdString();
}

}  // namespace app
