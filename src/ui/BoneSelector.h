#pragma once
// The bone selector: a drop-down list of the selected skin's bone names, then "All", then "None". An
// entry's position is the bone index the edit commands take; the current entry is the skin's selection.
#include <string>
#include <vector>

#include "ui/CallLog.h"

namespace ui {

class BoneSelector {
public:
    virtual ~BoneSelector() = default;
    // Removes every entry; nothing is selected afterwards.
    virtual void Clear() = 0;
    // Appends an entry and returns its position. Never fails.
    virtual int AddEntry(const std::string& text) = 0;
    // Makes the entry at index current; -1 or an index outside the list leaves nothing selected.
    virtual void Select(int index) = 0;
    // The current entry's position, or -1.
    virtual int Selection() const = 0;
    virtual int Count() const = 0;
    // Empty outside the list.
    virtual std::string EntryText(int index) const = 0;
};

// A selector that keeps its entries: the headless front end's, and the base of the recording one.
class HeadlessBoneSelector : public BoneSelector {
public:
    void Clear() override;
    int AddEntry(const std::string& text) override;
    void Select(int index) override;
    int Selection() const override { return selection_; }
    int Count() const override { return static_cast<int>(entries_.size()); }
    std::string EntryText(int index) const override;

private:
    std::vector<std::string> entries_;
    int selection_ = -1;
};

// As HeadlessBoneSelector, and logs "Clear", "AddEntry L_ARM1", "Select 3".
class RecordingBoneSelector : public HeadlessBoneSelector, public CallLog {
public:
    void Clear() override;
    int AddEntry(const std::string& text) override;
    void Select(int index) override;
};

}  // namespace ui
