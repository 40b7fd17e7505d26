#include "BookSearch.h"

#include "BookList.h"

using namespace Qt::StringLiterals;

namespace BookSearch {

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

Outcome find(BookList& list, std::optional<BookList::Field> field, const QString& value)
{
    if (value.isEmpty())
        return {};
    if (!field)
        return {Outcome::Kind::NoField, -1, u"Lütfen arama alanını seçiniz"_s};
    switch (*field) {
    case BookList::Field::Number:
    case BookList::Field::Title:
        return movedTo(list.locate(*field, value));
    case BookList::Field::Author:
        return inOrder(list, BookList::Order::ByAuthor, *field, value);
    case BookList::Field::Publisher:
        return inOrder(list, BookList::Order::ByPublisher, *field, value);
    }
    return {};
}

} // namespace BookSearch
