#include "ReportRows.h"

#include "RowModel.h"
#include "Statement.h"

#include <QAbstractItemModel>
#include <algorithm>

int ReportRows::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ReportRows ReportRows::fromStatement(Statement& statement)
{
    ReportRows result;
    const int count = statement.columnCount();
    for (int c = 0; c < count; ++c)
        result.columns << statement.columnName(c);
    while (statement.step()) {
        QVariantList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << statement.value(c);
        result.rows << std::move(row);
    }
    return result;
}

ReportRows ReportRows::fromModel(const RowModel& model)
{
    ReportRows result;
    result.columns = model.columnNames();
    const int count = int(result.columns.size());
    const int rowCount = model.rowCount();
    result.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row << model.value(r, c);
        result.rows << std::move(row);
    }
    return result;
}

ReportRows ReportRows::fromModel(const QAbstractItemModel& model, const QStringList& columns)
{
    ReportRows result;
    result.columns = columns;
    const int rowCount = model.rowCount();
    const int columnCount = std::min(int(columns.size()), model.columnCount());
    result.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row << model.data(model.index(r, c));
        result.rows << std::move(row);
    }
    return result;
}
