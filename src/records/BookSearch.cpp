#include "BookSearch.h"

#include "BookList.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace BookSearch {

QStringList fieldNames()
{
    return {u"Numara"_s, u"Kitap Adı"_s, u"Yazarı"_s, u"Yayınevi"_s};
}

namespace {
Outcome movedTo(int row)
{
    return row < 0 ? Outcome{} : Outcome{Outcome::Kind::Moved, row, {}};
}

Outcome inOrder(BookList& list, BookList::Order order, BookList::Field field, const QString& value)
{
    if (list.order() != order) {
        if (order == BookList::Order::ByAuthor)
            list.openByAuthor();
        else
            list.openByPublisher();
    }
    const int row = list.locate(field, value);
    return movedTo(row >= 0 ? row : (list.count() > 0 ? 0 : -1));
}
} // namespace

Outcome find(BookList& list, const QString& fieldName, const QString& value)
{
    if (value.isEmpty())
        return {};
    if (fieldName.isEmpty())
        return {Outcome::Kind::NoField, -1, u"Lütfen arama alanını seçiniz"_s};
    if (fieldName == u"Numara"_s)
        return movedTo(list.locate(BookList::Field::Number, value));
    if (fieldName == u"Kitap Adı"_s)
        return movedTo(list.locate(BookList::Field::Title, value));
    if (fieldName == u"Yazarı"_s)
        return inOrder(list, BookList::Order::ByAuthor, BookList::Field::Author, value);
    if (fieldName == u"Yayınevi"_s)
        return inOrder(list, BookList::Order::ByPublisher, BookList::Field::Publisher, value);
    return {};
}

} // namespace BookSearch
