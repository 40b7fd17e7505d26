#pragma once

#include "Book.h"
#include "RowModel.h"

#include <array>
#include <optional>
#include <vector>

class Database;

// The book list behind the books panel: the rows of the book table in one of its orders,
// re-read by re-opening. Searching keeps the case-folded texts of a column of the current
// rows, so a keystroke scans prepared texts instead of folding 100,000 of them again.
class BookList : public RowModel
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

    int count() const { return rowCount(); }
    Book book(int row) const;
    // The row of the book with this number and title in the present order; -1 if absent.
    int rowOf(const BookKey& key) const;
    // The first row, in the present order, whose field begins with `prefix` ignoring case
    // under Turkish rules; -1 when none does.
    int locate(Field field, const QString& prefix) const;

private:
    void open(Order order, const QString& sql, const QVariantList& values = {});
    const std::vector<QString>& folded(Field field) const;

    Database& m_db;
    Order m_order = Order::Standard;
    mutable std::array<std::optional<std::vector<QString>>, 4> m_folded;
};
