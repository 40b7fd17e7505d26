#pragma once

#include "DisplayList.h"

#include <QList>
#include <QStringList>

struct ReportLayout;

// The texts of a report's parts (Report::walk) as the table exports lay them out.
namespace ReportFlow {

struct Piece
{
    QString text;
    Drawing::Font font;
    Qt::Alignment align = Qt::AlignLeft;
    double left = 0; // where the text's box starts on the page, in mm
};

// Texts that stand side by side on the page, left to right.
using Line = QList<Piece>;

// The texts of a part, line by line from the top; a label's symbol gives the digits it prints.
QList<Line> lines(const Drawing::Page& items);

// The texts of a heading or a row in the layout's columns, one a column (empty where the column
// prints nothing). A label sheet's label goes in its one column.
QStringList cells(const ReportLayout& layout, const Drawing::Page& items);

// Where the layout's columns sit: widths in mm and whether their cells are centred.
struct Column
{
    double width;
    bool centred;
    bool captionCentred;
};
QList<Column> columns(const ReportLayout& layout);
// The column that holds the point `x` mm across the page (the last one right of them all).
qsizetype columnAt(const ReportLayout& layout, double x);

} // namespace ReportFlow
