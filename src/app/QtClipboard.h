#pragma once
// The window layer's clipboard on the application's QClipboard.
#include "ui/Clipboard.h"

namespace app {

class QtClipboard : public ui::Clipboard {
public:
    // False when the application has no clipboard.
    bool Open() override;
    void Empty() override;
    void PutImage(ui::ClipboardImage image) override;
    void Close() override {}
    void Beep() override;
};

}  // namespace app
