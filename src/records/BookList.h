#pragma once

#include "Book.h"

#include <QAbstractTableModel>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

class Database;

// The book list behind the books panel: the rows of the book table in one of its orders,
// re-read by re-opening. Each text column is kept as one string with the rows' start offsets
// rather than one string per cell: re-reading 100,000 books then costs little more than the
// query itself. Searching keeps the case-folded copy of a searched column until the next
// re-read, so a keystroke scans prepared text instead of folding 100,000 texts again.
// A failed read throws DbError and leaves the rows as they were.
class BookList : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Order {
        Standard,  // by number (as text), then title
        OneNumber, // only the books with one number, by title
        ByAuthor,
        ByPublisher,
    };
    enum class Field { Number, Title, Author, Publisher };

    explicit BookList(Database& db, QObject* parent = nullptr);

    void openStandard();
    void openWithNumber(const QString& number);
    void openByAuthor();
    void openByPublisher();
    // Re-reads the list with its present statement.
    void reread();
    Order order() const { return m_order; }

    int count() const { return int(m_copies.size()); }
    // The book in `row`; an empty book outside the list.
    Book book(int row) const;
    // The row of the book with this number and title in the present order; -1 if absent.
    int rowOf(const BookKey& key) const;
    // The first row, in the present order, whose field begins with `prefix` ignoring case
    // under Turkish rules; -1 when none does.
    int locate(Field field, const QString& prefix) const;

    // The model, columns in the table's order (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET).
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void open(Order order, const QString& sql, const QVariantList& values = {});
    // One text column: the rows' texts end to end; row r spans start[r] to start[r + 1].
    struct TextColumn
    {
        QString text;
        std::vector<qsizetype> start;
        QStringView at(int row) const
        {
            return QStringView(text).mid(start[size_t(row)], start[size_t(row) + 1] - start[size_t(row)]);
        }
    };
    const TextColumn& folded(Field field) const;

    Database& m_db;
    Order m_order = Order::Standard;
    QString m_sql;
    QVariantList m_values;
    std::array<TextColumn, 4> m_texts; // indexed by Field
    std::vector<qint64> m_copies;
    std::vector<qint64> m_onShelf;
    mutable std::array<std::optional<TextColumn>, 4> m_folded;
};
