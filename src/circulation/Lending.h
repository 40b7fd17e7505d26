#pragma once

#include "Outcome.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Database;
class RowModel;

// A book is its number and its title together: a number alone may be shared by several books.
struct BookChoice
{
    QString number;
    QString title;
};

// A student as the lending lookup finds them.
struct Student
{
    qint64 number = 0;
    QString firstName;
    QString surname;
    QString classText; // SINIF as text, empty when not recorded
    QString branch;

    QString displayName() const;    // "AD SOYAD"
    QString classAndBranch() const; // "SINIF/SUBE"
    QString line() const;           // the student line under the fields: name and class
};

struct LoanRequest
{
    QDate date;                     // invalid when the date field is empty
    std::optional<BookChoice> book; // the chosen book, if any
    bool awaitingPick = false;      // the pick-list is open and no row has been picked
    QString studentNumber;          // as typed
    QString bookNumberTyped;        // the book number field as typed, when the book was sought by number
};

// Where the librarian is sent after a refusal. A refusal at the student number also empties it.
enum class LendingField { None, BookNumber, StudentNumber, PickList };
// Done: the loan is written and message() confirms it. Refused: nothing written. Cancelled: the
// librarian answered No to the second-book question; nothing written, nothing to show.
using LoanOutcome = Outcome<LendingField>;

// Lending a book: the lookups that run on every keystroke and the save.
class Lending
{
public:
    using Confirm = std::function<bool(const QString& question)>;

    explicit Lending(Database& db);

    // Fills `result` with the books (NUMARASI, KTPADI) whose number is exactly `number`, by
    // title in the Turkish alphabet; an empty number finds nothing. Throws DbError.
    void findBooksByNumber(RowModel& result, const QString& number);
    // The books whose whole title equals `title` ignoring case by Turkish rules, by number (and
    // title) in the Turkish alphabet.
    void findBooksByTitle(RowModel& result, const QString& title);
    static BookChoice bookAt(const RowModel& result, int row);

    // The student with that number; none when the text is not a student number (read by the
    // register's own rule) or nobody has it.
    std::optional<Student> findStudent(const QString& typedNumber);

    // Runs the save checks in order, asks before lending a book with no copy on the shelf and
    // before a second book, then writes the open loan and the lower shelf count in one
    // transaction. A refusal or a No changes nothing. Throws DbError, in which case nothing is
    // written either.
    LoanOutcome lend(const LoanRequest& request, const Confirm& confirm);

    // What a book number that found no book says; empty when nothing but blanks was typed.
    static QString unknownBookNumber(const QString& typed);

private:
    std::optional<QString> noCopyOnShelfQuestion(const BookChoice& book);

    std::optional<Student> studentWithNumber(qint64 number);

    Database& m_db;
};
