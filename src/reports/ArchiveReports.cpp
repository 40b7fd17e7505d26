#include "ArchiveReports.h"

#include "Branches.h"
#include "Database.h"
#include "RowModel.h"
#include "SafetyCopies.h"
#include "Transaction.h"
#include "TurkishText.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

namespace {

const QString readingCounts = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM, count(KTPAD) AS Sayi "
                              u"FROM YEDEKYIL "_s;
const QString readingGroups = u"GROUP BY OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM "_s;
const QString archiveRows =
    u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, DONEM FROM YEDEKYIL "_s;
const QString gridRows = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM FROM YEDEKYIL "_s;

} // namespace

ArchiveReports::ArchiveReports(Database& db) : m_db(db) {}

ReportRun ArchiveReports::run(Link link, const Choice& choice)
{
    const QString& period = choice.period;
    switch (link) {
    case Link::ClassList:
    case Link::ClassDetail:
    case Link::BranchList:
    case Link::BranchDetail: {
        if (period.isEmpty())
            return ReportRun::stop(choosePeriodMessage());
        if (choice.classText.isEmpty())
            return ReportRun::stop(u"Lütfen Sınıfı Seçiniz"_s);
        const bool byBranch = link == Link::BranchList || link == Link::BranchDetail;
        if (byBranch && choice.branchText.isEmpty())
            return ReportRun::stop(u"Lütfen Şubeyi Seçiniz"_s);
        const auto grade = ReportQueries::readClass(choice.classText);
        if (!grade.value)
            return ReportRun::stop(grade.message);
        const QVariantList values =
            byBranch ? QVariantList{period, *grade.value, Branches::stored(choice.branchText)}
                     : QVariantList{period, *grade.value};
        const QString where = byBranch ? u"WHERE DONEM = ? AND OGRSNF = ? AND OGRSB = ? "_s
                                       : u"WHERE DONEM = ? AND OGRSNF = ? "_s;
        const bool detail = link == Link::ClassDetail || link == Link::BranchDetail;
        const QString sql =
            detail ? archiveRows + where + u"ORDER BY OGRSB COLLATE turkish, OGRNMR, rowid"_s
                   : readingCounts + where + readingGroups + u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s;
        static const QString layouts[] = {u"Arsivsinifliste"_s, u"Arsivayrntsnflst"_s, u"Arsivsubeliste"_s,
                                          u"Arsivayrntsb"_s};
        return ReportRun::show(layouts[int(link)], ReportQueries::rows(m_db, sql, values));
    }
    case Link::SelectedStudent: {
        // The period is not required: an empty one matches no row and prints an empty list.
        const auto number = ReportQueries::readSelectedStudent(choice.selectedStudent);
        if (!number.value)
            return ReportRun::stop(number.message);
        return ReportRun::show(
            u"Arsivogr"_s,
            ReportQueries::rows(
                m_db,
                archiveRows +
                    u"WHERE DONEM = ? AND OGRNMR = ? ORDER BY OGRSB COLLATE turkish, OGRNMR, rowid"_s,
                {period, *number.value}));
    }
    case Link::AllStudents:
    case Link::AllStudentsDetail:
    case Link::ByReadingCount:
    case Link::MostRead:
        break;
    }

    if (period.isEmpty())
        return ReportRun::stop(choosePeriodMessage());
    switch (link) {
    case Link::AllStudents:
        return ReportRun::show(u"Arsivtumogr"_s,
                               ReportQueries::rows(m_db,
                                                   readingCounts + u"WHERE DONEM = ? "_s + readingGroups +
                                                       u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s,
                                                   {period}));
    case Link::AllStudentsDetail:
        return ReportRun::show(
            u"Arsivtumograyrnt"_s,
            ReportQueries::rows(
                m_db,
                archiveRows + u"WHERE DONEM = ? ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR, rowid"_s,
                {period}));
    case Link::ByReadingCount:
        return ReportRun::show(
            u"Arsivokumasay"_s,
            ReportQueries::rows(m_db,
                                readingCounts + u"WHERE DONEM = ? "_s + readingGroups +
                                    u"ORDER BY Sayi DESC, OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s,
                                {period}));
    default:
        return ReportRun::show(
            u"Arsivencokokunan"_s,
            ReportQueries::ranked(
                ReportQueries::rows(m_db,
                                    u"SELECT KTPNMR, KTPAD, DONEM, count(*) AS Sayi FROM YEDEKYIL "
                                    u"WHERE DONEM = ? GROUP BY KTPNMR, KTPAD "
                                    u"ORDER BY Sayi DESC, KTPNMR, KTPAD COLLATE turkish LIMIT ?"_s,
                                    {period, ReportQueries::mostReadCount}),
                u"Sayi"_s));
    }
}

QStringList ArchiveReports::periods()
{
    // The newest first, for labels such as "2025-2026"; letters in the Turkish alphabet.
    QStringList periods = ReportQueries::distinctIndexed(m_db, u"YEDEKYIL"_s, u"DONEM"_s, true);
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
    return u"Lütfen Dönemi Seçiniz"_s;
}

QString ArchiveReports::unknownPeriodMessage()
{
    return u"Bu adla arşivlenmiş bir dönem yok; hiçbir kayıt silinmedi."_s;
}

bool ArchiveReports::hasPeriod(const QString& label)
{
    return m_db.scalar(u"SELECT 1 FROM YEDEKYIL WHERE DONEM = ? LIMIT 1"_s, {label}).isValid();
}

Outcome<> ArchiveReports::checkPeriod(const QString& label)
{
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
    if (SafetyCopies::write(m_db, databaseKey, folder, u"Dönem Silme"_s, progress).isEmpty())
        return Outcome<>::cancelled(deletionCancelledMessage());
    Transaction transaction(m_db);
    m_db.run(u"DELETE FROM YEDEKYIL WHERE DONEM = ?"_s, {label});
    transaction.commit();
    return Outcome<>::done(u"Seçilen dönem silindi"_s);
}
