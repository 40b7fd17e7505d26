#pragma once

#include "DataFolder.h"
#include "Outcome.h"
#include "ReportLayout.h"
#include "ReportRows.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Database;

// Closing a school period: the loan history goes into the archive under the period label, the
// students of the last grade leave, every other student moves up one class. Open loans stay
// open (the books are still out); those of staying students move up with them.
//
// close() is one transaction: archive, emptying, promotion and the removal of the leavers
// together or not at all. Engine failures throw DbError and change nothing.
namespace PeriodClose {

// The operation the safety copy written before a close is named after.
inline const QString operationName = QStringLiteral("Dönem Kapatma");

// Who leaves the school at the close.
struct LeavingRule
{
    // nullopt: the students of the highest class before the close. A grade: the students of
    // that grade and of any grade above it, and nobody else (a last grade with no students
    // means nobody leaves).
    std::optional<qint64> lastGrade;
};

struct ClassCount
{
    qint64 grade = 0;
    qint64 students = 0;
};

// What a close with this label and rule would do, read before the librarian decides.
struct Preview
{
    qint64 loansToArchive = 0;
    qint64 archivedUnderLabel = 0;      // rows the archive already holds under the label
    std::optional<qint64> highestGrade; // before the close; nullopt when no student has a class
    std::vector<ClassCount> movingUp;   // per class before the close
    std::vector<ClassCount> leaving;    // per class before the close
    // The open loans that stay, those of leaving students first (column DURUM marks them).
    ReportRows openLoans;
    qint64 leavingOpenLoans = 0;

    qint64 leavingStudents() const;
};

// The label as it is stored, by the rule of every single-line field: control characters and
// bidirectional marks removed, the blanks around it dropped; a label of blanks is empty. Two
// labels that look the same are then the same period in the pickers.
QString normalisedLabel(const QString& typed);
// Empty when the normalised label fits the archive's field; otherwise the Turkish refusal.
QString labelProblem(const QString& typed);

// The school's last grade as kept in the settings; nullopt when never set.
std::optional<qint64> savedLastGrade(Database& db);
LeavingRule savedRule(Database& db);

Preview preview(Database& db, const QString& label, const LeavingRule& rule);
// The rows the archive already holds under the label.
qint64 archivedUnder(Database& db, const QString& label);
// Empty when a close may take the label; otherwise the Turkish refusal of a label too long
// (labelProblem) or one the archive already holds (alreadyArchivedMessage). Throws DbError.
QString labelRefusal(Database& db, const QString& typed);

// The moment of the newest close, kept in the settings by close() itself (in its transaction, so
// it travels with the library to another PC and cannot name a close that was rolled back);
// nullopt when this library was never closed since it is kept.
std::optional<QDateTime> lastClose(Database& db);
// The newest close: lastClose(), or for a library last closed before that moment was kept in it,
// the newest safety copy its close left in `dataFolder`. nullopt when neither tells one.
std::optional<QDateTime> previousClose(Database& db, const DataFolder& dataFolder);
// A close this near to the previous one is most likely a second close by mistake.
inline constexpr qint64 recentCloseDays = 180;
// When `previous` lies within recentCloseDays of Clock::now(): the second question, naming its
// date and the students who would leave with the rule. nullopt otherwise.
std::optional<QString> recentCloseQuestion(Database& db, const LeavingRule& rule,
                                           const std::optional<QDateTime>& previous);
// The refusal of a label the archive already holds: closing it again would promote everybody a
// second time.
QString alreadyArchivedMessage(const QString& label);

// Closes the period. A label the archive already holds is refused. An empty label (after normalising) is
// cancelled and a too long one refused: nothing changes. A rule with a last grade is kept in the settings
// together with the close.
Outcome<> close(Database& db, const QString& label, const LeavingRule& rule);

QString question();
QString labelPrompt();
QString closingMessage();

// The printable list of the open loans that stay across the close.
ReportLayout openLoansLayout();

} // namespace PeriodClose
