#pragma once
// Everything modal the shell shows goes through one replaceable prompter, so tests answer by script
// instead of blocking in a dialog's own event loop.
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace app {

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message box with one OK button; returns once it is closed.
    virtual void Message(QWidget* owner, const std::string& caption, const std::string& text) = 0;
    // Runs a modal dialog of the shell (About box, colour chooser) and returns its result code.
    virtual int Run(QDialog& dialog);
};

// The Qt dialogs, modal to their owner.
class QtPrompter : public Prompter {
public:
    void Message(QWidget* owner, const std::string& caption, const std::string& text) override;
};

// A question box with Yes and No (No the default) run through the prompter; true for Yes.
[[nodiscard]] bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& text);

// The prompter in force (a QtPrompter until another is installed).
Prompter& CurrentPrompter();
// Installs prompter for the whole program and returns the one it replaces; null puts the Qt one back.
std::unique_ptr<Prompter> SetPrompter(std::unique_ptr<Prompter> prompter);

// Routes the error box (ui::ErrorBox) to the prompter, owned by owner (may be null).
void PresentErrorBoxesOn(QWidget* owner);

// text with the line naming the error boxes' subject in force (ui::ErrorSubject) and why it cannot be used.
[[nodiscard]] std::string WithSubjectLine(const std::string& text);

}  // namespace app
