#pragma once

#include "Outcome.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;
class RowModel;

// One open loan as the lookups list it.
struct OpenLoan
{
    qint64 id = 0; // ODUNCNO: what tells two loans of the same moment apart
    QString studentNumber;
    QString firstName;
    QString surname;
    QString classText;
    QString branch;
    QString bookNumber;
    QString bookTitle;
    QString loanMoment;

    QString studentName() const; // "AD SOYAD"
    QString studentLine() const; // name, class and branch, as shown for a single match
};

struct ReturnRequest
{
    QDate date;                   // invalid when the date field is empty
    bool lookupFoundLoan = false; // the last lookup found at least one open loan
    bool bookNumberTyped = false;
    bool studentNumberTyped = false;
    std::optional<qint64> loanId; // the chosen loan: the only match, or the picked one
};

// Where the librarian is sent after a refusal. A refusal at the student number starts the
// lookup over: both lookup fields are emptied.
enum class ReturningField { None, StudentNumber, PickList };
// Done: the return is written and message() confirms it. Refused: nothing written.
using ReturnOutcome = Outcome<ReturningField>;

// Taking a lent book back: the loan lookups that run on every keystroke and the save.
class Returning
{
public:
    explicit Returning(Database& db);

    // Fill `result` with the open loans of that book number / student number, oldest first.
    // Columns: OGRNMR OGRAD OGRSYD OGRSNF OGRSB KTPNMR KTPAD ALTRH ODUNCNO ALISGUNU (the day lent,
    // dd.MM.yyyy). A text that is not a
    // student number (read by the register's own rule), or an empty field, finds nothing.
    // Throw DbError.
    void findLoansByBook(RowModel& result, const QString& bookNumber);
    void findLoansByStudent(RowModel& result, const QString& typedStudentNumber);
    static OpenLoan loanAt(const RowModel& result, int row);
    // What a lookup that found no open loan says when the librarian moves on from its field;
    // empty when nothing but blanks was typed.
    static QString noLoanOfBook(const QString& typed);
    static QString noLoanOfStudent(const QString& typed);

    // Runs the save checks in order, then copies the chosen loan into the history with the
    // return moment, raises the shelf count of the book with the loan's number and title, and
    // removes exactly that open loan, all in one transaction. Throws DbError; nothing is
    // written then.
    ReturnOutcome giveBack(const ReturnRequest& request);

private:
    Database& m_db;
};
