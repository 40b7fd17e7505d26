/*
 * Defines, as static tables, the report links of the current and archive panels, and runs any one
 * of them against the database. Each link pairs a layout with one SQL statement and an ordered
 * list of Value tags, one per `?` in that statement. run first checks the panel's choices in a
 * fixed order and stops at the first failure. It then turns each tag into a bound value, fetches
 * the rows, adds a rank when the link asks for one and picks an empty-result message. The current
 * links read ODNCVERLN and ODNCVERLNGEC; every archive link reads YEDEKYIL.
 */
#include "ReportLinks.h"

#include "Branches.h"
#include "Clock.h"
#include "CurrentReports.h"
#include "Moment.h"
#include "Settings.h"
#include "TypedInput.h"

using namespace Qt::StringLiterals;

namespace ReportLinks {

namespace {

using V = Value;
// Class-only links need just the class; branch links need the class too, since run refuses a
// branch without its class.
constexpr Picks classPicks = Pick::Class;
constexpr Picks branchPicks = Pick::Class | Pick::Branch;

// The current period: the loan history (returned loans) and the open loans.
const QString readingCounts = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, count(KTPAD) AS Sayi "
                              u"FROM ODNCVERLN "_s;
// Grouping on all five student columns gives one row per student, so count(KTPAD) becomes that
// student's number of books.
const QString readingGroups = u"GROUP BY OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB "_s;
const QString historyRows = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH "
                            u"FROM ODNCVERLN "_s;
// Whole days past the limit; both moments are local wall-clock texts, as the limit counts. The
// class and branch narrow the list when chosen.
const QString lateLoans = u"OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, "
                          u"CAST(julianday(?) - julianday(ALTRH) AS INTEGER) AS GECIKME "
                          u"FROM ODNCVERLNGEC WHERE ALTRH < ? AND (? IS NULL OR OGRSNF = ?) "
                          u"AND (? IS NULL OR OGRSB = ?) "
                          u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR, ALTRH, ODUNCNO"_s;
// The order follows the `?` in lateLoans. The limit comes twice, for the day count and the `ALTRH
// < ?` test. Class and branch each come twice because every `? IS NULL OR col = ?` test binds the
// same value twice. With no class chosen, Class binds NULL, the first test holds and the class
// filter drops out.
const QList<Value> lateValues = {V::OverdueLimit, V::OverdueLimit, V::Class, V::Class, V::Branch, V::Branch};

// The archive of closed periods.
const QString archiveCounts = u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM, count(KTPAD) AS Sayi "
                              u"FROM YEDEKYIL "_s;
// DONEM is grouped too, so a student's count is kept per period and never summed across periods.
const QString archiveGroups = u"GROUP BY OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, DONEM "_s;
const QString archiveRows =
    u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, DONEM FROM YEDEKYIL "_s;

// This is the empty-result text shared by the four class and branch links of the current panel.
QString noReaderInClass()
{
    return u"Sınıfta kitap okuyup iade eden öğrenci yoktur"_s;
}

// One row of a table: the link, its layout, the choices it needs, its statement and the values
// bound to it, and its empty-result message when it has one.
Link row(const QString& layout, const QString& caption, const QString& objectName, Picks required,
         const QString& sql, const QList<Value>& values = {}, const QString& emptyMessage = {})
{
    // The braces follow Link's field order, so optional, rankBy and emptyWholeSchoolMessage start
    // empty for ranked(), late() or the caller to set.
    return Link{layout, caption, objectName, required, {}, sql, values, {}, emptyMessage, {}};
}

// The most-read books: a rank in front of the count.
Link ranked(Link link)
{
    // run passes this column name to ReportQueries::ranked, which ranks the rows by their count.
    link.rankBy = u"Sayi"_s;
    return link;
}

// The late books: the day count, and the class and branch when chosen.
Link late(Link link)
{
    // Class and branch become optional rather than required. The late lists therefore run for the
    // whole school and narrow only when a class, or a class and branch, is given.
    link.optional = branchPicks;
    return link;
}

// The list order is the panel's link order, so adding or moving an entry changes which link each
// panel position maps to.
QList<Link> makeCurrent()
{
    // One student's books, in lending order, with GECMISNO breaking ties between loans on the same
    // date.
    const QString selectedRows = historyRows + u"WHERE OGRNMR = ? ORDER BY ALTRH, GECMISNO"_s;
    // The prepended `SELECT ? AS OKUL` adds one placeholder ahead of lateLoans, so SchoolTitle
    // goes ahead of lateValues. That makes seven values for seven `?`.
    Link notices =
        late(row(u"gecikmebildirim"_s, u">>>> Gecikme Bildirimleri"_s, u"notices"_s, Pick::DayCount,
                 u"SELECT ? AS OKUL, "_s + lateLoans, QList<Value>{V::SchoolTitle} + lateValues,
                 u"Sınıfta iade süresi geçen kitap yoktur"_s));
    // run uses this text instead of emptyMessage when no class was chosen, since the search then
    // covered the whole school.
    notices.emptyWholeSchoolMessage = u"Okulda iade süresi geçen kitap yoktur"_s;
    return {
        row(u"snflist"_s, u">>>> Sınıf Listesi"_s, u"classList"_s, classPicks,
            readingCounts + u"WHERE OGRSNF = ? "_s + readingGroups +
                u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s,
            {V::Class}, noReaderInClass()),
        row(u"snfayrlist"_s, u">>>> Ayrıntılı Sınıf Listesi "_s, u"classDetail"_s, classPicks,
            historyRows + u"WHERE OGRSNF = ? ORDER BY OGRSB COLLATE turkish, OGRNMR, ALTRH, GECMISNO"_s,
            {V::Class}, noReaderInClass()),
        row(u"subelist"_s, u">>>> Şube Listesi"_s, u"branchList"_s, branchPicks,
            readingCounts + u"WHERE OGRSNF = ? AND OGRSB = ? "_s + readingGroups +
                u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s,
            {V::Class, V::Branch}, noReaderInClass()),
        row(u"subeayrlist"_s, u">>>> Ayrıntılı Şube Listesi "_s, u"branchDetail"_s, branchPicks,
            historyRows + u"WHERE OGRSNF = ? AND OGRSB = ? ORDER BY OGRNMR, ALTRH, GECMISNO"_s,
            {V::Class, V::Branch}, noReaderInClass()),
        // In the order the books were lent, so the list reads as the student's year.
        row(u"ogrlist"_s, u">>>> Seçilen Öğrenci Listesi"_s, u"selectedStudent"_s, Pick::Student,
            selectedRows, {V::Student}, u"Öğrencinin okuyup iade ettiği kitap yoktur"_s),
        row(u"tumogrlist"_s, u">>>> Tüm Öğrenci Listesi"_s, u"allStudents"_s, {},
            readingCounts + readingGroups + u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s),
        row(u"tumograyrlist"_s, u">>>> Ayrıntılı Bütün Öğrenciler"_s, u"allStudentsDetail"_s, {},
            historyRows + u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR, ALTRH, GECMISNO"_s),
        row(u"tumogrsaylist"_s, u">>>> Okuma Sayısına Göre Liste"_s, u"byReadingCount"_s, {},
            readingCounts + readingGroups + u"ORDER BY Sayi DESC, OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s),
        ranked(row(u"encokokunan"_s, u">>>> En Çok Okunan Kitaplar"_s, u"mostRead"_s, {},
                   u"SELECT KTPNMR, KTPAD, count(*) AS Sayi FROM ODNCVERLN GROUP BY KTPNMR, KTPAD "
                   u"ORDER BY Sayi DESC, KTPNMR, KTPAD COLLATE turkish LIMIT ?"_s,
                   {V::MostReadCount})),
        late(row(u"iadedilmeyen"_s, u"Günden Daha Eski İade Edilmeyen Kitaplar "_s, u"overdue"_s,
                 Pick::DayCount, u"SELECT "_s + lateLoans, lateValues)),
        notices,
    };
}

// Every statement here filters by DONEM, so the period is the first bound value of each entry.
QList<Link> makeArchive()
{
    const Picks periodClass = Pick::Period | Pick::Class;
    const Picks periodBranch = Pick::Period | Pick::Class | Pick::Branch;
    // The period is not required of the selected student: an empty one matches no row and
    // prints an empty list.
    Link student = row(u"Arsivogr"_s, u">>>> Seçilen Öğrenci Listesi"_s, u"selectedStudent"_s, Pick::Student,
                       archiveRows + u"WHERE DONEM = ? AND OGRNMR = ? "
                                     u"ORDER BY OGRSB COLLATE turkish, OGRNMR, rowid"_s,
                       {V::Period, V::Student});
    // Period in optional keeps it bound from the choice while the required checks skip it, so no
    // choose-period message appears for this link.
    student.optional = Pick::Period;
    return {
        row(u"Arsivsinifliste"_s, u">>>> Sınıf Listesi"_s, u"classList"_s, periodClass,
            archiveCounts + u"WHERE DONEM = ? AND OGRSNF = ? "_s + archiveGroups +
                u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s,
            {V::Period, V::Class}),
        row(u"Arsivayrntsnflst"_s, u">>>> Ayrıntılı Sınıf Listesi "_s, u"classDetail"_s, periodClass,
            archiveRows + u"WHERE DONEM = ? AND OGRSNF = ? ORDER BY OGRSB COLLATE turkish, OGRNMR, rowid"_s,
            {V::Period, V::Class}),
        row(u"Arsivsubeliste"_s, u">>>> Şube Listesi"_s, u"branchList"_s, periodBranch,
            archiveCounts + u"WHERE DONEM = ? AND OGRSNF = ? AND OGRSB = ? "_s + archiveGroups +
                u"ORDER BY OGRSB COLLATE turkish, OGRNMR"_s,
            {V::Period, V::Class, V::Branch}),
        row(u"Arsivayrntsb"_s, u">>>> Ayrıntılı Şube Listesi "_s, u"branchDetail"_s, periodBranch,
            archiveRows + u"WHERE DONEM = ? AND OGRSNF = ? AND OGRSB = ? "
                          u"ORDER BY OGRSB COLLATE turkish, OGRNMR, rowid"_s,
            {V::Period, V::Class, V::Branch}),
        student,
        row(u"Arsivtumogr"_s, u">>>> Tüm Öğrenci Listesi"_s, u"allStudents"_s, Pick::Period,
            archiveCounts + u"WHERE DONEM = ? "_s + archiveGroups +
                u"ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s,
            {V::Period}),
        row(u"Arsivtumograyrnt"_s, u">>>> Ayrıntılı Bütün Öğrenciler"_s, u"allStudentsDetail"_s, Pick::Period,
            archiveRows + u"WHERE DONEM = ? ORDER BY OGRSNF, OGRSB COLLATE turkish, OGRNMR, rowid"_s,
            {V::Period}),
        row(u"Arsivokumasay"_s, u">>>> Okuma Sayısına Göre Liste"_s, u"byReadingCount"_s, Pick::Period,
            archiveCounts + u"WHERE DONEM = ? "_s + archiveGroups +
                u"ORDER BY Sayi DESC, OGRSNF, OGRSB COLLATE turkish, OGRNMR"_s,
            {V::Period}),
        ranked(row(u"Arsivencokokunan"_s, u">>>> En Çok Okunan Kitaplar"_s, u"mostRead"_s, Pick::Period,
                   u"SELECT KTPNMR, KTPAD, DONEM, count(*) AS Sayi FROM YEDEKYIL WHERE DONEM = ? "
                   u"GROUP BY KTPNMR, KTPAD ORDER BY Sayi DESC, KTPNMR, KTPAD COLLATE turkish LIMIT ?"_s,
                   {V::Period, V::MostReadCount})),
    };
}

} // namespace

// The function-local static is built on first call and lives for the rest of the program. That
// keeps the Link pointers returned by find valid.
const QList<Link>& current()
{
    static const QList<Link> links = makeCurrent();
    return links;
}

const QList<Link>& archive()
{
    static const QList<Link> links = makeArchive();
    return links;
}

const Link* find(const QString& layout)
{
    // The current table is searched before the archive one; the first link whose layout matches is
    // returned.
    for (const QList<Link>* table : {&current(), &archive()}) {
        for (const Link& link : *table) {
            if (link.layout == layout)
                return &link;
        }
    }
    return nullptr;
}

QString chooseClassMessage()
{
    return u"Lütfen Sınıfı Seçiniz"_s;
}

QString chooseBranchMessage()
{
    return u"Lütfen Şubeyi Seçiniz"_s;
}

QString choosePeriodMessage()
{
    return u"Lütfen Dönemi Seçiniz"_s;
}

// The checks run in this order: period, class, branch, branch without class, class parse, student,
// day count. Only after all pass are values bound and the query run.
ReportRun run(Database& db, const Link& link, const Choice& choice)
{
    // Optional picks are read like required ones; they only escape the emptiness checks below.
    const Picks reads = link.reads();
    if (link.required.testFlag(Pick::Period) && choice.period.isEmpty())
        return ReportRun::stop(choosePeriodMessage());
    const bool classGiven = !choice.classText.isEmpty();
    const bool branchGiven = !choice.branchText.isEmpty();
    if (link.required.testFlag(Pick::Class) && !classGiven)
        return ReportRun::stop(chooseClassMessage());
    if (link.required.testFlag(Pick::Branch) && !branchGiven)
        return ReportRun::stop(chooseBranchMessage());
    // A branch narrows a class; alone it would mean the same letter in every class.
    if (reads.testFlag(Pick::Branch) && branchGiven && !classGiven)
        return ReportRun::stop(chooseClassMessage());
    // grade stays a null QVariant when the class is not read or not given, so V::Class binds SQL
    // NULL.
    QVariant grade;
    if (reads.testFlag(Pick::Class) && classGiven) {
        // readClass can reject the text, for example one outside the class range; its message then
        // stops the run.
        const auto read = ReportQueries::readClass(choice.classText);
        if (!read.value)
            return ReportRun::stop(read.message);
        grade = *read.value;
    }
    QVariant student;
    // The student is read whenever the link reads Student, so an unusable selection stops the run
    // before any query.
    if (reads.testFlag(Pick::Student)) {
        const auto read = ReportQueries::readSelectedStudent(choice.selectedStudent);
        if (!read.value)
            return ReportRun::stop(read.message);
        student = *read.value;
    }
    QString limit;
    if (reads.testFlag(Pick::DayCount)) {
        // The parse failure message is prefixed with the field's label, so the user sees which
        // input was wrong.
        const auto days = TypedInput::readWholeNumber(choice.dayCount, TypedInput::dayCountRule);
        if (!days)
            return ReportRun::stop(days.message(u"Gün sayısı"_s));
        // The limit is the moment N whole days before now. Loans dated before it count as late,
        // and julianday turns the gap into whole days.
        limit = Moment::lateLimit(Clock::now(), *days.value);
    }

    QVariantList values;
    // Each tag appends exactly one value, so the bound list has the same length and order as
    // link.values.
    for (const Value value : link.values) {
        switch (value) {
        case V::Period:
            values << choice.period;
            break;
        case V::Class:
            values << grade;
            break;
        case V::Branch:
            // The branch is bound in its stored form, matching how OGRSB holds it; with no branch
            // it binds NULL.
            values << (branchGiven ? QVariant(Branches::stored(choice.branchText)) : QVariant());
            break;
        case V::Student:
            values << student;
            break;
        case V::OverdueLimit:
            values << limit;
            break;
        case V::SchoolTitle: {
            // The title may hold line breaks; a report prints it on one line.
            const auto settings = Settings::read(db);
            // With no settings row the title binds as an empty string.
            values << (settings ? settings->title.simplified() : QString());
            break;
        }
        case V::MostReadCount:
            values << ReportQueries::mostReadCount;
            break;
        }
    }
    ReportRows rows = ReportQueries::rows(db, link.sql, values);
    // Ranking runs on the fetched rows, after the statement's own ORDER BY and LIMIT.
    if (!link.rankBy.isEmpty())
        rows = ReportQueries::ranked(std::move(rows), link.rankBy);
    // Links without an emptyMessage show an empty report instead of stopping.
    if (rows.rows.isEmpty() && !link.emptyMessage.isEmpty()) {
        // For the notices link with no class chosen, the whole-school message is returned. With a
        // class chosen, the per-class message is returned.
        const bool wholeSchool = !classGiven && !link.emptyWholeSchoolMessage.isEmpty();
        return ReportRun::stop(wholeSchool ? link.emptyWholeSchoolMessage : link.emptyMessage);
    }
    // The layout name goes with the rows so the caller can fill the matching report.
    return ReportRun::show(link.layout, std::move(rows));
}

} // namespace ReportLinks
