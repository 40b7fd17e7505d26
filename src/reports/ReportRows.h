#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

class Statement;
class RowModel;

// The rows a report prints, detached from any database: column names and the values of each
// row in result order (INTEGER as qint64, TEXT as QString, NULL as an invalid QVariant).
struct ReportRows
{
    QStringList columns;
    QList<QVariantList> rows;

    // -1 when there is no such column; names compare case-blind as SQL does.
    int columnIndex(const QString& name) const;

    // Steps the statement to its end and keeps every row. Throws DbError as Statement does.
    static ReportRows fromStatement(Statement& statement);
    // Copies the rows a list model holds at this moment, in its order.
    static ReportRows fromModel(const RowModel& model);
    // The same for any table model, under the given column names (one per model column, left
    // to right).
    static ReportRows fromModel(const QAbstractItemModel& model, const QStringList& columns);
};
