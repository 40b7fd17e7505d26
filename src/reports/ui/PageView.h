#pragma once

#include "DisplayList.h"

#include <QAbstractScrollArea>
#include <QCache>

class Report;

// The pages of a report one under the other, at a zoom. Only the pages in view are built and
// painted; built pages are kept in a small cache.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageView(const Report& report, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // 1.0 is the page at its real size on this screen
    double zoomForPageWidth() const;
    double zoomForWholePage() const;

    int currentPage() const; // 0-based: the page at the top of the view
    void showPage(int index);
    void setHighlight(const QString& text);

    const Drawing::Page& page(int index) const;
    // How many pages the last paint drew (the view paints only what is visible).
    int pagesPaintedLastTime() const { return m_pagesPainted; }

signals:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    QSize pageSizePixels() const;
    int pageStride() const;
    void updateScrollBars();

    const Report& m_report;
    double m_zoom = 1.0;
    QString m_highlight;
    int m_pagesPainted = 0;
    int m_lastReportedPage = -1;
    mutable QCache<int, Drawing::Page> m_pages{24};
};
