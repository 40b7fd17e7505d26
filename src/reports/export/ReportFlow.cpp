#include "ReportFlow.h"

#include "ReportLayout.h"

#include <algorithm>
#include <map>

namespace ReportFlow {

namespace {
// A text or a symbol's digits, with where it sits.
struct Placed
{
    QRectF box;
    Piece piece;
};

QList<Placed> texts(const Drawing::Page& items)
{
    QList<Placed> result;
    for (const Drawing::Item& item : items.items) {
        if (const auto* text = std::get_if<Drawing::Text>(&item)) {
            if (!text->text.isEmpty())
                result.append(
                    {text->box,
                     {text->text, text->font, text->align & Qt::AlignHorizontal_Mask, text->box.left()}});
        } else if (const auto* code = std::get_if<Drawing::Barcode>(&item)) {
            result.append(
                {code->rect, {code->digits, Drawing::Font{9, false}, Qt::AlignHCenter, code->rect.left()}});
        }
    }
    return result;
}
} // namespace

QList<Line> lines(const Drawing::Page& items)
{
    // Texts whose boxes share a middle (to a tenth of a millimetre) share a line.
    std::map<int, QList<Placed>> byLine;
    for (Placed& placed : texts(items))
        byLine[qRound(placed.box.center().y() * 10)].append(std::move(placed));
    QList<Line> result;
    for (auto& [middle, placed] : byLine) {
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed& a, const Placed& b) { return a.box.left() < b.box.left(); });
        Line line;
        for (Placed& p : placed)
            line.append(std::move(p.piece));
        result.append(std::move(line));
    }
    return result;
}

QStringList cells(const ReportLayout& layout, const Drawing::Page& items)
{
    QStringList result(layout.columns.size());
    if (result.isEmpty())
        return result;
    for (const Placed& placed : texts(items)) {
        qsizetype column = 0;
        if (!layout.labelSheet)
            column = columnAt(layout, placed.box.center().x());
        QString& cell = result[column];
        cell = cell.isEmpty() ? placed.piece.text : cell + u' ' + placed.piece.text;
    }
    return result;
}

qsizetype columnAt(const ReportLayout& layout, double x)
{
    double right = layout.leftMargin;
    qsizetype column = 0;
    for (; column < layout.columns.size() - 1; ++column) {
        right += layout.columns.at(column).width;
        if (x < right)
            break;
    }
    return column;
}

QList<Column> columns(const ReportLayout& layout)
{
    QList<Column> result;
    for (const ReportColumn& column : layout.columns)
        result.append({column.width, column.centred, column.captionCentred});
    return result;
}

} // namespace ReportFlow
