#pragma once

#include "Database.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

// The rows of one query, read whole, behind a grid or a browse view. Re-reading means running
// the query again (reopen); a failed query throws DbError and leaves the rows as they were.
class RowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowModel(QObject* parent = nullptr);

    // Texts in the Turkish alphabet are ordered by the statement itself (COLLATE turkish).
    void setQuery(Database& db, const QString& sql, const QVariantList& values = {});
    // As setQuery, but keeps the rows when they are this same query's and nothing has been
    // written to the database since they were read (Database::writeStamp).
    void setQueryIfChanged(Database& db, const QString& sql, const QVariantList& values = {});
    void reopen();
    void clear(); // no query, no rows
    QString query() const { return m_sql; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Captions shown in a grid's header, by column name; other columns show their name.
    void setCaption(const QString& column, const QString& caption);

    int columnIndex(const QString& name) const; // -1 when the query has no such column
    QStringList columnNames() const { return m_columns; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    QString text(int row, const QString& column) const;

    // The first row at or after `from` whose value in `column` satisfies `match`; -1 if none.
    int locate(int column, const std::function<bool(const QVariant&)>& match, int from = 0) const;

private:
    Database* m_db = nullptr;
    QString m_sql;
    QVariantList m_values;
    std::optional<Database::WriteStamp> m_readAt; // set by setQueryIfChanged only
    QStringList m_columns;
    QHash<QString, QString> m_captions;
    std::vector<QVariant> m_cells; // row-major, rowCount × columnCount
};
