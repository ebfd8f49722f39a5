/*
 * Lets the user pick a colour and hands it back in the byte order the caller works with, or
 * applies it to the selected object. Choose builds an ObjectColorDialog from the caller's colour,
 * runs it through the prompter and writes the colour back only when accepted. The alpha travels
 * separately from the Qt colour: the constructor loads it into alphaInForce, Confirm may replace
 * it, and Chosen joins it to the red, green and blue. ChangeSelectedColor takes the chooser as a
 * callback and so does not depend on a particular dialog.
 */
#include "app/ColorChooser.h"

#include <cctype>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Prompter.h"
#include "rm/ErrorText.h"
#include "rm/Light.h"
#include "rm/MeshBuilder.h"
#include "ui/ErrorBox.h"

namespace app {
namespace {

// Shared by all choosers rather than kept per dialog: constructing another ObjectColorDialog
// overwrites it, so read Chosen before that happens.
int alphaInForce = 255;

int Byte(std::uint32_t colour, int shift) { return int((colour >> shift) & 0xFFu); }

// Nothing the user defines there outlives one chooser.
void WhiteCustomColors() {
    // Qt keeps the custom colours for the whole application, not per dialog, so they have to be
    // reset each time.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(255, 255, 255));
}

}  // namespace

int ChooserAlpha() { return alphaInForce; }

int ConfirmedAlpha(const std::string& text, int current) {
    if (text.empty() || text.size() > 3) return current;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int value = 0;  // at most three characters: no overflow
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) value = value * 10 + (text[i++] - '0');
    if (negative) value = -value;
    return value < 0 || value > 255 ? current : value;
}

ObjectColorDialog::ObjectColorDialog(QWidget* owner, rm::Color colour, Kind kind) : QDialog(owner), kind_(kind) {
    setWindowTitle(QString::fromLatin1(kind == Kind::Light ? kChooseLightColorTitle : kChooseColorTitle));
    setModal(true);
    alphaInForce = Byte(colour, 24);
    // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF4000 gives
    // alpha 128 and red 255, green 64, blue 0.
    colors_ = new QColorDialog(QColor(Byte(colour, 16), Byte(colour, 8), Byte(colour, 0)), this);
    colors_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    // A QColorDialog is a window of its own by default, even with a parent; the Widget flag lets
    // the layout embed it.
    colors_->setWindowFlags(Qt::Widget);
    WhiteCustomColors();

    auto* label = new QLabel(QString::fromLatin1(kAlphaLabel), this);
    alpha_ = new QLineEdit(QString::number(alphaInForce), this);
    alpha_->setObjectName(QStringLiteral("alpha"));
    alpha_->setMaximumWidth(48);
    label->setBuddy(alpha_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole)->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, &ObjectColorDialog::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The field is created for a light too and only hidden, so AlphaField() stays valid for both
    // kinds.
    label->setVisible(kind == Kind::Object);
    alpha_->setVisible(kind == Kind::Object);
    auto* alphaRow = new QHBoxLayout;
    alphaRow->addWidget(label);
    alphaRow->addWidget(alpha_);
    alphaRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colors_);
    layout->addLayout(alphaRow);
    layout->addWidget(buttons);
}

void ObjectColorDialog::Confirm() {
    if (kind_ == Kind::Light) {
        accept();
        return;
    }
    const std::string text = alpha_->text().toStdString();
    // -1 cannot be a valid alpha, so it marks refused text. "300" puts the alpha in force back
    // into the field, while an empty field stays empty; both keep the old alpha.
    if (const int read = ConfirmedAlpha(text, -1); read >= 0) {
        alphaInForce = read;
    } else if (!text.empty()) {
        alpha_->setText(QString::number(alphaInForce));
    }
    accept();
}

rm::Color ObjectColorDialog::Chosen() const {
    const QColor c = colors_->currentColor();
    constexpr float kByte = 1.0f / 255.0f;
    // CreateColorRGBA takes fractions, so each byte is scaled to 0..1; 128 becomes about 0.502.
    return rm::CreateColorRGBA(float(c.red()) * kByte, float(c.green()) * kByte, float(c.blue()) * kByte,
                               float(alphaInForce) * kByte);
}

namespace {

bool Choose(QWidget* owner, rm::Color& colour, ObjectColorDialog::Kind kind) {
    ObjectColorDialog dialog(owner, colour, kind);
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return false;
    colour = dialog.Chosen();
    return true;
}

}  // namespace

bool ChooseD3dColor(QWidget* owner, rm::Color& colour) { return Choose(owner, colour, ObjectColorDialog::Kind::Object); }

bool ChooseLightColor(QWidget* owner, rm::Color& colour) { return Choose(owner, colour, ObjectColorDialog::Kind::Light); }

bool ChooseRgbColor(QWidget* owner, std::uint32_t& colour) {
    // Red is in the lowest byte here, the reverse of rm::Color: 0x000080FF preselects red 255,
    // green 128, blue 0, and the result is packed the same way.
    QColorDialog dialog(QColor(Byte(colour, 0), Byte(colour, 8), Byte(colour, 16)), owner);
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    WhiteCustomColors();
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return false;
    const QColor c = dialog.currentColor();
    colour = std::uint32_t(c.blue()) << 16 | std::uint32_t(c.green()) << 8 | std::uint32_t(c.red());
    return true;
}

void ChangeSelectedColor(const scene::Picked& picked, const std::function<bool(rm::Color&)>& choose) {
    rm::MeshBuilder* builder = picked.frame && picked.visual ? picked.visual->AsMeshBuilder() : nullptr;
    if (!builder || !choose) return;
    rm::Color colour = picked.light ? picked.light->GetColor()
                       : builder->GetFaceCount() ? builder->GetFaceColor(0)
                                                 : rm::CreateColorRGB(0.0f, 0.0f, 0.0f);
    if (!choose(colour)) return;
    // The builder goes first: if it refuses the colour, the return leaves the light as it was, so
    // the marker and its light do not drift apart.
    if (const rm::Result r = builder->SetColor(colour); r != 0) {
        ui::ErrorBox("Failed to set the mesh's color.\n%s", rm::ErrorText(r));
        return;
    }
    if (picked.light) picked.light->SetColor(colour);
}

}  // namespace app
