/*
 * Gathers the records marked modified from a frame tree and turns them into one question whose
 * answer tells the caller whether it may go on. The list holds plain pointers to the records, so
 * they must outlive its use. Saving itself is left to the function the caller passes in.
 */
#include "app/UnsavedWork.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "app/Prompter.h"
#include "rm/Frame.h"
#include "scene/SkinMesh.h"
#include "skin/FileNames.h"
#include "skin/SkinRecord.h"

namespace app {
namespace {

// Visits a frame's own visuals before its children, which gives the list its order. It appends to
// out and never clears it, so one vector serves the whole recursion.
void CollectModified(const rm::Frame& frame, std::vector<skin::SkinRecord*>& out) {
    for (const auto& visual : frame.GetVisuals())
        if (skin::SkinRecord* record = scene::SkinRecordOf(visual.get()); record && record->modified) out.push_back(record);
    for (const auto& child : frame.GetChildren())
        if (child) CollectModified(*child, out);
}

std::string ShownName(const skin::SkinRecord& record) {
    if (!record.skinName.empty()) return record.skinName;
    return skin::BaseName(record.skinPath);
}

}  // namespace

std::vector<skin::SkinRecord*> ModifiedSkinsUnder(const rm::Frame& frame) {
    std::vector<skin::SkinRecord*> out;
    CollectModified(frame, out);
    return out;
}

std::string UnsavedWorkText(const std::vector<skin::SkinRecord*>& skins) {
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

bool SettleUnsavedWork(QWidget* owner, const std::vector<skin::SkinRecord*>& skins,
                       const std::function<bool(skin::SkinRecord&)>& save) {
    if (skins.empty()) return true;
    QMessageBox box(QMessageBox::Warning, kUnsavedCaption, QString::fromStdString(UnsavedWorkText(skins)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    // A letter for each answer, so the keyboard alone can let the work go.
    if (QAbstractButton* discard = box.button(QMessageBox::Discard)) discard->setText(QStringLiteral("&Discard"));
    // Enter saves and Escape cancels, so neither key alone loses work.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (CurrentPrompter().Run(box)) {
    case QMessageBox::Discard: return true;
    case QMessageBox::Save:
        // Calling an empty std::function would throw, so Save without one counts as not settled.
        if (!save) return false;
        // Stops at the first failure: if the second of three skins fails, the first stays saved
        // and the third is not tried.
        for (skin::SkinRecord* record : skins)
            if (!save(*record)) return false;
        return true;
    default: return false;  // Cancel, Escape, the window's close button
    }
}

}  // namespace app
