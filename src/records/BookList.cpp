#include "BookList.h"

#include "TurkishText.h"

using namespace Qt::StringLiterals;

namespace {
// Columns in the table's order: NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET.
enum Column { NumberColumn = 0, TitleColumn, CopiesColumn, PublisherColumn, AuthorColumn, ShelfColumn };

int columnOf(BookList::Field field)
{
    switch (field) {
    case BookList::Field::Number:
        return NumberColumn;
    case BookList::Field::Title:
        return TitleColumn;
    case BookList::Field::Author:
        return AuthorColumn;
    case BookList::Field::Publisher:
        return PublisherColumn;
    }
    return NumberColumn;
}

const QString selectBooks = u"SELECT NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET FROM KTAPLAR "_s;
} // namespace

BookList::BookList(Database& db, QObject* parent) : RowModel(parent), m_db(db)
{
    // Any re-read makes the folded texts stale.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        for (auto& texts : m_folded)
            texts.reset();
    });
}

void BookList::open(Order order, const QString& sql, const QVariantList& values)
{
    setQuery(m_db, sql, values);
    m_order = order;
}

void BookList::openStandard()
{
    open(Order::Standard, selectBooks + u"ORDER BY NUMARASI, KTPADI"_s);
}

void BookList::openWithNumber(const QString& number)
{
    open(Order::OneNumber, selectBooks + u"WHERE NUMARASI = ? ORDER BY KTPADI"_s, {number});
}

// Ties are broken by number and title so that stepping through the list is repeatable.
void BookList::openByAuthor()
{
    open(Order::ByAuthor, selectBooks + u"ORDER BY YAZAR, NUMARASI, KTPADI"_s);
}

void BookList::openByPublisher()
{
    open(Order::ByPublisher, selectBooks + u"ORDER BY YAYINEV, NUMARASI, KTPADI"_s);
}

void BookList::reread()
{
    reopen();
}

Book BookList::book(int row) const
{
    return {value(row, NumberColumn).toString(),   value(row, TitleColumn).toString(),
            value(row, CopiesColumn).toLongLong(), value(row, PublisherColumn).toString(),
            value(row, AuthorColumn).toString(),   value(row, ShelfColumn).toLongLong()};
}

int BookList::rowOf(const BookKey& key) const
{
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        if (value(row, NumberColumn).toString() == key.number &&
            value(row, TitleColumn).toString() == key.title)
            return row;
    }
    return -1;
}

const std::vector<QString>& BookList::folded(Field field) const
{
    auto& texts = m_folded[size_t(field)];
    if (!texts) {
        const int column = columnOf(field);
        const int rows = rowCount();
        std::vector<QString> made;
        made.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            made.push_back(TurkishText::fold(value(row, column).toString()));
        texts = std::move(made);
    }
    return *texts;
}

int BookList::locate(Field field, const QString& prefix) const
{
    const QString wanted = TurkishText::fold(prefix);
    const std::vector<QString>& texts = folded(field);
    for (size_t row = 0; row < texts.size(); ++row) {
        if (texts[row].startsWith(wanted))
            return int(row);
    }
    return -1;
}
