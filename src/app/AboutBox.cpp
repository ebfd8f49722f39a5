/*
 * Draws the program's logo with painter calls and lays it out beside the credit and version texts,
 * above a single OK button. MakeAboutBox builds the modal dialog and passes it to its caller;
 * ShowAboutBox holds it while the current prompter runs it, then destroys it. The dialog class
 * swallows reject, so the way out is OK, which is wired to accept.
 */
#include "app/AboutBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Prompter.h"

namespace app {
namespace {

// Escape and the window's close button would otherwise end the box; only OK may.
class AboutDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog sends Escape here, and its close event calls this too and is refused while the box
    // stays visible.
    void reject() override {}
};

}  // namespace

QPixmap AboutLogo() {
    QPixmap logo(kAboutLogoSize, kAboutLogoSize);
    // A new pixmap's pixels are undefined; clearing them keeps the corners outside the rounded
    // square see-through.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kAboutLogoSize);
    sky.setColorAt(0.0, QColor(70, 110, 190));
    sky.setColorAt(1.0, QColor(20, 35, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    // Spans 1 to 63, a margin of one pixel on each side of 64. The figure's coordinates are fixed
    // numbers as well, so a larger kAboutLogoSize would not scale the drawing.
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    // A standing figure whose raised arm is red like a selected bone.
    p.setBrush(QColor(235, 200, 160));
    p.drawEllipse(QRectF(26, 7, 12, 12));
    QPen limb(QColor(235, 200, 160), 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(limb);
    p.drawLine(QPointF(32, 21), QPointF(32, 38));
    p.drawLine(QPointF(32, 38), QPointF(25, 55));
    p.drawLine(QPointF(32, 38), QPointF(39, 55));
    p.drawLine(QPointF(32, 25), QPointF(20, 33));
    limb.setColor(QColor(220, 40, 40));
    p.setPen(limb);
    p.drawLine(QPointF(32, 25), QPointF(45, 14));
    // A dashed ring around the raised hand.
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(40, 8, 12, 12));
    return logo;
}

QString AboutCredit() { return QStringLiteral("Plindra, a viewer and warp editor for character skin meshes.\n"
                                              "Written by the Plindra developers."); }

// The compiler joins the two literals, so PLINDRA_VERSION must be a quoted string.
QString AboutVersion() { return QStringLiteral("Version " PLINDRA_VERSION); }

// The child widgets belong to the box. The caller must destroy the box before owner goes, because
// a Qt parent deletes its children too.
std::unique_ptr<QDialog> MakeAboutBox(QWidget* owner) {
    auto box = std::make_unique<AboutDialog>(owner);
    box->setWindowTitle(QString::fromLatin1(kAboutTitle));
    box->setModal(true);
    auto* logo = new QLabel(box.get());
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(AboutLogo());
    logo->setFixedSize(kAboutLogoSize, kAboutLogoSize);
    auto* credit = new QLabel(AboutCredit(), box.get());
    credit->setObjectName(QStringLiteral("credit"));
    auto* version = new QLabel(AboutVersion(), box.get());
    version->setObjectName(QStringLiteral("version"));
    auto* buttons = new QDialogButtonBox(box.get());
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, box.get(), &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(credit);
    texts->addWidget(version);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(box.get());
    layout->addLayout(top);
    layout->addWidget(buttons);
    return box;
}

void ShowAboutBox(QWidget* owner) {
    const std::unique_ptr<QDialog> box = MakeAboutBox(owner);
    CurrentPrompter().Run(*box);
}

}  // namespace app
