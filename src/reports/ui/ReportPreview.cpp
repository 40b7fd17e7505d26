/*
 * Shows a laid-out Report in a modal dialog, with a PageView drawing the pages under a toolbar of
 * print, export, page navigation, zoom and find controls. Every page move goes through goToPage,
 * which asks the view for a page and then writes the page the view actually shows back into the
 * spin box. The spin box, the view's currentPageChanged signal and showPageNumber stay in step
 * without feeding back into each other. m_lastFind and m_lastFoundPage let repeated finds of the
 * same text move on through the pages. The dialog holds the Report by reference, so the report
 * must outlive it, as it does in run and printWithoutPreview.
 */
#include "ReportPreview.h"

#include "Dialogs.h"
#include "PageView.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportPainter.h"
#include "TurkishText.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The zoom combo lists these steps in this order, so combo index i means zoomSteps[i]; adding or
// removing a step moves the two fitted choices below.
const QList<double> zoomSteps = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
// The two fitted choices are appended after the seven steps, at indices 7 and 8, which must stay
// equal to zoomSteps.size() and zoomSteps.size() + 1.
constexpr int pageWidthChoice = 7;
constexpr int wholePageChoice = 8;
} // namespace

ReportPreview::ReportPreview(const Report& report, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_report(report), m_dialogs(dialogs)
{
    setObjectName(u"reportPreviewDialog"_s);
    // An untitled report falls back to its layout's name.
    setWindowTitle(report.title().isEmpty() ? report.layout().name : report.title());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setModal(true);

    m_view = new PageView(report, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar is added to the layout before the view, so it sits above the pages; buildToolBar
    // reads m_report's page count, which is already set here.
    buildToolBar();
    layout->addWidget(m_view, 1);

    // Pages changed from within the view, for example by scrolling, update the spin box through
    // the same path as the toolbar buttons.
    connect(m_view, &PageView::currentPageChanged, this, &ReportPreview::showPageNumber);

    // Room for the page at 100 %, within the screen.
    const QSize page = (Report::pageSize() * logicalDpiX() / 25.4).toSize();
    // pageSize is divided by 25.4 and multiplied by the DPI, so it is in millimetres: a 210 mm
    // page width at 96 dpi gives about 794 px, and the window asks for 854 px. The extra pixels
    // leave room around the page and for the toolbar.
    QSize wanted(page.width() + 60, page.height() + 120);
    // The wanted size is capped to the screen's free area minus a 40 by 60 pixel margin, so the
    // dialog never opens larger than the screen.
    if (const QScreen* screen = QApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(wanted);
}

void ReportPreview::run(const ReportLayout& layout, const ReportRows& rows, Dialogs& dialogs, QWidget* parent)
{
    // The Report lives on this stack frame, and exec blocks until the dialog closes, so the
    // reference held by the preview stays valid.
    const Report report(layout, rows);
    ReportPreview preview(report, dialogs, parent);
    preview.exec();
}

void ReportPreview::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"previewToolBar"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout()->addWidget(bar);

    bar->addAction(u"Yazdır"_s, this, &ReportPreview::print)->setObjectName(u"printAction"_s);

    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(u"exportToolButton"_s);
    exportButton->setText(u"Dışa Aktar"_s);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    // One menu entry per export format; the format is captured by value, so each entry exports its
    // own format rather than the loop's last one.
    for (const ReportExport::FormatInfo& format : ReportExport::formats()) {
        const Format chosen = format.format;
        menu->addAction(format.caption, this, [this, chosen] { exportAs(chosen); });
    }
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    bar->addAction(u"|◀"_s, this, [this] { goToPage(0); })->setToolTip(u"İlk sayfa"_s);
    // Previous and next pass currentPage() minus or plus one unchecked; PageView::showPage decides
    // what an index past either end does, and goToPage then shows whatever page it reports.
    bar->addAction(u"◀"_s, this, [this] { goToPage(currentPage() - 1); })->setToolTip(u"Önceki sayfa"_s);
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setObjectName(u"pageSpinBox"_s);
    // With zero pages the range is still 1 to 1, so the spin box keeps a valid value.
    m_pageSpin->setRange(1, std::max(1, m_report.pageCount()));
    // Without keyboard tracking, valueChanged fires only on Enter or focus loss, so typing "12"
    // does not jump to page 1 first.
    m_pageSpin->setKeyboardTracking(false);
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int value) {
        // Skips a move to the page already shown, for example when the typed number equals the
        // current page.
        if (value - 1 != currentPage())
            goToPage(value - 1);
    });
    bar->addWidget(m_pageSpin);
    m_pageCountLabel = new QLabel(u" / %1 "_s.arg(m_report.pageCount()), bar);
    m_pageCountLabel->setObjectName(u"pageCountLabel"_s);
    bar->addWidget(m_pageCountLabel);
    bar->addAction(u"▶"_s, this, [this] { goToPage(currentPage() + 1); })->setToolTip(u"Sonraki sayfa"_s);
    bar->addAction(u"▶|"_s, this, [this] { goToPage(m_report.pageCount() - 1); })->setToolTip(u"Son sayfa"_s);
    bar->addSeparator();

    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(u"zoomComboBox"_s);
    for (double step : zoomSteps)
        m_zoomCombo->addItem(u"%"_s + QString::number(qRound(step * 100)));
    m_zoomCombo->addItem(u"Sayfa genişliği"_s);
    m_zoomCombo->addItem(u"Tam sayfa"_s);
    // Opens at 100 %, which is index 2 of zoomSteps.
    m_zoomCombo->setCurrentIndex(int(zoomSteps.indexOf(1.0)));
    // activated fires only on a user's choice, even when the same item is picked again, so "Sayfa
    // genişliği" can be picked again to refit after a resize, while setCurrentIndex in code does
    // not trigger a zoom.
    connect(m_zoomCombo, &QComboBox::activated, this, &ReportPreview::applyZoomChoice);
    bar->addWidget(m_zoomCombo);
    bar->addSeparator();

    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(u"findLineEdit"_s);
    m_findEdit->setPlaceholderText(u"Metin ara"_s);
    m_findEdit->setMaximumWidth(180);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findNext(m_findEdit->text()); });
    bar->addWidget(m_findEdit);
    bar->addAction(u"Bul"_s, this, [this] { findNext(m_findEdit->text()); })->setObjectName(u"findAction"_s);
    bar->addSeparator();
    bar->addAction(u"Kapat"_s, this, &QDialog::accept)->setObjectName(u"closeAction"_s);
}

