#pragma once
// "UV Map Template Settings": the template's size (five radio buttons), its four pen colours (a button and
// a clickable swatch each, chosen with ChooseRgbColor) and a live sample of the preview skin's template.
// The values and the sample's drawing are the image layer's (image/UvTemplate.h); this is their window.
#include <QDialog>

#include "image/UvTemplate.h"

class QAbstractButton;
class QWidget;

namespace app {

inline constexpr const char* kUvTemplateDialogTitle = "UV Map Template Settings";

class UvTemplateDialog : public QDialog {
public:
    // Opens the settings in state: they are saved, and the radio button of the current size is checked.
    UvTemplateDialog(QWidget* owner, image::UvTemplateState& state);
    [[nodiscard]] image::UvTemplateState& State() const { return state_; }
    // A radio button (1001 ... 1005), colour button (1006 ... 1009), swatch (1010 ... 1013) or the sample
    // (1014); null for other ids.
    [[nodiscard]] QWidget* Control(int id) const;
    // Chooses the colour of a colour button or swatch, and repaints the swatches and the sample.
    void ChooseColor(int control);

    // OK: the size of the checked radio button. Cancel, Escape and the close button: the colours go back.
    void accept() override;
    void reject() override;

private:
    image::UvTemplateState& state_;
};

// Runs the dialog over state through the prompter; a dialog left open by the prompter counts as cancelled.
void RunUvTemplateSettings(QWidget* owner, image::UvTemplateState& state);

}  // namespace app
