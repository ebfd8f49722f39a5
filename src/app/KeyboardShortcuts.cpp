/*
 * Builds a read-only, two-column table dialog with one row for each entry InputBindings() returns,
 * and runs it through the prompter in force. The showing function calls the building one, blocks
 * until the dialog closes and then destroys it.
 */
#include "app/KeyboardShortcuts.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/InputTables.h"
#include "app/Prompter.h"

namespace app {

std::unique_ptr<QDialog> MakeKeyboardShortcuts(QWidget* owner) {
    auto box = std::make_unique<QDialog>(owner);
    box->setWindowTitle(QString::fromLatin1(kKeyboardShortcutsTitle));
    const std::vector<BindingText> bindings = InputBindings();
    auto* table = new QTableWidget(static_cast<int>(bindings.size()), 2, box.get());
    table->setObjectName(QStringLiteral("bindings"));
    table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Does")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    for (int row = 0; row < table->rowCount(); ++row) {
        const BindingText& b = bindings[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(b.keys)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(b.what)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box.get());
    QObject::connect(buttons, &QDialogButtonBox::rejected, box.get(), &QDialog::reject);
    auto* layout = new QVBoxLayout(box.get());
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Adds 60 pixels to the columns' total: a header length of 600 makes the dialog 660 wide,
    // while 400 gives 460 and the 560 minimum wins.
    const int width = table->horizontalHeader()->length() + 60;
    box->resize(std::max(560, width), 520);
    return box;
}

void ShowKeyboardShortcuts(QWidget* owner) {
    // Though owner is the dialog's parent, this pointer deletes it first; a destroyed QObject
    // takes itself off its parent, so it is not deleted twice.
    const std::unique_ptr<QDialog> box = MakeKeyboardShortcuts(owner);
    (void)CurrentPrompter().Run(*box);
}

}  // namespace app
