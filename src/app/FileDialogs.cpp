#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "app/Prompter.h"

namespace app {
namespace {

// The dialogs' path buffer holds 255 characters and the terminating zero.
constexpr qsizetype kMaxPathLength = 255;

}  // namespace

std::optional<std::string> AskSaveFile(QWidget* owner, const std::string& title, const std::string& preset,
                                       const FileType& type) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QString::fromLatin1(type.filter).split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(QString::fromLatin1(type.extension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!preset.empty()) dialog.selectFile(QString::fromStdString(preset));
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    const QByteArray local = chosen.front().toLocal8Bit();
    if (local.size() > kMaxPathLength) return std::nullopt;
    return local.toStdString();
}

std::optional<std::string> AskSaveBitmapFile(QWidget* owner, const std::string& title, const std::string& preset) {
    return AskSaveFile(owner, title, preset, kBitmapFiles);
}

std::optional<std::string> AskSaveWarpFile(QWidget* owner, const std::string& title, const std::string& preset) {
    return AskSaveFile(owner, title, preset, kWarpFiles);
}

}  // namespace app
