#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <variant>

// What a report page shows, in millimetres from the page's top-left corner. The engine makes
// it, the painter draws it, tests compare its text form.
namespace Drawing {

// Every report text is Liberation Sans (metric stand-in for Arial), black.
struct Font
{
    double pointSize = 10;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

// One line of text inside a box; too long a text is cut with an ellipsis when painted.
struct Text
{
    QRectF box;
    QString text;
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct Line
{
    QPointF from;
    QPointF to;
    double width = 0.2;
    bool dotted = false;
    bool dashed = false; // cut lines between notices
};

// A rectangle: an outline when penWidth > 0, filled when fill is valid.
struct Box
{
    QRectF rect;
    double penWidth = 0;
    QColor fill;
};

enum class Symbology { Ean13, Code128 };

// A barcode symbol drawn from zint's vector output to fill `rect`, with its text under the
// bars: an EAN-13 of 13 valid digits, or a Code 128 of a text zint accepts.
struct Barcode
{
    QRectF rect;
    QString digits; // the encoded text: digits for EAN-13, any Latin-1 text for Code 128
    Symbology symbology = Symbology::Ean13;
};

using Item = std::variant<Text, Line, Box, Barcode>;

struct Page
{
    QList<Item> items;
};

// A readable, stable text form of a page (one item per line), for golden files and diffs.
QString toText(const Page& page);

} // namespace Drawing
