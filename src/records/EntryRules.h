#pragma once

#include "TypedInput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What each field of a book or a student accepts and what the librarian reads when it does not:
// one table per record, read by the records panels (which show the first problem and put the
// cursor in its field) and by the spreadsheet import (which lists every problem of every row).
namespace EntryRules {

enum class Record { Book, Student };

struct FieldRule
{
    QString caption;      // the panels' label ("Numarası", "Kitap Adı"): what the import's preview shows
    QString noun;         // subject of the messages ("Kitap sayısı")
    QString emptyMessage; // what a form says when the field is left empty
    bool required = true;
    int length = 0;                  // texts: the stored bound; 0 for numbers
    TypedInput::NumberRule number{}; // numbers
    QString notNumber;   // numbers: the message for a text that is not one; TypedInput's when empty
    bool branch = false; // stored in Turkish upper case
};

// Books in the add form's order: Numarası, Kitap Adı, Yazarı, Yayınevi, Sayısı, then the update
// form's Rafta Bulunan Kitap Sayısı. Students in the form's order: Numarası, Sınıfı, Şube, Adı, Soyadı.
namespace BookField {
enum : int { Number, Title, Author, Publisher, Copies, OnShelf, Count };
}
namespace StudentField {
enum : int { Number, Grade, Branch, Name, Surname, Count };
}

const QList<FieldRule>& fields(Record record);

struct Problem
{
    enum class Kind { Empty, NotNumber, OutOfRange, TooLong };
    int field = 0;
    Kind kind = Kind::Empty;
    QString message;
};

struct Checked
{
    QVariantList values;     // one per field given, as it will be stored (null where refused)
    QList<Problem> problems; // every empty field in the fields' order, then every other problem
};

// Checks the first `typed.size()` fields of the record (a book without its shelf count is the add
// form and the import). Texts become one line; a branch goes in upper case; numbers are read by
// TypedInput. An empty optional text is stored as an empty text.
Checked check(Record record, const QStringList& typed);

// The stored form of one text field (one line; a branch in upper case).
QString storedText(Record record, int field, const QString& typed);

} // namespace EntryRules
