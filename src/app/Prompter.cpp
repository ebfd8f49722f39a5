#include "app/Prompter.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "archive/ArchiveMember.h"
#include "rm/FileBytes.h"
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

bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    return CurrentPrompter().Run(box) == QMessageBox::Yes;
}

Prompter& CurrentPrompter() { return *Installed(); }

std::string WithSubjectLine(const std::string& text) {
    const std::string& file = ui::ErrorSubject::File();
    std::string reason = ui::ErrorSubject::Reason();
    // A file the box is about that cannot be opened: the system's words (an entry's archive says its own).
    if (reason.empty() && !file.empty() && !archive::MemberOf(file)) reason = rm::OpenFailureReason(file);
    return ui::WithFileLine(text, file, reason);
}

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
        CurrentPrompter().Message(guarded.data(), caption, WithSubjectLine(shown));
    });
}

}  // namespace app
