#pragma once
// One popup of the main window's menu bar and its check marks, set by command id or by item position,
// and the layout of the program's menu bar (items, texts, which start checked) that every implementation
// is built from.
#include <span>
#include <vector>

#include "ui/CallLog.h"

namespace ui {

class Menu {
public:
    virtual ~Menu() = default;
    // An id or a position the popup does not have is ignored, as are separators.
    virtual void SetChecked(int command, bool checked) = 0;
    virtual void SetCheckedAt(int position, bool checked) = 0;
    virtual bool IsChecked(int command) const = 0;
    virtual bool IsCheckedAt(int position) const = 0;
    virtual int ItemCount() const = 0;
    // 0 for a separator, -1 outside the popup.
    virtual int CommandAt(int position) const = 0;
};

struct MenuItemLayout {
    int command = 0;             // 0: a separator
    const char* text = nullptr;  // with '&' before the mnemonic and '\t' before the key name
    bool checked = false;        // at start
};

struct MenuPopupLayout {
    const char* title = nullptr;
    std::span<const MenuItemLayout> items;
};

// The menu bar's popups by position (kPopupFile ... kPopupHelp).
std::span<const MenuPopupLayout> MenuBarLayout();

// A popup that keeps its check marks: the headless front end's, and the base of the recording one.
class HeadlessMenu : public Menu {
public:
    explicit HeadlessMenu(const MenuPopupLayout& layout);

    void SetChecked(int command, bool checked) override;
    void SetCheckedAt(int position, bool checked) override;
    bool IsChecked(int command) const override;
    bool IsCheckedAt(int position) const override;
    int ItemCount() const override;
    int CommandAt(int position) const override;

private:
    struct Item {
        int command;
        bool checked;
    };
    std::vector<Item> items_;
};

// As HeadlessMenu, and logs every SetChecked ("SetChecked 201 1") and SetCheckedAt ("SetCheckedAt 11 0").
class RecordingMenu : public HeadlessMenu, public CallLog {
public:
    using HeadlessMenu::HeadlessMenu;
    void SetChecked(int command, bool checked) override;
    void SetCheckedAt(int position, bool checked) override;
};

}  // namespace ui
