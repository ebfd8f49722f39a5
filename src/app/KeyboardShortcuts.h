#pragma once
// Help > Keyboard Shortcuts: every key, wheel and mouse binding of the view, read from the input tables
// the keyboard and mouse go through, so the list says what the program does.
#include <memory>

#include <QDialog>

class QTableWidget;

namespace app {

inline constexpr const char* kKeyboardShortcutsTitle = "Keyboard Shortcuts";

// The dialog, owned by owner; its table has the columns "Keys" and "Does", one row a binding.
[[nodiscard]] std::unique_ptr<QDialog> MakeKeyboardShortcuts(QWidget* owner);

// Shows it modally through the prompter.
void ShowKeyboardShortcuts(QWidget* owner);

}  // namespace app
