/*
 * Holds the findings of the last check in findings_ and shows them twice: as a button laid by hand
 * over the status bar, and as a list dialog that is built when first opened. Show is where
 * findings_ is replaced; it refreshes an existing list and then the button. The rows of the list
 * store indexes into findings_, through which the conversion button learns which finding it is
 * for, so the rows must be refilled whenever the vector changes.
 */
#include "app/GameWarnings.h"

#include <algorithm>

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/QtStatusBar.h"
#include "app/TextureConvert.h"

namespace app {
namespace {

std::size_t Errors(const std::vector<skin::GameFinding>& findings) {
    return std::size_t(std::count_if(findings.begin(), findings.end(),
                                     [](const skin::GameFinding& f) { return f.severity == skin::Severity::Error; }));
}

// Just 1 takes the singular, so zero reads "0 errors".
QString Counted(std::size_t n, const char* one, const char* many) {
    return QString::number(n) + ' ' + QString::fromLatin1(n == 1 ? one : many);
}

// Whatever is not an error is counted as a warning: three findings with one error give "1 error, 2
// warnings". A note would be counted as a warning too, which is why Show drops notes first.
QString Summary(const std::vector<skin::GameFinding>& findings) {
    const std::size_t errors = Errors(findings), warnings = findings.size() - errors;
    return Counted(errors, "error", "errors") + ", " + Counted(warnings, "warning", "warnings");
}

QString Local(const std::string& s) { return QString::fromLocal8Bit(s.data(), qsizetype(s.size())); }

}  // namespace

GameWarnings::GameWarnings(QStatusBar* bar) : bar_(bar) {
    indicator_ = new QToolButton(bar);
    indicator_->setObjectName(QStringLiteral("gameWarnings"));
    indicator_->setAutoRaise(true);
    indicator_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The view keeps the keyboard: the keys drive the warps.
    indicator_->setFocusPolicy(Qt::NoFocus);
    // Opaque, so the pane's text does not show through.
    indicator_->setAutoFillBackground(true);
    indicator_->setBackgroundRole(QPalette::Window);
    indicator_->hide();
    connect(indicator_, &QToolButton::clicked, this, &GameWarnings::ShowList);
    // The button is in no layout, so it stays where Place last put it; the filter calls Place
    // again when the bar is resized.
    bar->installEventFilter(this);
    // The first pane widens and narrows with the texts of the others.
    if (QWidget* pane = bar->findChild<QWidget*>(QString::fromLatin1(kFirstPaneName))) pane->installEventFilter(this);
}

// The bar may have been destroyed first, hence the test. The list is a child of the bar's window
// and would otherwise stay open with no findings behind it; if the window has already deleted it,
// data() is null and the delete does nothing.
GameWarnings::~GameWarnings() {
    if (bar_) bar_->removeEventFilter(this);
    delete list_.data();
}

void GameWarnings::CheckOpened(const std::string& skinPath, const std::string& bitmapPath) {
    Show(skin::CheckSkinAndTexture(skinPath, bitmapPath));
}

// Warnings are mentioned just when there are no errors: two errors and three warnings read "2
// errors", and the tool tip gives both counts.
QString GameWarnings::IndicatorText(const std::vector<skin::GameFinding>& findings) {
    const std::size_t errors = Errors(findings);
    return errors ? Counted(errors, "error", "errors") : Counted(findings.size(), "warning", "warnings");
}

QString GameWarnings::IndicatorTip(const std::vector<skin::GameFinding>& findings) {
    return QString::fromLatin1(kGameWarningsTitle) + ": " + Summary(findings) + ". Click for the list.";
}

void GameWarnings::Show(std::vector<skin::GameFinding> findings) {
    // The button lists what the game would refuse; notes are of this program's own limits.
    std::erase_if(findings, [](const skin::GameFinding& f) { return f.severity == skin::Severity::Note; });
    findings_ = std::move(findings);
    // Done before the early returns below, so an open list is emptied as well when the new
    // findings are none.
    if (list_) FillList();
    if (!indicator_) return;
    if (findings_.empty()) {
        indicator_->hide();
        return;
    }
    const bool errors = Errors(findings_) > 0;
    indicator_->setIcon(indicator_->style()->standardIcon(errors ? QStyle::SP_MessageBoxCritical
                                                                 : QStyle::SP_MessageBoxWarning));
    indicator_->setText(IndicatorText(findings_));
    indicator_->setToolTip(IndicatorTip(findings_));
    // Place takes the width from the size hint, so it has to follow the new icon and text.
    Place();
    indicator_->show();
    indicator_->raise();
}

// Fits the button into the pane's right end with a pixel free on each side. With a bar 22 high, a
// pane ending at 200 and a size hint 80 wide, the button is 80 by 20 at x = 200 - 80 - 1 = 119, y
// = 1, with a 14 pixel icon. If the pane ends at 50, the width is cut to 48 and x is 1.
void GameWarnings::Place() {
    if (!bar_ || !indicator_) return;
    const int height = std::max(0, bar_->height() - 2);
    const int icon = std::max(0, height - 6);
    indicator_->setIconSize(QSize(icon, icon));
    // The vertex count and the progress lines of the first pane are short; its right end is kept free.
    const auto* pane = bar_->findChild<QWidget*>(QString::fromLatin1(kFirstPaneName));
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge.
    // Without the pane widget the first computed pane edge stands in.
    const int right = pane ? pane->geometry().right() + 1 : StatusPaneEdges(bar_->width())[0];
    const int width = std::min(indicator_->sizeHint().width(), std::max(0, right - 2));
    indicator_->setGeometry(right - width - 1, 1, width, height);
}

// The pane is recognised by its object name, as no pointer to it is kept. The event goes on to the
// base class, so the watched widget still handles its own resize.
bool GameWarnings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == bar_ || watched->objectName() == QLatin1String(kFirstPaneName)))
        Place();
    return QObject::eventFilter(watched, event);
}

