#pragma once

#include "ReportRun.h"
#include "TypedInput.h"

#include <QDateTime>
#include <QStringList>

class Database;
class RowModel;

// The reading reports of the current period: the loan history (ODNCVERLN, returned loans) per
// class, branch and student, the whole school, by reading count, the most-read books; and the
// open loans (ODNCVERLNGEC) lent longer ago than the day count, as a list and as notices to the
// class teachers, for the chosen class (and branch) or the whole school, with the days late
// (GECIKME: whole days past the overdue limit). Also the lists behind the
// reports panel's pickers and its student grid, and the day count kept in the settings row.
// Every call reads with bound values; engine failures throw DbError.
class CurrentReports
{
public:
    // The rows of ReportLinks::current(), in its order.
    enum class Link {
        ClassList,         // snflist
        ClassDetail,       // snfayrlist
        BranchList,        // subelist
        BranchDetail,      // subeayrlist
        SelectedStudent,   // ogrlist
        AllStudents,       // tumogrlist
        AllStudentsDetail, // tumograyrlist
        ByReadingCount,    // tumogrsaylist
        MostRead,          // encokokunan
        Overdue,           // iadedilmeyen
        Notices,           // gecikmebildirim
    };

    // The panel's texts at the moment of the click.
    struct Choice
    {
        QString classText;
        QString branchText;
        QString selectedStudent;
        QString dayCount;
    };

    // The overdue limit is counted back from the program's Clock.
    explicit CurrentReports(Database& db);

    // Runs the link's row of ReportLinks::current(): its checks in order, the first that fails
    // giving its message; otherwise its rows, or its empty-result message when it has one.
    ReportRun run(Link link, const Choice& choice);

    // Picker lists: every class, every branch (ascending), and the branches of one class (none
    // when the class text is not a class).
    QStringList classes();
    QStringList branches();
    QStringList branchesOf(const QString& classText);
    // Fills the student grid (NUMARA, AD, SOYAD): the class by number, or the class and branch
    // by branch and number when the branch text is not empty. A class text that is not a class
    // leaves the grid empty.
    void openStudents(RowModel& grid, const QString& classText, const QString& branchText);

    // The day count stored in the settings row, as text.
    QString storedDayCount();
    // Saves a typed day count when it is a whole number from 0 to 3650; otherwise refuses with
    // the message and writes nothing. Returns the message (empty when saved).
    QString saveDayCount(const QString& typed);

private:
    Database& m_db;
};
