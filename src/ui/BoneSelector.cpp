/*
 * Keeps the entries in a plain list whose positions are the indexes handed out, with -1 for no
 * selection; the recording versions log the call, then run the base version.
 */
#include "ui/BoneSelector.h"

namespace ui {

void HeadlessBoneSelector::Clear() {
    entries_.clear();
    selection_ = -1;
}

int HeadlessBoneSelector::AddEntry(const std::string& text) {
    entries_.push_back(text);
    return Count() - 1;
}

void HeadlessBoneSelector::Select(int index) { selection_ = index >= 0 && index < Count() ? index : -1; }

std::string HeadlessBoneSelector::EntryText(int index) const {
    if (index < 0 || index >= Count()) return {};
    return entries_[static_cast<std::size_t>(index)];
}

void RecordingBoneSelector::Clear() {
    Record("Clear");
    HeadlessBoneSelector::Clear();
}

int RecordingBoneSelector::AddEntry(const std::string& text) {
    Record("AddEntry " + text);
    return HeadlessBoneSelector::AddEntry(text);
}

// Logs the index asked for: Select(7) on three entries logs "Select 7" but leaves the selection at
// -1.
void RecordingBoneSelector::Select(int index) {
    Record("Select " + std::to_string(index));
    HeadlessBoneSelector::Select(index);
}

}  // namespace ui
