#pragma once

#include "Outcome.h"
#include "ReportRows.h"

#include <QString>

class BookList;
class Database;

// Labels for the library's own books: their numbers with the titles, as the book label sheet
// prints them (columns `Barkod` and `KTPADI`).
namespace BookLabels {

enum class Field { None, From, To };

// As many labels as a code run at most.
inline constexpr int maxLabels = 10'000;

// The books of the list as it holds them now (the books panel's search result), one label per
// copy owned, by number (numbers compared as numbers) then title. No list reads as an empty one.
Outcome<Field> fromList(const BookList* list, ReportRows& rows);
// The books whose number is a whole number from `from` to `to`, both typed, by number then title,
// one label per copy owned.
// Throws DbError.
Outcome<Field> fromRange(Database& db, const QString& from, const QString& to, ReportRows& rows);

} // namespace BookLabels
