#include "PdfPages.h"

#include <algorithm>

// The one writer there is (DirectPdf.cpp); the interface kept the candidates comparable.
std::unique_ptr<PdfPages> createDirectPdf(const QString& path, const QString& title);

std::unique_ptr<PdfPages> PdfPages::create(const QString& path, const QString& title)
{
    return createDirectPdf(path, title);
}

void PdfPages::draw(Canvas& canvas, const Drawing::Page& page)
{
    // The thinnest line the Qt path draws is one device pixel at 600 dpi.
    constexpr double thinnest = 25.4 / 600;
    for (const Drawing::Item& item : page.items) {
        const auto* box = std::get_if<Drawing::Box>(&item);
        if (box && box->fill.isValid())
            canvas.fill(box->rect, box->fill);
    }
    for (const Drawing::Item& item : page.items) {
        if (const auto* text = std::get_if<Drawing::Text>(&item)) {
            m_fonts.place(*text, m_run);
            if (!m_run.glyphs.empty())
                canvas.text(m_run);
        } else if (const auto* line = std::get_if<Drawing::Line>(&item)) {
            canvas.line(line->from, line->to, std::max(line->width, thinnest), line->dotted, line->dashed);
        } else if (const auto* box = std::get_if<Drawing::Box>(&item)) {
            if (box->penWidth > 0)
                canvas.outline(box->rect, std::max(box->penWidth, thinnest));
        } else if (const auto* code = std::get_if<Drawing::Barcode>(&item)) {
            if (m_fonts.placeBarcode(*code, m_barcode)) {
                canvas.bars(m_barcode.bars);
                for (const PdfFonts::Run& run : m_barcode.texts)
                    canvas.text(run);
            }
        }
    }
}
