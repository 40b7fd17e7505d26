/*
 * Serves the archive panel from the YEDEKYIL table. Report links go through ReportLinks with the
 * panel's texts, and the picker lists are distinct column values sorted by Turkish text rules. The
 * student grid is filled by one of three grouped queries, picked by which texts are present. A
 * period deletion checks the label, then writes a safety copy, then deletes inside a transaction.
 * Only the Database reference is shared between calls.
 */
#include "ArchiveReports.h"

#include "Branches.h"
#include "Database.h"
#include "ReportLinks.h"
#include "RowModel.h"
#include "SafetyCopies.h"
#include "Transaction.h"
#include "TurkishText.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

namespace {

// Ends with a space so that WHERE can be appended directly. The six columns are the grid's column
// order.
const QString gridRows = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM FROM YEDEKYIL "_s;

} // namespace

ArchiveReports::ArchiveReports(Database& db) : m_db(db) {}

ReportRun ArchiveReports::run(Link link, const Choice& choice)
{
    // The four choice texts go in order, and the fifth slot is left default-constructed.
    return ReportLinks::run(m_db, ReportLinks::archive().at(int(link)),
                            {choice.period, choice.classText, choice.branchText, choice.selectedStudent, {}});
}

QStringList ArchiveReports::periods()
{
    // The newest first, for labels such as "2025-2026"; letters in the Turkish alphabet.
    QStringList periods = ReportQueries::distinctIndexed(m_db, u"YEDEKYIL"_s, u"DONEM"_s, true);
    // Swapping the arguments turns the alphabet order into a descending one, so "2025-2026" comes
    // before "2024-2025".
    std::stable_sort(periods.begin(), periods.end(),
                     [](const QString& a, const QString& b) { return TurkishText::lessInAlphabet(b, a); });
    return periods;
}

QStringList ArchiveReports::classes()
{
    return ReportQueries::distinctIndexed(m_db, u"YEDEKYIL"_s, u"OGRSNF"_s);
}

QStringList ArchiveReports::branches()
{
    QStringList branches = ReportQueries::distinctIndexed(m_db, u"YEDEKYIL"_s, u"OGRSB"_s);
    // Branches go in plain ascending Turkish alphabet order.
    std::stable_sort(branches.begin(), branches.end(), TurkishText::lessInAlphabet);
    return branches;
}

void ArchiveReports::openStudents(RowModel& grid, const Choice& choice)
{
    if (choice.period.isEmpty()) {
        grid.clear();
        return;
    }
    if (choice.classText.isEmpty()) {
        // Grouping by every selected column collapses repeated archive rows of the same student in
        // a period into one grid row.
        grid.setQuery(m_db,
                      gridRows + u"WHERE DONEM = ? "_s +
                          u"GROUP BY OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM "
                          u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s,
                      {choice.period});
        return;
    }
    const auto grade = TypedInput::readWholeNumber(choice.classText, TypedInput::classRule);
    const qint64 value = grade.value.value_or(-1); // no class: no row
    if (choice.branchText.isEmpty())
        grid.setQuery(m_db,
                      gridRows +
                          u"WHERE DONEM = ? AND OGRSNF = ? GROUP BY OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, "
                          u"DONEM ORDER BY OGRSNF, OGRNMR"_s,
                      {choice.period, value});
    else
        grid.setQuery(m_db,
                      gridRows +
                          u"WHERE DONEM = ? AND OGRSNF = ? AND OGRSB = ? GROUP BY OGRNMR, OGRAD, OGRSYD, "
                          u"OGRSNF, OGRSB, DONEM ORDER BY OGRSNF, OGRNMR"_s,
                      {choice.period, value, Branches::stored(choice.branchText)});
}

QString ArchiveReports::choosePeriodMessage()
{
    return ReportLinks::choosePeriodMessage();
}

QString ArchiveReports::unknownPeriodMessage()
{
    return u"Bu adla arşivlenmiş bir dönem yok; hiçbir kayıt silinmedi."_s;
}

bool ArchiveReports::hasPeriod(const QString& label)
{
    // No matching row leaves the scalar invalid, and LIMIT 1 stops at the first match.
    return m_db.scalar(u"SELECT 1 FROM YEDEKYIL WHERE DONEM = ? LIMIT 1"_s, {label}).isValid();
}

Outcome<> ArchiveReports::checkPeriod(const QString& label)
{
    // The empty check comes first, so an empty label asks for a choice instead of reporting an
    // unknown period.
    if (label.isEmpty())
        return Outcome<>::refused(choosePeriodMessage());
    if (!hasPeriod(label))
        return Outcome<>::refused(unknownPeriodMessage());
    return Outcome<>::done();
}

QString ArchiveReports::deletionCancelledMessage()
{
    return u"Dönem silme iptal edildi"_s;
}

Outcome<> ArchiveReports::deletePeriod(const QString& label, const QString& databaseKey,
                                       const DataFolder& folder, const DatabaseCopy::Progress& progress)
{
    if (!hasPeriod(label))
        return Outcome<>::refused(unknownPeriodMessage());
    // The copy is written before anything is deleted. An empty result from the copy counts as a
    // cancel and deletes nothing.
    if (SafetyCopies::write(m_db, databaseKey, folder, u"Dönem Silme"_s, progress).isEmpty())
        return Outcome<>::cancelled(deletionCancelledMessage());
    // commit is reached only when the DELETE has succeeded.
    Transaction transaction(m_db);
    m_db.run(u"DELETE FROM YEDEKYIL WHERE DONEM = ?"_s, {label});
    transaction.commit();
    return Outcome<>::done(u"Seçilen dönem silindi"_s);
}
