#pragma once
// The object colour chooser: a colour dialog with an alpha field, and the colour command that recolours
// the selected light marker (and its light) or the selected mesh builder with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "rm/Color.h"
#include "scene/Stage.h"

class QColorDialog;
class QLineEdit;

namespace app {

inline constexpr const char* kChooseColorTitle = "Choose Object Color";
inline constexpr const char* kChooseLightColorTitle = "Choose Light Color";
inline constexpr const char* kAlphaLabel = "Al&pha:";

// The alpha the field last confirmed (0..255); every chooser starts from the colour it edits.
[[nodiscard]] int ChooserAlpha();

// The alpha after OK with field text `text` while `current` is in force: empty text, more than three
// characters or a value outside 0..255 keep current; otherwise the leading decimal integer (leading
// blanks and a sign allowed, reading stops at the first non-digit).
[[nodiscard]] int ConfirmedAlpha(const std::string& text, int current);

// The dialog: a colour dialog without its own buttons or alpha channel, the alpha field, OK, Cancel and
// Help. OK applies the alpha rules (putting the kept value back into the field) and always confirms.
// For a light (which has no alpha) the dialog is titled for it, shows no alpha field and keeps the
// colour's own alpha.
class ObjectColorDialog : public QDialog {
public:
    enum class Kind { Object, Light };
    ObjectColorDialog(QWidget* owner, rm::Color colour, Kind kind = Kind::Object);
    // The chosen colour with the confirmed alpha; meaningful after OK.
    [[nodiscard]] rm::Color Chosen() const;
    QColorDialog& Colors() { return *colors_; }
    QLineEdit& AlphaField() { return *alpha_; }

private:
    void Confirm();

    QColorDialog* colors_;
    QLineEdit* alpha_;
    Kind kind_;
};

// Runs the dialog through the prompter on colour; true and colour replaced on OK, false on Cancel.
bool ChooseD3dColor(QWidget* owner, rm::Color& colour);
// The same for a light's colour ("Choose Light Color", no alpha).
bool ChooseLightColor(QWidget* owner, rm::Color& colour);

// A plain colour dialog on a 0x00BBGGRR colour (preselected), through the prompter, its custom colours all
// white; true and colour replaced on OK, false on Cancel.
bool ChooseRgbColor(QWidget* owner, std::uint32_t& colour);

// The colour command on the selection: a light marker's builder and light take the chosen colour; any
// other mesh builder starts from its first face's colour (opaque black without faces). A failed
// recolouring is reported in the error box.
void ChangeSelectedColor(const scene::Picked& picked, const std::function<bool(rm::Color&)>& choose);

}  // namespace app
