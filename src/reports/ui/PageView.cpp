#include "PageView.h"

#include "Report.h"
#include "ReportPainter.h"

#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int gap = 12; // pixels between pages and around them
}

PageView::PageView(const Report& report, QWidget* parent) : QAbstractScrollArea(parent), m_report(report)
{
    setObjectName(QStringLiteral("pageView"));
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    updateScrollBars();
}

double PageView::pixelsPerMm() const
{
    return m_zoom * logicalDpiX() / 25.4;
}

QSize PageView::pageSizePixels() const
{
    return (Report::pageSize() * pixelsPerMm()).toSize();
}

int PageView::pageStride() const
{
    return pageSizePixels().height() + gap;
}

void PageView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    const int page = currentPage();
    m_zoom = zoom;
    updateScrollBars();
    showPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

double PageView::zoomForPageWidth() const
{
    const double available = viewport()->width() - 2 * gap;
    return available / (Report::pageSize().width() * logicalDpiX() / 25.4);
}

double PageView::zoomForWholePage() const
{
    const double available = viewport()->height() - 2 * gap;
    return std::min(zoomForPageWidth(), available / (Report::pageSize().height() * logicalDpiY() / 25.4));
}

int PageView::currentPage() const
{
    // The page that holds the middle of the top quarter of the view.
    const int y = verticalScrollBar()->value() + viewport()->height() / 4;
    return std::clamp(y / pageStride(), 0, std::max(0, m_report.pageCount() - 1));
}

void PageView::showPage(int index)
{
    index = std::clamp(index, 0, std::max(0, m_report.pageCount() - 1));
    verticalScrollBar()->setValue(index * pageStride());
    viewport()->update();
}

void PageView::setHighlight(const QString& text)
{
    m_highlight = text;
    viewport()->update();
}

const Drawing::Page& PageView::page(int index) const
{
    if (Drawing::Page* cached = m_pages.object(index))
        return *cached;
    auto* made = new Drawing::Page(m_report.page(index));
    m_pages.insert(index, made);
    return *made;
}

void PageView::updateScrollBars()
{
    const QSize page = pageSizePixels();
    const int contentHeight = m_report.pageCount() * pageStride() + gap;
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * gap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    const int page = currentPage();
    if (page != m_lastReportedPage) {
        m_lastReportedPage = page;
        emit currentPageChanged(page);
    }
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const QSize size = pageSizePixels();
    const int stride = pageStride();
    const int top = verticalScrollBar()->value();
    const int x = std::max(gap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int first = std::max(0, (top - gap) / stride);
    const int last = std::min(m_report.pageCount() - 1, (top + viewport()->height()) / stride);
    m_pagesPainted = 0;
    for (int p = first; p <= last; ++p) {
        const int y = gap + p * stride - top;
        const QRect sheet(QPoint(x, y), size);
        if (!sheet.intersects(viewport()->rect()))
            continue;
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 70));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        ReportPainter::paint(painter, page(p), pixelsPerMm(), m_highlight);
        painter.restore();
        ++m_pagesPainted;
    }
}
