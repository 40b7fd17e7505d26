#pragma once

#include <QStringList>

class BookList;

// The incremental search of the books panel: one call per change of the typed value.
namespace BookSearch {

// The chooser's items, in their order.
QStringList fieldNames();

struct Outcome
{
    enum class Kind {
        Nothing, // no value typed, an unknown chooser text, or no match: the current book stays
        NoField, // nothing chosen: show `message` and clear the value
        Moved,   // `row` is the new current book
    };
    Kind kind = Kind::Nothing;
    int row = -1;
    QString message;
};

// "Numara" and "Kitap Adı" locate in the list's present order. "Yazarı" and "Yayınevi" put the
// list into that order (re-reading it only when the order changes) and locate from the top;
// when nothing matches, the top of that order becomes current, as a fresh re-open leaves it.
Outcome find(BookList& list, const QString& fieldName, const QString& value);

} // namespace BookSearch
