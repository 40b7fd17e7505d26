#include "ReportPainter.h"

#include "Barcodes.h"
#include "TurkishText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <deque>

using namespace Qt::StringLiterals;

namespace ReportPainter {

QString fontFamily()
{
    return u"Liberation Sans"_s;
}

namespace {
constexpr double mmPerPoint = 25.4 / 72;

// Fonts sized for the device: the point size is scaled so that a 10 pt text is 3.53 mm tall
// at the painter's scale, whatever dpi the device reports.
class Fonts
{
public:
    Fonts(QPaintDevice* device, double pixelsPerMm)
        : m_device(device), m_factor(pixelsPerMm * 25.4 / (device ? device->logicalDpiY() : 96))
    {}

    const QFont& font(const Drawing::Font& style)
    {
        for (const auto& entry : m_fonts) {
            if (entry.first == style)
                return entry.second;
        }
        QFont font(fontFamily());
        font.setPointSizeF(style.pointSize * m_factor);
        font.setBold(style.bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        m_fonts.push_back({style, font});
        m_metrics.emplace_back(font, m_device);
        return m_fonts.back().second;
    }

    const QFontMetricsF& metrics(const Drawing::Font& style)
    {
        font(style);
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].first == style)
                return m_metrics[i];
        }
        return m_metrics.front();
    }

    // The advance of a one-line text from cached advances of its characters: shaping each
    // cell just to measure it costs as much as drawing it. Kerning is left out, which moves a
    // centred text by a fraction of a point at most.
    double width(const Drawing::Font& style, const QString& text)
    {
        const QFontMetricsF& measure = metrics(style);
        auto& advances = m_advances[&measure];
        double total = 0;
        for (const QChar c : text) {
            if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing)
                return measure.horizontalAdvance(text);
            auto found = advances.constFind(c.unicode());
            if (found == advances.constEnd())
                found = advances.insert(c.unicode(), measure.horizontalAdvance(c));
            total += *found;
        }
        return total;
    }

private:
    QHash<const QFontMetricsF*, QHash<char16_t, double>> m_advances;
    QPaintDevice* m_device;
    double m_factor;
    // Deques: references handed out stay valid as fonts are added.
    std::deque<std::pair<Drawing::Font, QFont>> m_fonts;
    std::deque<QFontMetricsF> m_metrics;
};

void paintBarcode(QPainter& painter, const Drawing::Barcode& code, double scale, Fonts& fonts)
{
    const bool ean = code.symbology == Drawing::Symbology::Ean13;
    const auto symbol = Barcodes::symbol(code.symbology, code.digits);
    if (!symbol || symbol->width <= 0)
        return;
    const QRectF place(code.rect.x() * scale, code.rect.y() * scale, code.rect.width() * scale,
                       code.rect.height() * scale);
    const QFont& font = fonts.font(Drawing::Font{9, false});
    const QFontMetricsF& metrics = fonts.metrics(Drawing::Font{9, false});
    // The digits take the foot of the place; the bars fill the rest. EAN-13 guard bars reach
    // down between the digit groups; Code 128 bars all stop above the text.
    const double digitsHeight = metrics.ascent() + metrics.descent() * 0.5;
    const double xScale = place.width() / symbol->width;
    const double yScale = (place.height() - digitsHeight * (ean ? 0.55 : 1.05)) / symbol->barHeight;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& bar : symbol->bars) {
        painter.drawRect(QRectF(place.x() + bar.x() * xScale, place.y() + bar.y() * yScale,
                                bar.width() * xScale, bar.height() * yScale));
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double baseline = place.bottom() - metrics.descent() * 0.5;
    // A group of six EAN digits stands between guard bars 42 modules apart; 9 pt digits are a
    // little wider than that at this module size, so they are narrowed to 40 modules. A Code 128
    // text is narrowed to the symbol's width.
    const double room = ean ? 80 * xScale : place.width();
    for (const auto& digits : symbol->digits) {
        const double width = metrics.horizontalAdvance(digits.text);
        const double anchor = place.x() + digits.anchor.x() * xScale;
        const double narrow = digits.text.size() > 1 && width > room ? room / width : 1.0;
        const double x = digits.rightAligned ? anchor - width : anchor - width * narrow / 2;
        painter.save();
        painter.translate(x, baseline);
        painter.scale(narrow, 1.0);
        painter.drawText(QPointF(0, 0), digits.text);
        painter.restore();
    }
}
} // namespace

void paint(QPainter& painter, const Drawing::Page& page, double scale, const QString& highlight)
{
    Fonts fonts(painter.device(), scale);
    const QString foldedHighlight = TurkishText::fold(highlight);
    const QFont* currentFont = nullptr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Fills first: a shaded row drawn after the rule above it would cover half of that rule.
    for (const Drawing::Item& item : page.items) {
        const auto* box = std::get_if<Drawing::Box>(&item);
        if (box && box->fill.isValid()) {
            painter.fillRect(QRectF(box->rect.x() * scale, box->rect.y() * scale, box->rect.width() * scale,
                                    box->rect.height() * scale),
                             box->fill);
        }
    }
    for (const Drawing::Item& item : page.items) {
        if (const auto* text = std::get_if<Drawing::Text>(&item)) {
            const QFont& font = fonts.font(text->font);
            if (&font != currentFont) {
                painter.setFont(font);
                currentFont = &font;
            }
            const QRectF box(text->box.x() * scale, text->box.y() * scale, text->box.width() * scale,
                             text->box.height() * scale);
            if (!foldedHighlight.isEmpty() && TurkishText::fold(text->text).contains(foldedHighlight))
                painter.fillRect(box, QColor(255, 230, 0));
            painter.setPen(Qt::black);
            // Placed by hand rather than through drawText(rect, flags): the rectangle form runs
            // a full text layout for every cell, which dominates long exports.
            const QFontMetricsF& metrics = fonts.metrics(text->font);
            QString shown = text->text;
            double width = fonts.width(text->font, shown);
            if (width > box.width()) {
                shown = metrics.elidedText(shown, Qt::ElideRight, box.width());
                width = metrics.horizontalAdvance(shown);
            }
            double x = box.left();
            if (text->align & Qt::AlignHCenter)
                x += (box.width() - width) / 2;
            else if (text->align & Qt::AlignRight)
                x += box.width() - width;
            const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
            painter.drawText(QPointF(x, baseline), shown);
        } else if (const auto* line = std::get_if<Drawing::Line>(&item)) {
            QPen pen(Qt::black, std::max(line->width * scale, 1.0),
                     line->dotted   ? Qt::DotLine
                     : line->dashed ? Qt::DashLine
                                    : Qt::SolidLine,
                     Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(line->from * scale, line->to * scale);
        } else if (const auto* box = std::get_if<Drawing::Box>(&item)) {
            const QRectF rect(box->rect.x() * scale, box->rect.y() * scale, box->rect.width() * scale,
                              box->rect.height() * scale);
            if (box->penWidth > 0) {
                painter.setPen(QPen(Qt::black, std::max(box->penWidth * scale, 1.0), Qt::SolidLine,
                                    Qt::SquareCap, Qt::MiterJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
        } else if (const auto* code = std::get_if<Drawing::Barcode>(&item)) {
            paintBarcode(painter, *code, scale, fonts);
            currentFont = nullptr;
        }
    }
    painter.restore();
}

} // namespace ReportPainter
