#pragma once
// What the program asks of the display: its colour depth, which picks the device's shades and dithering,
// and the width and height of a window border, which the view's placement leaves around it.
#include "ui/Window.h"

namespace ui {

class Display {
public:
    virtual ~Display() = default;
    // Bits per pixel.
    virtual int ColorDepth() const = 0;
    virtual Size BorderSize() const = 0;
};

// A display of fixed values: a 32-bit display with one-pixel borders unless told otherwise (the headless
// front end's; tests give it other depths). Only queried, so it has nothing to record.
class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(int colorDepth = 32, Size borderSize = {1, 1})
        : colorDepth_(colorDepth), borderSize_(borderSize) {}
    int ColorDepth() const override { return colorDepth_; }
    Size BorderSize() const override { return borderSize_; }
    void SetColorDepth(int bits) { colorDepth_ = bits; }
    void SetBorderSize(Size size) { borderSize_ = size; }

private:
    int colorDepth_;
    Size borderSize_;
};

}  // namespace ui
