#pragma once

#include "ReportRun.h"

#include <QFlags>
#include <QList>
#include <QString>

class Database;

// The report links of the two report panels as data: what each link is called, the layout it
// fills, the choices it needs, its statement and what it says when it finds nothing. The
// panels draw their links from these tables, the logic runs them, the headless jobs name them
// by layout, and the tests read them.
namespace ReportLinks {

// A choice of the panel a link reads.
enum class Pick : quint8 {
    Period = 1,    // the archive period label, bound as it stands
    Class = 2,     // the class text, read as a class (0 to 99)
    Branch = 4,    // the branch text, in its stored form
    Student = 8,   // the selected student's number
    DayCount = 16, // the day count, 0 to 3650, bound as the overdue limit it gives
};
Q_DECLARE_FLAGS(Picks, Pick)

// What a statement's `?` stand for, in order.
enum class Value : quint8 {
    Period,
    Class,  // NULL when no class is chosen
    Branch, // NULL when no branch is chosen
    Student,
    OverdueLimit,  // the moment before which a loan is late (Moment::lateLimit)
    SchoolTitle,   // the title kept in the settings, on one line
    MostReadCount, // ReportQueries::mostReadCount
};

struct Link
{
    QString layout;       // the layout's name, and the report's name in `okuvan --report`
    QString caption;      // the link's text in its panel
    QString objectName;   // the link widget's object name, without "LinkLabel"
    Picks required;       // checked in the order period, class, branch, class number, student, days
    Picks optional;       // read when given (a branch only with its class)
    QString sql;          // the statement; every value is bound
    QList<Value> values;  // what its `?` stand for, in order
    QString rankBy;       // when set: the rank column SIRA over this count column, highest first
    QString emptyMessage; // when set: an empty result stops the link with it
    // When set, the empty-result message when no class is chosen.
    QString emptyWholeSchoolMessage;

    Picks reads() const { return required | optional; }
};

// The reports panel's links, in the order of CurrentReports::Link.
const QList<Link>& current();
// The archive panel's links, in the order of ArchiveReports::Link.
const QList<Link>& archive();
// The link of a layout in either table; nullptr when none fills it.
const Link* find(const QString& layout);

// The panel's texts at the moment of the click.
struct Choice
{
    QString period;
    QString classText;
    QString branchText;
    QString selectedStudent;
    QString dayCount;
};

// Runs the link's checks in order; the first that fails gives its message. Otherwise the rows,
// or the empty-result message of a link that has one. Throws DbError.
ReportRun run(Database& db, const Link& link, const Choice& choice);

// The messages the checks give.
QString chooseClassMessage();
QString chooseBranchMessage();
QString choosePeriodMessage();

} // namespace ReportLinks

Q_DECLARE_OPERATORS_FOR_FLAGS(ReportLinks::Picks)
