#pragma once
// The About box: title, our logo, credit and version lines and an OK button that alone closes it.
#include <memory>

#include <QDialog>
#include <QPixmap>

namespace app {

inline constexpr const char* kAboutTitle = "About Plindra";
inline constexpr int kAboutLogoSize = 64;

// The 64 x 64 logo, painted at run time so no image file has to travel with the program.
[[nodiscard]] QPixmap AboutLogo();

// The credit line and the version line ("Version " and the build's version).
[[nodiscard]] QString AboutCredit();
[[nodiscard]] QString AboutVersion();

// The box, owned by owner; not yet shown.
[[nodiscard]] std::unique_ptr<QDialog> MakeAboutBox(QWidget* owner);

// Shows the box modally through the prompter.
void ShowAboutBox(QWidget* owner);

}  // namespace app