// The fitted zooms are computed from the view's size at the moment of the choice. Any other index
// outside the steps, such as -1, leaves the zoom as it is.
void ReportPreview::applyZoomChoice(int index)
{
    if (index == pageWidthChoice)
        m_view->setZoom(m_view->zoomForPageWidth());
    else if (index == wholePageChoice)
        m_view->setZoom(m_view->zoomForWholePage());
    else if (index >= 0 && index < zoomSteps.size())
        m_view->setZoom(zoomSteps.at(index));
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::goToPage(int index)
{
    m_view->showPage(index);
    // The spin box gets the page the view settled on, not the requested index, so an out-of-range
    // request never shows a page number that is not displayed.
    showPageNumber(m_view->currentPage());
}

void ReportPreview::showPageNumber(int index)
{
    // The blocker keeps setValue from emitting valueChanged, which would otherwise call goToPage
    // again.
    const QSignalBlocker block(m_pageSpin);
    m_pageSpin->setValue(index + 1);
}

bool ReportPreview::findNext(const QString& text)
{
    // Both the wanted text and each page's text are folded the same way, so the match ignores
    // Turkish case. Blank or whitespace-only input returns false with no message.
    const QString wanted = TurkishText::fold(text.trimmed());
    if (wanted.isEmpty())
        return false;
    const int pages = m_report.pageCount();
    // Repeating the same text starts from the page after the last hit, and new text starts from
    // the current page. With 5 pages and the last hit on page 4, start is 5, and step 0 gives p =
    // 5 % 5 = 0, which wraps round. With 0 pages the loop does not run and the not-found message
    // follows.
    const int start = wanted == m_lastFind && m_lastFoundPage >= 0 ? m_lastFoundPage + 1 : currentPage();
    for (int step = 0; step < pages; ++step) {
        const int p = (start + step) % pages;
        // Only Drawing::Text items are searched, and the first hit ends the search, so the search
        // moves page by page, not occurrence by occurrence.
        for (const auto& item : m_view->page(p).items) {
            const auto* shown = std::get_if<Drawing::Text>(&item);
            if (shown && TurkishText::fold(shown->text).contains(wanted)) {
                m_lastFind = wanted;
                m_lastFoundPage = p;
                // The view highlights the trimmed text as typed, not the folded form.
                m_view->setHighlight(text.trimmed());
                goToPage(p);
                return true;
            }
        }
    }
    // After a miss, the next find starts again from the current page, and the old highlight is
    // removed.
    m_lastFoundPage = -1;
    m_view->setHighlight({});
    m_dialogs.information(u"Aranan metin bulunamadı: "_s + text.trimmed());
    return false;
}

bool ReportPreview::exportAs(Format format)
{
    const ReportExport::FormatInfo& chosen = ReportExport::info(format);
    const QString& suffix = chosen.suffix;
    // The suggested name is the layout's name plus the format's suffix. An empty path means the
    // user cancelled, and false is returned without a message.
    QString path = m_dialogs.saveFile(u"Dışa Aktar"_s, chosen.filter, m_report.layout().name + u'.' + suffix);
    if (path.isEmpty())
        return false;
    // The suffix is added only when the name has none; a typed name with any other suffix keeps
    // it.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;

    QProgressDialog progressDialog(u"Dışa aktarılıyor…"_s, u"İptal"_s, 0, 100, this);
    progressDialog.setObjectName(u"exportProgressDialog"_s);
    progressDialog.setWindowTitle(Dialogs::programCaption());
    // The progress dialog appears only if the export lasts over 400 ms, and it is closed
    // explicitly because auto-close is off.
    progressDialog.setWindowModality(Qt::WindowModal);
    progressDialog.setMinimumDuration(400);
    progressDialog.setAutoClose(false);
    // The callback's return value tells ReportExport::write whether to go on: false once Cancel is
    // pressed. A maximum of at least 1 avoids a 0-to-0 range when total is 0, and done is clamped
    // to total.
    const ReportExport::Progress progress = [&progressDialog](int done, int total) {
        progressDialog.setMaximum(std::max(1, total));
        progressDialog.setValue(std::min(done, total));
        return !progressDialog.wasCanceled();
    };

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportExport::Result result = ReportExport::write(format, m_report, path, progress);
    // The cursor is restored before any error box, so the box is not shown under a wait cursor.
    QApplication::restoreOverrideCursor();
    progressDialog.close();
    if (!result.done) {
        m_dialogs.critical(result.message);
        return false;
    }
    return true;
}

namespace {
// The system's print dialog over the report's pages, then the chosen pages to the printer.
bool printPages(const Report& report, const QString& documentName, int currentPage, Dialogs& dialogs,
                QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // With a full page, painting starts at the paper's corner rather than inside the printer's
    // margins.
    printer.setFullPage(true);
    printer.setDocName(documentName);
    // Both the printer and the dialog are limited to the report's pages, counted from 1.
    printer.setFromTo(1, report.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int first = 0;
    int last = report.pageCount() - 1;
    // The dialog's pages are counted from 1, the report's from 0. Pages 3–5 of 10 give first 2 and
    // last 4, clamped to 0 and the last page. Any other range, such as a selection, prints every
    // page.
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The current page is the preview's page, or 0 when printing without the preview.
        first = last = currentPage;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        dialogs.critical(u"Yazıcıya ulaşılamadı."_s);
        return false;
    }
    // Report coordinates are in millimetres; a 600 dpi printer gives about 23.6 pixels per mm.
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int p = first; p <= last; ++p) {
        // A new sheet is started between pages only, so no blank sheet comes before the first
        // page.
        if (p > first)
            printer.newPage();
        ReportPainter::paint(painter, report.page(p), pixelsPerMm);
    }
    painter.end();
    return true;
}
} // namespace

void ReportPreview::print()
{
    // The window title becomes the print job's name.
    printPages(m_report, windowTitle(), currentPage(), m_dialogs, this);
}

bool ReportPreview::printWithoutPreview(const ReportLayout& layout, const ReportRows& rows, Dialogs& dialogs,
                                        QWidget* parent)
{
    const Report report(layout, rows);
    // The report lives only for this call; the "current page" choice prints the first page.
    return printPages(report, layout.title, 0, dialogs, parent);
}
