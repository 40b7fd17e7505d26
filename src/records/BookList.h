#pragma once

#include "Book.h"
#include "Database.h"

#include <QAbstractTableModel>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

// The book list behind the books panel: the rows of the book table in one of its orders.
// Each text column is kept as one block of UTF-8 with the rows' start offsets rather than one
// string per cell: re-reading 100,000 books then costs little more than the query itself.
// The rows are kept in the standard order between openings for as long as nothing has been
// written to the library (Database::writeStamp); the other orders are permutations of them,
// sorted once per read, so opening the list again or changing its order reads nothing. Searching
// keeps the case-folded copy of a searched column until the next read, so a keystroke scans
// prepared text instead of folding 100,000 texts again. When the only writes since were a few
// rows of the book table changed through this connection (a book added, corrected, deleted,
// lent or returned), those rows are read again by rowid and moved to their places in the kept
// rows, orders and folded columns instead of the whole table being read.
// A failed read throws DbError and leaves the rows as they were.
class BookList : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Order {
        Standard,    // by number (as text), then title, in the Turkish alphabet, case ignored
        OneNumber,   // only the books with one number, by title (Turkish alphabet, case ignored)
        ByAuthor,    // by author in the Turkish alphabet, case ignored; then number, title
        ByPublisher, // likewise by publisher
    };
    enum class Field { Number, Title, Author, Publisher };

    explicit BookList(Database& db, QObject* parent = nullptr);

    // Each opening reads the table again only when something was written since the last read.
    void openStandard();
    void openWithNumber(const QString& number);
    void openByAuthor();
    void openByPublisher();
    // Brings the list up to date in its present order.
    void refresh();
    Order order() const { return m_order; }
    // How many times the whole table was read: what tells the in-place update from a read.
    int fullReads() const { return m_fullReads; }

    int count() const { return int(m_rows.size()); }
    // The book in `row`; an empty book outside the list.
    Book book(int row) const;
    // The row of the book with this number and title in the present order; -1 if absent.
    int rowOf(const BookKey& key) const;
    // The first row, in the present order, whose field begins with `prefix` ignoring case
    // under Turkish rules; -1 when none does.
    int locate(Field field, const QString& prefix) const;

    // The model, columns in the table's order (columnNames()).
    static QStringList columnNames()
    {
        return {QStringLiteral("NUMARASI"), QStringLiteral("KTPADI"), QStringLiteral("ADET"),
                QStringLiteral("YAYINEV"),  QStringLiteral("YAZAR"),  QStringLiteral("RAFADET")};
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void open(Order order, const QString& number = {});
    // Reads the whole table in the standard order, unless nothing was written since the last read.
    void readIfChanged();
    // A row of the table as read again by rowid.
    struct FreshRow
    {
        std::array<QByteArray, 4> texts; // indexed by Field
        qint64 copies = 0;
        qint64 onShelf = 0;
        bool numberIsNull = false;
        qint64 rowid = 0;
    };
    // What places a row in the standard order.
    struct StandardKey
    {
        QString number; // the sort key; empty when the numbers are compared as bytes
        QString title;
        bool numberIsNull = false;
        QByteArrayView numberBytes;
        QByteArrayView titleBytes;
        qint64 rowid = 0;
    };
    // Applies the rows this connection changed since the kept read when the engine's counts
    // vouch that the update hook saw every change; false (nothing changed) when it cannot.
    bool updateInPlace(const Database::WriteStamp& now);
    StandardKey standardKey(int kept) const;
    StandardKey standardKey(const FreshRow& row) const;
    bool before(const StandardKey& a, const StandardKey& b) const;
    // The first kept row that does not stand before `key`.
    int standardPlace(const StandardKey& key) const;
    void removeKept(int kept);
    void insertKept(int kept, const FreshRow& row);
    // The present order's rows, as indexes into the rows kept in the standard order.
    std::vector<int> view(Order order, const QString& number) const;
    // The rows ordered by one field in the Turkish alphabet, case ignored, and then standard.
    std::vector<int> sortedBy(Field field) const;
    // One text column as read: the rows' UTF-8 bytes end to end, row r spanning start[r] to
    // start[r + 1]. Texts are decoded only when a row is shown or the column searched.
    struct TextColumn
    {
        QByteArray utf8;
        std::vector<qsizetype> start;
        QString at(int row) const;
        QByteArrayView bytes(int row) const;
    };
    // A searched column, decoded and folded; offsets count UTF-16 units.
    struct FoldedColumn
    {
        QString text;
        std::vector<qsizetype> start;
    };
    const FoldedColumn& folded(Field field) const;
    // The rows by number, then title, both in the Turkish alphabet with case ignored.
    static std::vector<int> standardOrder(const std::array<TextColumn, 4>& texts);
    static void permute(std::array<TextColumn, 4>& texts, std::vector<qint64>& copies,
                        std::vector<qint64>& onShelf, std::vector<qint64>& rowids,
                        std::vector<bool>& numberIsNull, const std::vector<int>& order);

    Database& m_db;
    Order m_order = Order::Standard;
    QString m_number; // of Order::OneNumber
    std::optional<Database::WriteStamp> m_readAt;
    quint64 m_readMark = 0; // Database::changeMark() with m_readAt
    int m_fullReads = 0;
    // The rows as read, in the standard order.
    std::array<TextColumn, 4> m_texts; // indexed by Field
    std::vector<qint64> m_copies;
    std::vector<qint64> m_onShelf;
    std::vector<qint64> m_rowids;
    std::vector<bool> m_numberIsNull;
    // Kept rows whose number holds a letter: while there is none, numbers sort as bytes.
    qsizetype m_letteredNumbers = 0;
    // The present order: row -> kept row.
    std::vector<int> m_rows;
    // Indexed by Field, over the kept rows; dropped at each read.
    mutable std::array<std::optional<FoldedColumn>, 4> m_folded;
    mutable std::array<std::optional<std::vector<int>>, 4> m_sortedBy;
};
