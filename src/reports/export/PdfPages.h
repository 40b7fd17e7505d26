#pragma once

#include "DisplayList.h"
#include "PdfFonts.h"

#include <QString>
#include <memory>

// A PDF file written page by page from display lists, without QPainter: each page goes to the
// file as it is added, so memory stays flat however long the report. Texts use the report font
// embedded as a subset and stay selectable and searchable. Draws what ReportPainter draws.
class PdfPages
{
public:
    // Starts the file at `path`; null when the report font is missing or the file cannot be
    // written (the caller falls back to Qt's writer or reports the failure).
    static std::unique_ptr<PdfPages> create(const QString& path, const QString& title);
    virtual ~PdfPages() = default;

    // False when writing failed; nothing more should be added then.
    virtual bool add(const Drawing::Page& page) = 0;
    // Writes what follows the pages (fonts, page tree); false when any write failed.
    virtual bool finish() = 0;

protected:
    // What a writer draws, in millimetres from the page's top-left corner.
    class Canvas
    {
    public:
        virtual ~Canvas() = default;
        virtual void fill(const QRectF& rect, const QColor& color) = 0;
        virtual void line(QPointF from, QPointF to, double width, bool dotted, bool dashed) = 0;
        virtual void outline(const QRectF& rect, double width) = 0;
        virtual void bars(const std::vector<QRectF>& bars) = 0;
        virtual void text(const PdfFonts::Run& run) = 0;
    };
    // The page's items as the Qt painter draws them: fills first, then everything in order.
    void draw(Canvas& canvas, const Drawing::Page& page);

    PdfFonts::Fonts m_fonts;

private:
    PdfFonts::Run m_run;
    PdfFonts::Fonts::BarcodeDrawing m_barcode;
};
