#pragma once

#include "Book.h"

#include <QString>
#include <optional>

class Database;

// Adding, updating and deleting books. Each call is one operation in one transaction and
// returns either done or a refusal carrying the Turkish message to show; engine failures
// throw DbError and leave the table as it was.
class Books
{
public:
    enum class Refusal {
        None,
        MissingField,   // an empty number, title or count
        NotWholeNumber, // a count that is not a whole number
        Duplicate,      // the number and title pair is taken
        NotFound,       // the book to change is no longer there
    };

    struct Result
    {
        Refusal refusal = Refusal::None;
        QString message;

        bool done() const { return refusal == Refusal::None; }
        static Result ok() { return {}; }
        static Result refused(Refusal why, const QString& text) { return {why, text}; }
    };

    explicit Books(Database& db);

    // A new book with every copy on the shelf. Checked in this order: number, title, count
    // present; count a whole number; the number and title pair not taken by any book.
    Result add(const BookEntry& typed);
    // Rewrites all six fields of the book `original`; the two counts are taken as typed.
    // Refused when another book already has the typed number and title. Loan rows keep the
    // number and title they were written with.
    Result update(const BookKey& original, const BookEntry& typed);
    // Deletes every row with this number and title, whether or not copies are out on loan.
    Result remove(const BookKey& key);

    // A typed count: blanks trimmed, leading zeros allowed, digits only (a leading minus when
    // `allowNegative`), within the range of a 32-bit count. nullopt for anything else.
    static std::optional<qint64> parseCount(const QString& text, bool allowNegative = false);
    // Leading and trailing blanks and control characters removed.
    static QString trimmed(const QString& text);
    // Leading blanks and control characters removed, as the fields do while typing.
    static QString withoutLeadingBlanks(const QString& text);

private:
    Result checkEntry(const BookEntry& typed, bool withShelfCount) const;
    bool pairTaken(const QString& number, const QString& title) const;

    Database& m_db;
};
