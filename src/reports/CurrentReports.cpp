#include "CurrentReports.h"

#include "Branches.h"
#include "Clock.h"
#include "Database.h"
#include "RowModel.h"
#include "Settings.h"

using namespace Qt::StringLiterals;

namespace {

const QString readingCounts = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, count(KTPAD) AS Sayi "
                              u"FROM ODNCVERLN "_s;
const QString readingGroups = u"GROUP BY OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB "_s;
const QString historyRows = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH "
                            u"FROM ODNCVERLN "_s;

QString chooseClass()
{
    return u"Lütfen Sınıfı Seçiniz"_s;
}

QString chooseBranch()
{
    return u"Lütfen Şubeyi Seçiniz"_s;
}

QString noReaderInClass()
{
    return u"Sınıfta kitap okuyup iade eden öğrenci yoktur"_s;
}

ReportRun orEmptyMessage(const QString& layout, ReportRows rows, const QString& emptyMessage)
{
    if (rows.rows.isEmpty())
        return ReportRun::stop(emptyMessage);
    return ReportRun::show(layout, std::move(rows));
}

} // namespace

CurrentReports::CurrentReports(Database& db) : m_db(db) {}

ReportRun CurrentReports::run(Link link, const Choice& choice)
{
    switch (link) {
    case Link::ClassList:
    case Link::ClassDetail:
    case Link::BranchList:
    case Link::BranchDetail: {
        if (choice.classText.isEmpty())
            return ReportRun::stop(chooseClass());
        const bool byBranch = link == Link::BranchList || link == Link::BranchDetail;
        if (byBranch && choice.branchText.isEmpty())
            return ReportRun::stop(chooseBranch());
        const auto read = ReportQueries::readClass(choice.classText);
        if (!read.value)
            return ReportRun::stop(read.message);
        const auto& grade = read.value;
        switch (link) {
        case Link::ClassList:
            return orEmptyMessage(u"snflist"_s,
                                  ReportQueries::rows(m_db,
                                                      readingCounts + u"WHERE OGRSNF = ? "_s + readingGroups +
                                                          u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s,
                                                      {*grade}),
                                  noReaderInClass());
        case Link::ClassDetail:
            return orEmptyMessage(
                u"snfayrlist"_s,
                ReportQueries::rows(
                    m_db,
                    historyRows +
                        u"WHERE OGRSNF = ? ORDER BY OGRSB COLLATE turkish, OGRNMR, ALTRH, GECMISNO"_s,
                    {*grade}),
                noReaderInClass());
        case Link::BranchList:
            return orEmptyMessage(u"subelist"_s,
                                  ReportQueries::rows(m_db,
                                                      readingCounts + u"WHERE OGRSNF = ? AND OGRSB = ? "_s +
                                                          readingGroups +
                                                          u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s,
                                                      {*grade, Branches::stored(choice.branchText)}),
                                  noReaderInClass());
        default:
            return orEmptyMessage(u"subeayrlist"_s,
                                  ReportQueries::rows(m_db,
                                                      historyRows + u"WHERE OGRSNF = ? AND OGRSB = ? "
                                                                    u"ORDER BY OGRNMR, ALTRH, GECMISNO"_s,
                                                      {*grade, Branches::stored(choice.branchText)}),
                                  noReaderInClass());
        }
    }
    case Link::SelectedStudent: {
        const auto number = ReportQueries::readSelectedStudent(choice.selectedStudent);
        if (!number.value)
            return ReportRun::stop(number.message);
        // In the order the books were lent, so the list reads as the student's year.
        return orEmptyMessage(
            u"ogrlist"_s,
            ReportQueries::rows(m_db, historyRows + u"WHERE OGRNMR = ? ORDER BY ALTRH, GECMISNO"_s,
                                {*number.value}),
            u"Öğrencinin okuyup iade ettiği kitap yoktur"_s);
    }
    case Link::AllStudents:
        return ReportRun::show(
            u"tumogrlist"_s,
            ReportQueries::rows(m_db, readingCounts + readingGroups +
                                          u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s));
    case Link::AllStudentsDetail:
        return ReportRun::show(
            u"tumograyrlist"_s,
            ReportQueries::rows(
                m_db, historyRows + u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR, ALTRH, GECMISNO"_s));
    case Link::ByReadingCount:
        return ReportRun::show(
            u"tumogrsaylist"_s,
            ReportQueries::rows(m_db, readingCounts + readingGroups +
                                          u"ORDER BY Sayi DESC, OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s));
    case Link::Overdue:
        return overdue(choice, false);
    case Link::Notices:
        return overdue(choice, true);
    case Link::MostRead:
        return ReportRun::show(
            u"encokokunan"_s,
            ReportQueries::ranked(
                ReportQueries::rows(
                    m_db,
                    u"SELECT KTPNMR, KTPAD, count(*) AS Sayi FROM ODNCVERLN "
                    u"GROUP BY KTPNMR, KTPAD ORDER BY Sayi DESC, KTPNMR, KTPAD COLLATE turkish "
                    u"LIMIT ?"_s,
                    {ReportQueries::mostReadCount}),
                u"Sayi"_s));
    }
    return ReportRun::stop({});
}

ReportRun CurrentReports::overdue(const Choice& choice, bool notices)
{
    const auto days = TypedInput::readWholeNumber(choice.dayCount, TypedInput::dayCountRule);
    if (!days)
        return ReportRun::stop(days.message(u"Gün sayısı"_s));
    const QString limit = overdueLimit(Clock::now(), *days.value);
    QVariantList values;
    QString sql = u"SELECT "_s;
    if (notices) {
        // The title may hold line breaks; a notice prints it on one line.
        const auto settings = Settings::read(m_db);
        values << (settings ? settings->title.simplified() : QString());
        sql += u"? AS OKUL, "_s;
    }
    // Whole days past the limit; both moments are local wall-clock texts, as the limit counts.
    sql += u"OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, "
           u"CAST(julianday(?) - julianday(ALTRH) AS INTEGER) AS GECIKME "
           u"FROM ODNCVERLNGEC WHERE ALTRH < ? "_s;
    values << limit << limit;
    const bool byClass = !choice.classText.isEmpty();
    if (!byClass && !choice.branchText.isEmpty())
        return ReportRun::stop(chooseClass());
    if (byClass) {
        const auto grade = ReportQueries::readClass(choice.classText);
        if (!grade.value)
            return ReportRun::stop(grade.message);
        sql += u"AND OGRSNF = ? "_s;
        values << *grade.value;
        if (!choice.branchText.isEmpty()) {
            sql += u"AND OGRSB = ? "_s;
            values << Branches::stored(choice.branchText);
        }
    }
    sql += u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR, ALTRH, ODUNCNO"_s;
    ReportRows rows = ReportQueries::rows(m_db, sql, values);
    if (!notices)
        return ReportRun::show(u"iadedilmeyen"_s, std::move(rows));
    return orEmptyMessage(u"gecikmebildirim"_s, std::move(rows),
                          byClass ? noLateBooksInClass() : noLateBooksInSchool());
}

QString CurrentReports::noLateBooksInClass()
{
    return u"Sınıfta iade süresi geçen kitap yoktur"_s;
}

QString CurrentReports::noLateBooksInSchool()
{
    return u"Okulda iade süresi geçen kitap yoktur"_s;
}

QString CurrentReports::overdueLimit(const QDateTime& now, qint64 days)
{
    // Calendar days on the wall clock, as the moments are stored: a change to or from summer
    // time moves neither the stored moments nor the limit.
    const QDate date = now.date().addDays(-days);
    const QTime time = now.time();
    return date.toString(u"yyyy-MM-dd"_s) + u' ' +
           QTime(time.hour(), time.minute(), time.second()).toString(u"HH:mm:ss"_s);
}

QStringList CurrentReports::classes()
{
    return ReportQueries::firstColumn(m_db, u"SELECT SINIF FROM OGRNCLR GROUP BY SINIF ORDER BY SINIF"_s);
}

QStringList CurrentReports::branches()
{
    return ReportQueries::firstColumn(
        m_db, u"SELECT SUBE FROM OGRNCLR GROUP BY SUBE ORDER BY SUBE COLLATE turkish"_s);
}

QStringList CurrentReports::branchesOf(const QString& classText)
{
    const auto grade = TypedInput::readWholeNumber(classText, TypedInput::classRule);
    if (!grade)
        return {};
    return ReportQueries::firstColumn(
        m_db, u"SELECT SUBE FROM OGRNCLR WHERE SINIF = ? GROUP BY SUBE ORDER BY SUBE COLLATE turkish"_s,
        {*grade.value});
}

void CurrentReports::openStudents(RowModel& grid, const QString& classText, const QString& branchText)
{
    const auto grade = TypedInput::readWholeNumber(classText, TypedInput::classRule);
    // -1 is no class: the grid keeps its columns and shows no row.
    const qint64 value = grade.value.value_or(-1);
    if (branchText.isEmpty())
        grid.setQuery(m_db, u"SELECT NUMARA, AD, SOYAD FROM OGRNCLR WHERE SINIF = ? ORDER BY NUMARA"_s,
                      {value});
    else
        grid.setQuery(
            m_db,
            u"SELECT NUMARA, AD, SOYAD FROM OGRNCLR WHERE SINIF = ? AND SUBE = ? ORDER BY SUBE, NUMARA"_s,
            {value, Branches::stored(branchText)});
}

QString CurrentReports::storedDayCount()
{
    const auto settings = Settings::read(m_db);
    return settings ? settings->dayCount : QString();
}

QString CurrentReports::saveDayCount(const QString& typed)
{
    const auto days = TypedInput::readWholeNumber(typed, TypedInput::dayCountRule);
    if (!days)
        return days.message(u"Gün sayısı"_s);
    Settings::writeDayCount(m_db, QString::number(*days.value));
    return {};
}
