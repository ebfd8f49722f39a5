/*
 * Lists the unsaved skins by name in a single question and turns the answer into a bool that tells
 * the caller whether the work may go. An empty list is settled without asking. Discard gives true
 * at once, while Save runs the caller's save over the skins in their given order. Neither list may
 * hold a null pointer, since the records are read through them unchecked.
 */
#include "app/UnsavedWork.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "app/Prompter.h"
#include "doc/SkinDocument.h"
#include "skin/FileNames.h"
#include "skin/SkinRecord.h"

namespace app {
namespace {

std::string ShownName(const skin::SkinRecord& record) {
    if (!record.skinName.empty()) return record.skinName;
    return skin::BaseName(record.skinPath);
}

}  // namespace

std::string UnsavedWorkText(const std::vector<const skin::SkinRecord*>& skins) {
    std::string text = skins.size() == 1 ? "This skin has changes that are not saved:\n"
                                         : "These skins have changes that are not saved:\n";
    for (const skin::SkinRecord* record : skins) {
        text.append("    ");
        text.append(ShownName(*record));
        text.append("\n");
    }
    text.append(skins.size() == 1 ? "Save it first?" : "Save them first?");
    return text;
}

bool SettleUnsavedWork(QWidget* owner, const std::vector<doc::SkinDocument*>& skins,
                       const std::function<bool(doc::SkinDocument&)>& save) {
    if (skins.empty()) return true;
    std::vector<const skin::SkinRecord*> records;
    for (const doc::SkinDocument* d : skins) records.push_back(&d->Record());
    QMessageBox box(QMessageBox::Warning, kUnsavedCaption, QString::fromStdString(UnsavedWorkText(records)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    // A letter for each answer, so the keyboard alone can let the work go.
    if (QAbstractButton* discard = box.button(QMessageBox::Discard)) discard->setText(QStringLiteral("&Discard"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (CurrentPrompter().Run(box)) {
    case QMessageBox::Discard: return true;
    case QMessageBox::Save:
        // Without a save function nothing can be kept, so the answer Save counts as a refusal.
        if (!save) return false;
        // With three skins and a failure on the second, the first stays saved, the third is not
        // tried and the caller gets false.
        for (doc::SkinDocument* d : skins)
            if (!save(*d)) return false;
        return true;
    default: return false;  // Cancel, Escape, the window's close button
    }
}

}  // namespace app
