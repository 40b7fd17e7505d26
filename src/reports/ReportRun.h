#pragma once

#include "ReportRows.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// What a report link of the report panels leads to: either the layout to show with its rows,
// or the Turkish message that stops the link (a check that failed, or an empty result where the
// link looks for one). Nothing is shown or written by the logic itself.
struct ReportRun
{
    QString message; // empty when the report is to be shown
    QString layout;  // the layout's name, as ReportLayouts::find knows it
    ReportRows rows;

    bool ready() const { return message.isEmpty(); }

    static ReportRun stop(QString message) { return {std::move(message), {}, {}}; }
    static ReportRun show(QString layout, ReportRows rows)
    {
        return {{}, std::move(layout), std::move(rows)};
    }
};

namespace ReportQueries {

// A number a link reads from the panel's texts, or the message that stops the link.
struct ReadNumber
{
    std::optional<qint64> value;
    QString message;
};
// The class text as a class (0 to 99).
ReadNumber readClass(const QString& text);
// The selected student: "Lütfen Öğrenciyi Seçiniz" when there is none.
ReadNumber readSelectedStudent(const QString& text);

// How many books the most-read lists hold.
inline constexpr int mostReadCount = 100;

// Runs a query with the values bound in order and keeps every row. Throws DbError.
ReportRows rows(Database& db, const QString& sql, const QVariantList& values = {});
// The first column of every row, as texts (NULL rows skipped). Throws DbError.
QStringList firstColumn(Database& db, const QString& sql, const QVariantList& values = {});
// The distinct values of an indexed column in ascending (or descending) order, one index seek
// per value instead of a scan of the whole table. NULL is skipped. Throws DbError.
QStringList distinctIndexed(Database& db, const QString& table, const QString& column,
                            bool descending = false);

// Puts the rank column SIRA in front of rows ordered by `countColumn`, highest first: equal
// counts share a rank and the next count takes its place in the row order (1, 2, 2, 4).
ReportRows ranked(ReportRows rows, const QString& countColumn);

} // namespace ReportQueries
