// Help > Keyboard Shortcuts (F1): the list comes from the input tables, so every binding the keys, the
// wheel and the mouse go through has its row; View > Customize Toolbar... opens the toolbar's dialog.
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "ScriptedPrompter.h"
#include "app/InputRouter.h"
#include "app/InputTables.h"
#include "app/KeyboardShortcuts.h"
#include "app/Session.h"
#include "ui/CommandIds.h"

namespace {

using apptest::Scripted;

// The rows of the shown table as "keys | does".
std::vector<std::string> Rows(QDialog& dialog) {
    std::vector<std::string> rows;
    const auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("bindings"));
    if (!table) return rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows.push_back(table->item(r, 0)->text().toStdString() + " | " + table->item(r, 1)->text().toStdString());
    return rows;
}

bool HasRow(const std::vector<std::string>& rows, const std::string& keys, const std::string& does = {}) {
    for (const std::string& row : rows)
        if (row.starts_with(keys + " | ") && row.find(does) != std::string::npos) return true;
    return false;
}

TEST(KeyboardShortcuts, F1ListsEveryBindingOfTheTables) {
    ASSERT_NE(QApplication::instance(), nullptr);
    std::vector<std::string> rows;
    Scripted scripted([&](QDialog& dialog) {
        rows = Rows(dialog);
        return 0;
    });
    QWidget client;
    QWidget view(&client);
    app::Session session;
    app::InputRouter router(session, view, client, [] {});
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &f1);
    ASSERT_EQ(*scripted.titles, std::vector<std::string>{"Keyboard Shortcuts"});

    for (const app::KeyCommand& k : app::ViewerAccel()) EXPECT_TRUE(HasRow(rows, "Ctrl+" + app::KeyName(k.key))) << k.key;
    for (const app::KeyCommand& k : app::StepKeys()) EXPECT_TRUE(HasRow(rows, app::KeyName(k.key))) << k.key;
    for (const app::KeyCommand& k : app::LockKeys()) EXPECT_TRUE(HasRow(rows, app::KeyName(k.key))) << k.key;
    for (const app::MotionKey& m : app::MotionKeys()) EXPECT_TRUE(HasRow(rows, app::KeyName(m.key), m.what)) << m.key;
    for (const app::DragBinding& d : app::DragBindings()) EXPECT_TRUE(HasRow(rows, d.keys, d.what)) << d.keys;
    for (const app::KeyBinding& k : app::CommandKeys()) EXPECT_TRUE(HasRow(rows, app::KeyName(k.key))) << k.key;
    for (const app::PanelKey& k : app::PanelKeys()) EXPECT_TRUE(HasRow(rows, k.keys, k.what)) << k.keys;
    // The rows name what the keys run as the menus call it, the step keys by their own pairing.
    EXPECT_TRUE(HasRow(rows, "F1", "Keyboard Shortcuts"));
    EXPECT_TRUE(HasRow(rows, "Insert", "Rotate Out"));
    EXPECT_TRUE(HasRow(rows, "Home", "Scale Down"));
    EXPECT_TRUE(HasRow(rows, "Ctrl+Shift+Z", "Redo"));
    EXPECT_TRUE(HasRow(rows, "Ctrl+Q", "Exit"));
    EXPECT_TRUE(HasRow(rows, "Ctrl+F", "Flat"));
    EXPECT_TRUE(HasRow(rows, "Shift+wheel, with a selection", "Move Out (up) and Move In (down)"));
    EXPECT_TRUE(HasRow(rows, "Wheel", "Zoom"));
    // No row twice, and no text with a raw mnemonic mark or key column.
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
    for (const std::string& row : rows) EXPECT_EQ(row.find_first_of("&\t"), std::string::npos) << row;
}

}  // namespace
