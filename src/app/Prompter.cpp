#include "app/Prompter.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/ErrorBox.h"

namespace app {
namespace {

std::unique_ptr<Prompter>& Installed() {
    static std::unique_ptr<Prompter> prompter = std::make_unique<QtPrompter>();
    return prompter;
}

}  // namespace

void QtPrompter::Message(QWidget* owner, const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, owner);
    box.exec();
}

int Prompter::Run(QDialog& dialog) { return dialog.exec(); }

Prompter& CurrentPrompter() { return *Installed(); }

std::unique_ptr<Prompter> SetPrompter(std::unique_ptr<Prompter> prompter) {
    std::unique_ptr<Prompter> previous = std::move(Installed());
    Installed() = prompter ? std::move(prompter) : std::make_unique<QtPrompter>();
    return previous;
}

void PresentErrorBoxesOn(QWidget* owner) {
    // The owner may go before the presenter does (shutdown reports too).
    QPointer<QWidget> guarded(owner);
    ui::SetErrorPresenter([guarded](const std::string& caption, const std::string& text) {
        // The box's text ends in CR LF for the original platform; a Qt label would show the CR.
        std::string shown = text;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        CurrentPrompter().Message(guarded.data(), caption, shown);
    });
}

}  // namespace app
