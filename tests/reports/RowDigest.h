#pragma once

#include "ReportRows.h"

#include <QStringList>

// Report rows in short, for comparing with a line of a test table: the named columns of each
// row joined by ":", rows joined by blanks.
inline QString rowDigest(const ReportRows& rows, const QStringList& columns)
{
    QStringList lines;
    for (const QVariantList& row : rows.rows) {
        QStringList cells;
        for (const QString& column : columns)
            cells << row.value(rows.columnIndex(column)).toString();
        lines << cells.join(u':');
    }
    return lines.join(u' ');
}
