#pragma once

#include "Book.h"
#include "Outcome.h"

#include <QString>
#include <QVariantList>
#include <variant>

class Database;

// Adding, updating and deleting books. Each call is one operation in one transaction and
// returns an Outcome: done with the confirmation to show (none for an update), or refused with
// the Turkish message and the field to put the cursor in. Engine failures throw DbError and
// leave the tables as they were.
class Books
{
public:
    // The fields of the forms; NumberAndTitle when a book with the typed pair already exists.
    enum class Field { None, Number, Title, Author, Publisher, Copies, OnShelf, NumberAndTitle };
    using Result = Outcome<Field>;

    explicit Books(Database& db);

    // A new book with every copy on the shelf. Checked in this order: number, title, count
    // present; count a whole number from 0 to 999,999; number, title, author and publisher
    // within their lengths; the number and title pair not taken by any book.
    Result add(const BookEntry& typed);
    // Rewrites all six fields of the book `original`; the two counts are taken as typed (the
    // shelf count may be below zero). Refused when another book already has the typed number
    // and title. A new number or title is carried into the book's open loans and loan history
    // in the same transaction, so that taking a lent copy back still finds the book.
    Result update(const BookKey& original, const BookEntry& typed);
    // Deletes every row with this number and title, whether or not copies are out on loan.
    Result remove(const BookKey& key);

    // The entry as it is stored: every text one line (control characters removed, blanks at
    // both ends trimmed).
    static BookEntry cleaned(const BookEntry& typed);

private:
    // The stored values of the entry's fields (EntryRules' order), or the form's refusal.
    using Checked = std::variant<QVariantList, Result>;
    static Checked checkEntry(const BookEntry& typed, bool withShelfCount);
    bool pairTaken(const QString& number, const QString& title) const;

    Database& m_db;
};
