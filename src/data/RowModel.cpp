#include "RowModel.h"

#include "Database.h"

RowModel::RowModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowModel::setQuery(Database& db, const QString& sql, const QVariantList& values)
{
    Statement statement = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));

    QStringList columns;
    for (int c = 0; c < statement.columnCount(); ++c)
        columns << statement.columnName(c);
    std::vector<QVariant> cells;
    while (statement.step()) {
        for (int c = 0; c < columns.size(); ++c)
            cells.push_back(statement.value(c));
    }

    beginResetModel();
    m_db = &db;
    m_sql = sql;
    m_values = values;
    m_readAt.reset();
    m_columns = std::move(columns);
    m_cells = std::move(cells);
    endResetModel();
}

void RowModel::setQueryIfChanged(Database& db, const QString& sql, const QVariantList& values)
{
    // Stamped before reading: a write that lands during the read makes the next stamp differ.
    const Database::WriteStamp now = db.writeStamp();
    if (m_readAt && *m_readAt == now && m_db == &db && m_sql == sql && m_values == values)
        return;
    setQuery(db, sql, values);
    m_readAt = now;
}

void RowModel::reopen()
{
    if (m_db)
        setQuery(*m_db, m_sql, m_values);
}

void RowModel::clear()
{
    beginResetModel();
    m_db = nullptr;
    m_readAt.reset();
    m_sql.clear();
    m_values.clear();
    m_cells.clear();
    endResetModel();
}

int RowModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_columns.isEmpty())
        return 0;
    return int(m_cells.size() / size_t(m_columns.size()));
}

int RowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString& name = m_columns.at(section);
    return m_captions.value(name, name);
}

void RowModel::setCaption(const QString& column, const QString& caption)
{
    m_captions.insert(column, caption);
}

int RowModel::columnIndex(const QString& name) const
{
    return int(m_columns.indexOf(name));
}

QVariant RowModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return {};
    return m_cells[size_t(row) * size_t(m_columns.size()) + size_t(column)];
}

QVariant RowModel::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

QString RowModel::text(int row, const QString& column) const
{
    return value(row, column).toString();
}

int RowModel::locate(int column, const std::function<bool(const QVariant&)>& match, int from) const
{
    const int rows = rowCount();
    for (int row = std::max(from, 0); row < rows; ++row) {
        if (match(value(row, column)))
            return row;
    }
    return -1;
}