// Builds the dialog once. Its Close button hides it, so later calls just bring the same dialog
// back, and Show keeps its rows current in the meantime.
void GameWarnings::ShowList() {
    if (!list_) {
        list_ = new QDialog(bar_ ? bar_->window() : nullptr);
        list_->setWindowTitle(QString::fromLatin1(kGameWarningsTitle));
        list_->setModal(false);
        auto* layout = new QVBoxLayout(list_);
        auto* summary = new QLabel(list_);
        summary->setObjectName(QStringLiteral("summary"));
        layout->addWidget(summary);
        rows_ = new QTreeWidget(list_);
        rows_->setRootIsDecorated(false);
        rows_->setWordWrap(true);
        rows_->setHeaderLabels({"Severity", "Id", "File", "What to do"});
        rows_->header()->setStretchLastSection(true);
        layout->addWidget(rows_);
        // The chosen finding whole: the column cuts long lines short.
        auto* detail = new QLabel(list_);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setWordWrap(true);
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(detail);
        connect(rows_, &QTreeWidget::currentItemChanged, detail,
                [detail](QTreeWidgetItem* row, QTreeWidgetItem*) { detail->setText(row ? row->text(3) : QString()); });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, list_);
        connect(buttons, &QDialogButtonBox::rejected, list_, &QDialog::hide);
        convert_ = buttons->addButton(QStringLiteral("Convert for the &Game..."), QDialogButtonBox::ActionRole);
        convert_->setObjectName(QStringLiteral("convertTexture"));
        connect(convert_, &QPushButton::clicked, this, [this] {
            const skin::GameFinding* finding = CurrentFinding();
            // The fix checks the skin again, which refills the list: the file is taken first.
            const std::string file = finding ? finding->file : std::string();
            if (finding && fix_) fix_(file);
        });
        connect(rows_, &QTreeWidget::currentItemChanged, this, [this] { OfferFix(); });
        layout->addWidget(buttons);
        list_->resize(760, 320);
        // Findings shown before the dialog existed have not reached any row yet.
        FillList();
    }
    list_->show();
    list_->raise();
    list_->activateWindow();
}

void GameWarnings::FillList() {
    if (!list_ || !rows_) return;
    rows_->clear();
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        const skin::GameFinding& f = findings_[i];
        auto* row = new QTreeWidgetItem(
            rows_, {QString::fromLatin1(skin::SeverityName(f.severity)), Local(f.id), Local(f.file), Local(f.message)});
        row->setToolTip(3, Local(f.message));
        // The index leads from a row back to its finding; CurrentFinding reads it.
        row->setData(0, Qt::UserRole, qulonglong(i));
    }
    for (int column = 0; column < 3; ++column) rows_->resizeColumnToContents(column);
    // With no findings topLevelItem(0) is null, which leaves the tree without a current row.
    rows_->setCurrentItem(rows_->topLevelItem(0));
    if (auto* summary = list_->findChild<QLabel*>(QStringLiteral("summary")))
        summary->setText(findings_.empty() ? QStringLiteral("Nothing the game would refuse.") : Summary(findings_));
    // Needed besides the signal: if there was no current row before and there is none now,
    // currentItemChanged does not fire.
    OfferFix();
}

// May be called before or after the list is built: OfferFix returns early while there is no
// button, and FillList calls it again later. An empty fix hides the button.
void GameWarnings::SetTextureFix(TextureFix fix) {
    fix_ = std::move(fix);
    OfferFix();
}

// The pointer leads into findings_ and is good until Show replaces them. The range check covers a
// row whose index no longer fits the vector.
const skin::GameFinding* GameWarnings::CurrentFinding() const {
    const QTreeWidgetItem* row = rows_ ? rows_->currentItem() : nullptr;
    if (!row) return nullptr;
    const auto index = std::size_t(row->data(0, Qt::UserRole).toULongLong());
    return index < findings_.size() ? &findings_[index] : nullptr;
}

// The button is visible as soon as a fix is set, but enabled just for a current finding that a
// conversion mends.
void GameWarnings::OfferFix() {
    if (!convert_) return;
    convert_->setVisible(bool(fix_));
    const skin::GameFinding* finding = CurrentFinding();
    convert_->setEnabled(fix_ && finding && ConversionMends(*finding));
}

}  // namespace app
