#pragma once

#include "BookList.h"

#include <QString>
#include <optional>

// The incremental search of the books panel: one call per change of the typed value.
namespace BookSearch {

struct Outcome
{
    enum class Kind {
        Nothing, // no value typed, or no match: the current book stays
        NoField, // nothing chosen: show `message` and clear the value
        Moved,   // `row` is the new current book
    };
    Kind kind = Kind::Nothing;
    int row = -1;
    QString message;
};

// Number and Title locate in the list's present order. Author and Publisher put the list into
// that order (re-reading it only when the order changes) and locate from the top; when nothing
// matches, the top of that order becomes current, as a fresh re-open leaves it. No field
// (nothing chosen) gets the message that asks for one.
Outcome find(BookList& list, std::optional<BookList::Field> field, const QString& value);

} // namespace BookSearch
