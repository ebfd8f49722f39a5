/*
 * Builds Qt file dialogs from a FileType's filters, extension and folder key, and turns the answer
 * into a path in the local 8-bit encoding. The two general functions, one for opening and one for
 * saving, set up the dialog, and the named ones only pick a type for them. Both finish in Run,
 * which checks the answer and stores its folder in QSettings, where StartIn finds it for the next
 * dialog of that type.
 */
#include "app/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "app/Prompter.h"

namespace app {
namespace {

// The dialogs' path buffer holds 255 characters and the terminating zero.
constexpr qsizetype kMaxPathLength = 255;

// Kept per folderKey, for example "FileDialogs/skins", so two types given the same key would share
// one remembered folder.
QString FolderSetting(const FileType& type) { return QStringLiteral("FileDialogs/") + QLatin1String(type.folderKey); }

// With no usable folder remembered, the dialog keeps Qt's own starting directory.
void StartIn(QFileDialog& dialog, const FileType& type) {
    const std::string folder = LastFolder(type);
    if (!folder.empty()) dialog.setDirectory(QString::fromLocal8Bit(folder));
}

// Cancelling, an empty selection and an overlong path all give nullopt, so a caller can't tell
// them apart.
std::optional<std::string> Run(QFileDialog& dialog, const FileType& type) {
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    const QByteArray local = chosen.front().toLocal8Bit();
    // The limit counts encoded bytes, not characters: in UTF-8, 130 two-byte letters make 260
    // bytes and are refused.
    if (local.size() > kMaxPathLength) return std::nullopt;
    // Stored only after the checks above, so a cancelled or refused answer leaves the remembered
    // folder as it was.
    QSettings().setValue(FolderSetting(type), QFileInfo(chosen.front()).absolutePath());
    return local.toStdString();
}

}  // namespace

std::string LastFolder(const FileType& type) {
    const QString folder = QSettings().value(FolderSetting(type)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder.toLocal8Bit().toStdString() : std::string();
}

std::optional<std::string> AskOpenFile(QWidget* owner, const std::string& title, const FileType& type) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(QString::fromLatin1(type.filter).split(QStringLiteral(";;")));
    StartIn(dialog, type);
    return Run(dialog, type);
}

std::optional<std::string> AskSaveFile(QWidget* owner, const std::string& title, const std::string& preset,
                                       const FileType& type) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QString::fromLatin1(type.filter).split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(QString::fromLatin1(type.extension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without an extension takes that of the type chosen ("Bmf files (*.bmf)" adds ".bmf");
    // a filter of any file keeps the first type's.
    const QString fallback = QString::fromLatin1(type.extension);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, fallback](const QString& chosen) {
        // For "Bmf files (*.bmf)" open is 10 and close is 16, so mid(13, 3) gives "bmf".
        const qsizetype open = chosen.lastIndexOf(QStringLiteral("(*.")), close = chosen.lastIndexOf(u')');
        const QString extension = open >= 0 && close > open + 3 ? chosen.mid(open + 3, close - open - 3) : QString();
        // "(*.*)" yields "*" and "(*.glb *.gltf)" yields "glb *.gltf"; neither is one plain
        // extension, so both take the fallback.
        const bool single = !extension.isEmpty() && !extension.contains(u'*') && !extension.contains(u' ');
        dialog.setDefaultSuffix(single ? extension : fallback);
    });
    // Must come before the preset is handled, so that a preset's own folder can replace the
    // remembered one.
    StartIn(dialog, type);
    // A preset with a folder (the skin's own) opens in it; a bare name in the type's last folder.
    if (!preset.empty()) {
        const QString name = QString::fromLocal8Bit(preset);
        const QFileInfo file(name);
        if (name.contains(u'/') && file.absoluteDir().exists()) {
            dialog.setDirectory(file.absolutePath());
            dialog.selectFile(file.fileName());
        } else {
            dialog.selectFile(name);
        }
    }
    return Run(dialog, type);
}

std::optional<std::string> AskOpenSkinFile(QWidget* owner, const std::string& title) {
    return AskOpenFile(owner, title, kSkinFiles);
}

std::optional<std::string> AskOpenBitmapFile(QWidget* owner, const std::string& title) {
    return AskOpenFile(owner, title, kBitmapFiles);
}

std::optional<std::string> AskOpenWarpFile(QWidget* owner, const std::string& title) {
    return AskOpenFile(owner, title, kWarpFiles);
}

std::optional<std::string> AskSaveSkinFile(QWidget* owner, const std::string& title, const std::string& preset) {
    return AskSaveFile(owner, title, preset, kSkinFiles);
}

// Uses the picture type, not the bitmap type of the open dialog: PNG is offered too, and the last
// folder is remembered apart from the one bitmaps are opened from.
std::optional<std::string> AskSaveBitmapFile(QWidget* owner, const std::string& title, const std::string& preset) {
    return AskSaveFile(owner, title, preset, kPictureFiles);
}

std::optional<std::string> AskSaveWarpFile(QWidget* owner, const std::string& title, const std::string& preset) {
    return AskSaveFile(owner, title, preset, kWarpFiles);
}

}  // namespace app
