/*
 * Builds the settings window and lets its controls work straight on the caller's UvTemplateState,
 * which must outlive the dialog. Each control carries its numeric id as object name, and the same
 * id finds the widget here and its colour in the image layer. The constructor opens the settings,
 * and accept() or reject() settles them by confirming or cancelling. RunUvTemplateSettings covers
 * the case where the prompter comes back with the settings still open.
 */
#include "app/UvTemplateDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ColorChooser.h"
#include "app/Prompter.h"
#include "image/UvTemplate.h"

namespace app {
namespace {

// The low byte is red, then come green and blue: 0x0000FF gives QColor(255, 0, 0). A shift binds
// tighter than &, so each byte is moved down before it is masked.
QColor QColorOf(image::GdiColor c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

// A solid rectangle of one of the settings' colours, without an outline; a click chooses the colour.
class Swatch : public QWidget {
public:
    Swatch(int id, UvTemplateDialog& dialog) : QWidget(&dialog), id_(id), dialog_(dialog) {
        setFixedSize(36, 20);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colour is looked up at each paint, so update() is enough to show a new one. An id
        // without a colour paints nothing.
        if (const image::GdiColor* c = image::UvColorOfControl(dialog_.State(), id_)) p.fillRect(rect(), QColorOf(*c));
    }
    void mousePressEvent(QMouseEvent*) override { dialog_.ChooseColor(id_); }

private:
    int id_;
    UvTemplateDialog& dialog_;
};

// The preview skin's template at the size of the widget.
class Sample : public QWidget {
public:
    // Keeps a reference and no copy, so each repaint draws the values the state has by then.
    Sample(QWidget* parent, const image::UvTemplateState& state) : QWidget(parent), state_(state) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const image::UvRaster raster = image::DrawUvSample(state_, width(), height());
        // A raster without pixels ends the paint before an empty QImage is made.
        if (raster.Width() < 1 || raster.Height() < 1) return;
        const std::vector<std::uint32_t> rgb = image::UvRgbPixels(raster);
        QImage picture(raster.Width(), raster.Height(), QImage::Format_RGB32);
        // The source is packed row by row without gaps: in a raster 160 wide, pixel (3, 2) is
        // element 2 * 160 + 3 = 323. The image is written through scanLine for each row, as QImage
        // keeps its own row stride, and the top byte is set to 0xFF as Format_RGB32 expects.
        for (int y = 0; y < raster.Height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < raster.Width(); ++x)
                row[x] = 0xFF000000u | rgb[std::size_t(y) * std::size_t(raster.Width()) + std::size_t(x)];
        }
        QPainter(this).drawImage(0, 0, picture);
    }

private:
    const image::UvTemplateState& state_;
};

QString IdName(int id) { return QString::number(id); }

}  // namespace

UvTemplateDialog::UvTemplateDialog(QWidget* owner, image::UvTemplateState& state) : QDialog(owner), state_(state) {
    setWindowTitle(QString::fromLatin1(kUvTemplateDialogTitle));
    setModal(true);
    const int checked = image::OpenUvTemplateSettings(state_);

    auto* sizes = new QGroupBox(QStringLiteral("Template Size"), this);
    auto* sizeColumn = new QVBoxLayout(sizes);
    auto* sizeGroup = new QButtonGroup(sizes);
    for (std::size_t i = 0; i < image::kUvTemplateSizes.size(); ++i) {
        const int side = image::kUvTemplateSizes[i];
        // The ids run on from the first radio button in the order of kUvTemplateSizes; accept()
        // walks the same range.
        const int id = image::kUvSizeRadio64 + int(i);
        auto* radio = new QRadioButton(QStringLiteral("%1x%1").arg(side), sizes);
        radio->setObjectName(IdName(id));
        radio->setChecked(id == checked);
        sizeGroup->addButton(radio, id);
        sizeColumn->addWidget(radio);
    }

    auto* pens = new QGroupBox(QStringLiteral("Pen Colors"), this);
    auto* penGrid = new QGridLayout(pens);
    const struct {
        int button, swatch;
        const char* text;
    } penRows[] = {{image::kUvLineButton, image::kUvLineSwatch, "Line Color"},
                   {image::kUvVertexButton, image::kUvVertexSwatch, "Vertex Color"},
                   {image::kUvFillButton, image::kUvFillSwatch, "Fill Color"},
                   {image::kUvBackButton, image::kUvBackSwatch, "Back Fill Color"}};
    int row = 0;
    for (const auto& pen : penRows) {
        auto* button = new QPushButton(QString::fromLatin1(pen.text), pens);
        button->setObjectName(IdName(pen.button));
        // In a dialog a focused push button would otherwise take Return for itself; this way
        // Return stays with OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = pen.button] { ChooseColor(id); });
        auto* swatch = new Swatch(pen.swatch, *this);
        // The constructor made the dialog the parent. The swatch moves into the group box but
        // still reaches the dialog through its own reference.
        swatch->setParent(pens);
        swatch->setObjectName(IdName(pen.swatch));
        penGrid->addWidget(button, row, 0);
        penGrid->addWidget(swatch, row, 1);
        ++row;
    }

    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    auto* sample = new Sample(sampleBox, state_);
    sample->setObjectName(IdName(image::kUvSample));
    sample->setFixedSize(160, 160);
    sampleLayout->addWidget(sample);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(sizes);
    left->addWidget(pens);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(sampleBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// findChild searches the whole tree below the dialog, so controls inside the group boxes are found
// too.
QWidget* UvTemplateDialog::Control(int id) const { return findChild<QWidget*>(IdName(id)); }

void UvTemplateDialog::ChooseColor(int control) {
    image::GdiColor* colour = image::UvColorOfControl(state_, control);
    // Leaves without a repaint when the id has no colour or the chooser gives false.
    if (!colour || !ChooseRgbColor(this, *colour)) return;
    update();
    // The search is recursive as well, which reaches the swatches and the sample inside their
    // boxes.
    for (QWidget* child : findChildren<QWidget*>()) child->update();
}

void UvTemplateDialog::accept() {
    // Stays 0 if no radio button is checked. The button group is exclusive, so at most one id can
    // match.
    int checked = 0;
    for (int id = image::kUvSizeRadio64; id <= image::kUvSizeRadio768; ++id)
        if (const auto* radio = qobject_cast<QRadioButton*>(Control(id)); radio && radio->isChecked()) checked = id;
    image::ConfirmUvTemplateSettings(state_, checked);
    QDialog::accept();
}

void UvTemplateDialog::reject() {
    // Done before the base call, so the state is already settled when the dialog reports that it
    // has finished.
    image::CancelUvTemplateSettings(state_);
    QDialog::reject();
}

void RunUvTemplateSettings(QWidget* owner, image::UvTemplateState& state) {
    UvTemplateDialog dialog(owner, state);
    (void)CurrentPrompter().Run(dialog);
    // A prompter may return without accept() or reject() having run; the open flag tells that case
    // apart.
    if (state.dialog.open) image::CancelUvTemplateSettings(state);
}

}  // namespace app
