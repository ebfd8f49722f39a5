/*
 * Lets the user move buttons between a list of hidden ones and a list of shown ones. The dialog
 * keeps no state of its own: Move and Reset change the toolbar at once through
 * CustomizableToolbar, then Fill reads both lists back from it. Close therefore has nothing to
 * apply or undo. The toolbar is held by reference and must outlive the dialog.
 */
#include "app/QtToolbarCustomize.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

ToolbarCustomizeDialog::ToolbarCustomizeDialog(CustomizableToolbar& toolbar, QWidget* parent)
    : QDialog(parent), toolbar_(toolbar) {
    setWindowTitle(QStringLiteral("Customize Toolbar"));
    available_ = new QListWidget(this);
    current_ = new QListWidget(this);
    add_ = new QPushButton(QStringLiteral("&Add ->"), this);
    remove_ = new QPushButton(QStringLiteral("<- &Remove"), this);
    reset_ = new QPushButton(QStringLiteral("R&eset"), this);
    help_ = new QPushButton(QStringLiteral("&Help"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(close);
    side->addWidget(reset_);
    side->addWidget(help_);
    side->addStretch();
    auto* grid = new QGridLayout(this);
    // With its list as buddy a label's letter selects the list instead of showing as a raw "&".
    auto* availableLabel = new QLabel(QStringLiteral("A&vailable toolbar buttons:"), this);
    availableLabel->setBuddy(available_);
    auto* currentLabel = new QLabel(QStringLiteral("&Toolbar buttons:"), this);
    currentLabel->setBuddy(current_);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(available_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(current_, 1, 2);
    grid->addLayout(side, 1, 3);

    connect(add_, &QPushButton::clicked, this, [this] { Move(available_, true); });
    connect(remove_, &QPushButton::clicked, this, [this] { Move(current_, false); });
    connect(reset_, &QPushButton::clicked, this, [this] {
        toolbar_.ResetButtons();
        Fill();
    });
    connect(help_, &QPushButton::clicked, this, [this] { toolbar_.ShowCustomizeHelp(this); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { Move(available_, true); });
    connect(current_, &QListWidget::itemDoubleClicked, this, [this] { Move(current_, false); });
    Fill();
}

// Rebuilds both lists from the toolbar, hidden buttons included, in the toolbar's order. Clearing
// deletes the old items, so pointers to them are invalid afterwards.
void ToolbarCustomizeDialog::Fill() {
    available_->clear();
    current_->clear();
    for (int command : toolbar_.ButtonCommands()) {
        // Used without a null check, which relies on ActionFor returning an action for each id
        // that ButtonCommands lists.
        const QAction* action = toolbar_.ActionFor(command);
        auto* item = new QListWidgetItem(action->icon(), action->toolTip());
        // The id travels with the item, so Move doesn't depend on row numbers, which differ
        // between the two lists.
        item->setData(Qt::UserRole, command);
        (toolbar_.IsButtonShown(command) ? current_ : available_)->addItem(item);
    }
}

// Serves the buttons and the double-clicks alike; without a current item, as in an empty list, it
// does nothing. The id is read before Fill deletes the item.
void ToolbarCustomizeDialog::Move(QListWidget* from, bool shown) {
    const QListWidgetItem* item = from->currentItem();
    if (!item) return;
    toolbar_.SetButtonShown(item->data(Qt::UserRole).toInt(), shown);
    Fill();
}

}  // namespace app
