#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// One book a student holds now.
struct HeldLoan
{
    QString bookNumber;
    QString title;
    QString lent;                   // ALTRH as stored
    std::optional<qint64> daysLate; // set when late: whole days past the limit, 0 on its first day
};

// What the card and the lending desk show of a student: the books held now, oldest first, and
// the books read (returned) this period and in every archived period.
struct StudentLoansSummary
{
    QList<HeldLoan> held;
    qint64 readThisPeriod = 0;
    qint64 readInArchive = 0;
};

// The loans of one student, read by the student number through the tables' student indexes.
class StudentLoans
{
public:
    explicit StudentLoans(Database& db);

    // Late is what the overdue list means: lent before the limit of the settings' day count,
    // counted from Clock::now(). An unknown number has nothing. Throws DbError.
    StudentLoansSummary of(qint64 student);

    // The settings' day count, or the default when it is missing or not a day count.
    qint64 dayCount();

    // Whole days a loan lent at the stored moment `lent` is past Moment::lateLimit; nullopt when it is
    // not late (or the text is not a moment).
    static std::optional<qint64> daysLate(const QString& lent, const QDateTime& now, qint64 days);

    // The statements of(), each with the student number as its one parameter (to check their plans).
    static QStringList statements();

private:
    Database& m_db;
};
