#pragma once

#include "DatabaseCopy.h"
#include "Outcome.h"
#include "ReportRun.h"

#include <QStringList>

class Database;
class DataFolder;
class RowModel;

// The reading reports of closed periods, from the archive YEDEKYIL: per class, branch and
// student, the whole period, by reading count and the most-read books; the lists behind the
// archive panel's pickers and grid; and the deletion of a whole period. Every text is bound
// and compared with equality: a period label is matched exactly as it stands. Engine failures
// throw DbError.
class ArchiveReports
{
public:
    enum class Link {
        ClassList,         // Arsivsinifliste
        ClassDetail,       // Arsivayrntsnflst
        BranchList,        // Arsivsubeliste
        BranchDetail,      // Arsivayrntsb
        SelectedStudent,   // Arsivogr
        AllStudents,       // Arsivtumogr
        AllStudentsDetail, // Arsivtumograyrnt
        ByReadingCount,    // Arsivokumasay
        MostRead,          // Arsivencokokunan
    };

    // The panel's texts at the moment of the click.
    struct Choice
    {
        QString period;
        QString classText;
        QString branchText;
        QString selectedStudent;
    };

    explicit ArchiveReports(Database& db);

    // Runs the link's checks in order; the first that fails gives its message. No archive link
    // looks for an empty result: an empty result is shown as an empty report.
    ReportRun run(Link link, const Choice& choice);

    // Picker lists: the period labels (newest label first), every class and every branch of
    // the archive, whatever the period.
    QStringList periods();
    QStringList classes();
    QStringList branches();

    // Fills the student grid (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM) by the texts as they
    // are: an empty period empties it; a period alone lists the period by class, branch and
    // number; with a class, that class by class and number; with a branch too, that branch.
    // A class text that is not a class gives no row.
    void openStudents(RowModel& grid, const Choice& choice);

    // What a link or the charts say when no period is chosen.
    static QString choosePeriodMessage();
    // What a deletion of a label that names no period says.
    static QString unknownPeriodMessage();
    // Whether any archive row carries exactly this label.
    bool hasPeriod(const QString& label);
    // Done when `label` names an archived period; otherwise refused with what is wrong (none
    // chosen, or none of that name). Throws DbError.
    Outcome<> checkPeriod(const QString& label);
    // Deletes every archive row whose label equals `label`, in one transaction, after writing a
    // safety copy of the library ("Dönem Silme") into the data folder, reported through
    // `progress`. A label that matches no row deletes nothing and says so; a cancelled copy
    // deletes nothing. Throws DbError (nothing deleted) when the copy or the deletion fails.
    Outcome<> deletePeriod(const QString& label, const QString& databaseKey, const DataFolder& folder,
                           const DatabaseCopy::Progress& progress = {});
    static QString deletionCancelledMessage();

private:
    Database& m_db;
};
