/*
 * Runs CurrentReports against students and loans that TestLibrary fills, and checks several
 * behaviours: each link's stop messages and empty-result messages; layouts and row order; the
 * overdue cut-off against a fixed clock; late notices against an independent count; saving the day
 * count; and the class and branch pickers. It also walks both ReportLinks tables and checks every
 * link against ReportLayouts. Each test builds its own library and CurrentReports; a test that
 * depends on time holds a Clock::Fixed for its whole scope, so every limit is measured from that
 * moment. Choices go in as class, branch, selected student and day count through the local choice
 * helper.
 */
#include "CurrentReports.h"

#include "Clock.h"
#include "ReportLayout.h"
#include "ReportLinks.h"
#include "RowDigest.h"
#include "RowModel.h"
#include "Settings.h"
#include "TestLibrary.h"

#include <QSet>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using Link = CurrentReports::Link;

// Lets QTest data columns and QFETCH carry the Link enum.
Q_DECLARE_METATYPE(CurrentReports::Link)

namespace {

// Two classes with two branches each; 103 and 301 have read nothing; 102 has a quote in her
// surname.
void fillSchool(TestLibrary& library)
{
    library.addStudent(101, u"Ali"_s, u"Kaya"_s, 5, u"A"_s);
    library.addStudent(102, u"Ayşe"_s, u"O'Brien"_s, 5, u"B"_s);
    library.addStudent(103, u"Can"_s, u"Demir"_s, 5, u"A"_s);
    library.addStudent(201, u"Elif"_s, u"Şahin"_s, 6, u"A"_s);
    library.addStudent(202, u"Mert"_s, u"Koç"_s, 6, u"B"_s);
    library.addStudent(301, u"Nehir"_s, u"Aslan"_s, 7, u"A"_s);
    // History is added out of number and date order: 102's K1 (October) comes before her K2
    // (September), yet the selected-student list expects K2 first, so the ordering comes from the
    // query.
    library.addHistory(102, u"K1"_s, u"Kaşağı"_s, u"2026-10-05 09:00:00"_s, u"2026-10-10 09:00:00"_s);
    library.addHistory(101, u"K1"_s, u"Kaşağı"_s, u"2026-10-01 09:00:00"_s, u"2026-10-03 09:00:00"_s);
    library.addHistory(102, u"K2"_s, u"Martı"_s, u"2026-09-01 09:00:00"_s, u"2026-09-04 09:00:00"_s);
    library.addHistory(201, u"K5"_s, u"Momo"_s, u"2026-10-02 09:00:00"_s);
    library.addHistory(201, u"K3"_s, u"Heidi"_s, u"2026-09-02 09:00:00"_s);
    library.addHistory(201, u"K4"_s, u"Pinokyo"_s, u"2026-09-20 09:00:00"_s);
    library.addHistory(202, u"K1"_s, u"Kaşağı"_s, u"2026-11-01 09:00:00"_s);
}

// Builds a Choice in the order class, branch, selected student, day count, with empty defaults so
// a test names only what it needs.
CurrentReports::Choice choice(const QString& classText, const QString& branchText = {},
                              const QString& student = {}, const QString& dayCount = {})
{
    return {classText, branchText, student, dayCount};
}

} // namespace

class CurrentReportsTest : public QObject
{
    Q_OBJECT
private slots:
    void checksStopTheLinkInOrder_data();
    void checksStopTheLinkInOrder();
    void classesWithoutReadersGiveTheEmptyMessage_data();
    void classesWithoutReadersGiveTheEmptyMessage();
    void linksListTheirRowsInOrder_data();
    void linksListTheirRowsInOrder();
    void wholeSchoolListsShowEvenWhenEmpty();
    void overdueListHoldsLoansLentBeforeTheLimit_data();
    void overdueListHoldsLoansLentBeforeTheLimit();
    void everyLinkFillsAKnownLayoutAndStopsOnItsFirstChoice();
    void noticesMatchAnIndependentCount_data();
    void noticesMatchAnIndependentCount();
    void noticesWithNothingLateGiveTheEmptyMessage_data();
    void noticesWithNothingLateGiveTheEmptyMessage();
    void dayCountIsSavedOnlyWhenValid_data();
    void dayCountIsSavedOnlyWhenValid();
    void pickersAndGridNarrowByClassAndBranch();
    void branchesFollowTheTurkishAlphabet();
};

void CurrentReportsTest::checksStopTheLinkInOrder_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QStringList>("texts"); // class, branch, selected student, day count
    QTest::addColumn<QString>("message");
    const QString chooseClass = u"Lütfen Sınıfı Seçiniz"_s;
    const QString notDigits = u"Sınıf yalnızca rakamlardan oluşmalıdır."_s;
    QTest::newRow("class list, no class") << Link::ClassList << QStringList{u""_s, u"A"_s} << chooseClass;
    QTest::newRow("class detail, no class") << Link::ClassDetail << QStringList{u""_s} << chooseClass;
    // With class and branch both empty, the class is asked for first.
    QTest::newRow("branch list, nothing") << Link::BranchList << QStringList{u""_s, u""_s} << chooseClass;
    QTest::newRow("branch detail, no branch")
        << Link::BranchDetail << QStringList{u"5"_s, u""_s} << u"Lütfen Şubeyi Seçiniz"_s;
    // "beş" is not digits, yet the missing-branch message wins, so the empty checks run before the
    // class digits check.
    QTest::newRow("branch checked before the class number")
        << Link::BranchList << QStringList{u"beş"_s, u""_s} << u"Lütfen Şubeyi Seçiniz"_s;
    QTest::newRow("class not a number") << Link::ClassList << QStringList{u"5a"_s} << notDigits;
    // A class text holding a condition fails the digits check and the run stops with no columns.
    QTest::newRow("class carrying SQL") << Link::ClassDetail << QStringList{u"5 OR 1=1"_s} << notDigits;
    // 100 is one above the largest class, 99.
    QTest::newRow("class out of range")
        << Link::BranchDetail << QStringList{u"100"_s, u"A"_s} << u"Sınıf çok büyük: en çok 99 olabilir."_s;
    QTest::newRow("no selected student")
        << Link::SelectedStudent << QStringList{u"5"_s, u"A"_s, u""_s} << u"Lütfen Öğrenciyi Seçiniz"_s;
    // Blanks alone count as empty, so the day count is trimmed before the empty check.
    QTest::newRow("day count empty") << Link::Overdue << QStringList{u""_s, u""_s, u""_s, u"  "_s}
                                     << u"Gün sayısı boş bırakılamaz."_s;
    // A sign is not a digit, so a negative count fails the digits check before the range check.
    QTest::newRow("day count not a number") << Link::Overdue << QStringList{u""_s, u""_s, u""_s, u"-1"_s}
                                            << u"Gün sayısı yalnızca rakamlardan oluşmalıdır."_s;
    // 3651 is one above the largest day count, 3650.
    QTest::newRow("day count too large") << Link::Overdue << QStringList{u""_s, u""_s, u""_s, u"3651"_s}
                                         << u"Gün sayısı çok büyük: en çok 3650 olabilir."_s;
}

void CurrentReportsTest::checksStopTheLinkInOrder()
{
    QFETCH(Link, link);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    TestLibrary library;
    fillSchool(library);
    CurrentReports reports(library.db());
    const ReportRun run =
        reports.run(link, choice(texts.value(0), texts.value(1), texts.value(2), texts.value(3)));
    QCOMPARE(run.message, message);
    // A stopped run carries no columns, so no result set was built for it.
    QVERIFY(run.rows.columns.isEmpty());
}

void CurrentReportsTest::classesWithoutReadersGiveTheEmptyMessage_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    const QString noReader = u"Sınıfta kitap okuyup iade eden öğrenci yoktur"_s;
    // Class 7 holds only 301, who read nothing.
    QTest::newRow("class list") << Link::ClassList << QStringList{u"7"_s} << noReader;
    QTest::newRow("class detail") << Link::ClassDetail << QStringList{u"7"_s} << noReader;
    QTest::newRow("branch list") << Link::BranchList << QStringList{u"7"_s, u"A"_s} << noReader;
    // Class 5 has no branch C, so there is nobody to list.
    QTest::newRow("branch detail, no such branch")
        << Link::BranchDetail << QStringList{u"5"_s, u"C"_s} << noReader;
    // The quoted condition is matched as a plain branch value: it finds nothing rather than all of
    // class 5.
    QTest::newRow("branch with a quote")
        << Link::BranchList << QStringList{u"5"_s, u"B' OR 'x'='x"_s} << noReader;
    // 103 read nothing, and a single student has a message of its own.
    QTest::newRow("student who read nothing") << Link::SelectedStudent << QStringList{u""_s, u""_s, u"103"_s}
                                              << u"Öğrencinin okuyup iade ettiği kitap yoktur"_s;
}

void CurrentReportsTest::classesWithoutReadersGiveTheEmptyMessage()
{
    QFETCH(Link, link);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    TestLibrary library;
    fillSchool(library);
    CurrentReports reports(library.db());
    QCOMPARE(reports.run(link, choice(texts.value(0), texts.value(1), texts.value(2))).message, message);
}

void CurrentReportsTest::linksListTheirRowsInOrder_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("rows");
    const QStringList counts = {u"OGRNMR"_s, u"OGRSYD"_s, u"OGRSB"_s, u"Sayi"_s};
    const QStringList books = {u"OGRNMR"_s, u"KTPNMR"_s, u"ALTRH"_s};
    // "05" is accepted as class 5, so leading zeros pass the digits check.
    QTest::newRow("class by branch and number") << Link::ClassList << QStringList{u"05"_s} << u"snflist"_s
                                                << counts << u"101:Kaya:A:1 102:O'Brien:B:2"_s;
    // 102's K2 comes before K1, matching their lend moments rather than the order they were added.
    QTest::newRow("class in detail") << Link::ClassDetail << QStringList{u"5"_s} << u"snfayrlist"_s
                                     << QStringList{u"OGRNMR"_s, u"KTPNMR"_s} << u"101:K1 102:K2 102:K1"_s;
    QTest::newRow("branch") << Link::BranchList << QStringList{u"5"_s, u"B"_s} << u"subelist"_s << counts
                            << u"102:O'Brien:B:2"_s;
    QTest::newRow("branch typed in lower case")
        << Link::BranchList << QStringList{u"5"_s, u"b"_s} << u"subelist"_s << counts << u"102:O'Brien:B:2"_s;
    QTest::newRow("branch in detail") << Link::BranchDetail << QStringList{u"6"_s, u"A"_s} << u"subeayrlist"_s
                                      << QStringList{u"OGRNMR"_s, u"KTPNMR"_s} << u"201:K3 201:K4 201:K5"_s;
    // Class and branch are empty; the selected student alone chooses the rows, earliest lend
    // moment first.
    QTest::newRow("selected student by moment lent")
        << Link::SelectedStudent << QStringList{u""_s, u""_s, u"102"_s} << u"ogrlist"_s << books
        << u"102:K2:2026-09-01 09:00:00 102:K1:2026-10-05 09:00:00"_s;
    QTest::newRow("whole school") << Link::AllStudents << QStringList{} << u"tumogrlist"_s
                                  << QStringList{u"OGRNMR"_s, u"Sayi"_s} << u"101:1 102:2 201:3 202:1"_s;
    QTest::newRow("whole school in detail")
        << Link::AllStudentsDetail << QStringList{} << u"tumograyrlist"_s
        << QStringList{u"OGRNMR"_s, u"KTPNMR"_s} << u"101:K1 102:K2 102:K1 201:K3 201:K4 201:K5 202:K1"_s;
    // 101 and 202 tie on one book, and 101 in class 5 comes first.
    QTest::newRow("by reading count, ties by class, branch, number")
        << Link::ByReadingCount << QStringList{} << u"tumogrsaylist"_s << QStringList{u"OGRNMR"_s, u"Sayi"_s}
        << u"201:3 102:2 101:1 202:1"_s;
    // K1, read by 101, 102 and 202, gets rank 1; the books read once all get rank 2, the next rank
    // after 1.
    QTest::newRow("most read, equal counts share a rank")
        << Link::MostRead << QStringList{} << u"encokokunan"_s
        << QStringList{u"SIRA"_s, u"KTPNMR"_s, u"KTPAD"_s, u"Sayi"_s}
        << u"1:K1:Kaşağı:3 2:K2:Martı:1 2:K3:Heidi:1 2:K4:Pinokyo:1 2:K5:Momo:1"_s;
}

void CurrentReportsTest::linksListTheirRowsInOrder()
{
    QFETCH(Link, link);
    QFETCH(QStringList, texts);
    QFETCH(QString, layout);
    QFETCH(QStringList, columns);
    QFETCH(QString, rows);
    TestLibrary library;
    fillSchool(library);
    CurrentReports reports(library.db());
    const ReportRun run = reports.run(link, choice(texts.value(0), texts.value(1), texts.value(2)));
    QVERIFY2(run.ready(), qPrintable(run.message));
    QCOMPARE(run.layout, layout);
    QCOMPARE(rowDigest(run.rows, columns), rows);
    // No result set carries a RESM column.
    QVERIFY(run.rows.columnIndex(u"RESM"_s) < 0);
}

void CurrentReportsTest::wholeSchoolListsShowEvenWhenEmpty()
{
    TestLibrary library;
    CurrentReports reports(library.db());
    // With no rows at all, these lists still come back ready with their columns, instead of
    // stopping on an empty message.
    for (Link link : {Link::AllStudents, Link::AllStudentsDetail, Link::ByReadingCount, Link::MostRead}) {
        const ReportRun run = reports.run(link, {});
        QVERIFY(run.ready());
        QVERIFY(run.rows.rows.isEmpty());
        QVERIFY(!run.rows.columns.isEmpty());
    }
    const ReportRun overdue = reports.run(Link::Overdue, choice({}, {}, {}, u"15"_s));
    QVERIFY(overdue.ready());
    QCOMPARE(overdue.layout, u"iadedilmeyen"_s);
}

// The limit is now minus the day count, and a loan is listed only when it was lent strictly before
// that limit: from 2026-01-02 10:00 with 15 days, the limit is 2025-12-18 10:00, so a loan at
// exactly that moment is left out and one a minute earlier is listed.
void CurrentReportsTest::overdueListHoldsLoansLentBeforeTheLimit_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("dayCount");
    QTest::addColumn<QString>("lent");
    QTest::addColumn<bool>("listed");
    const QString newYear = u"2026-01-02 10:00:00"_s;
    QTest::newRow("exactly at the limit") << newYear << u"15"_s << u"2025-12-18 10:00:00"_s << false;
    QTest::newRow("a minute before the limit") << newYear << u"15"_s << u"2025-12-18 09:59:00"_s << true;
    QTest::newRow("a minute after the limit") << newYear << u"15"_s << u"2025-12-18 10:01:00"_s << false;
    // "015" is read as 15, and one second before the limit is enough to be listed.
    QTest::newRow("a second before the limit") << newYear << u"015"_s << u"2025-12-18 09:59:59"_s << true;
    // With a day count of 0 the limit is now itself.
    QTest::newRow("day count 0, lent a second ago") << newYear << u"0"_s << u"2026-01-02 09:59:59"_s << true;
    QTest::newRow("day count 0, lent now") << newYear << u"0"_s << u"2026-01-02 10:00:00"_s << false;
    QTest::newRow("day count 0, lent later today") << newYear << u"0"_s << u"2026-01-02 14:00:00"_s << false;
    QTest::newRow("over a month end")
        << u"2026-03-01 08:30:00"_s << u"1"_s << u"2026-02-28 08:29:00"_s << true;
    // 2028 is a leap year, so the limit is 2028-02-29 08:30 and 02-28 08:31 falls before it.
    QTest::newRow("over a leap day") << u"2028-03-01 08:30:00"_s << u"1"_s << u"2028-02-28 08:31:00"_s
                                     << true;
    // The limit stays at wall-clock 10:00 two days back. A limit of 48 elapsed hours across a
    // forward clock change would fall an hour earlier and leave the 09:59 loan of the next row
    // out.
    QTest::newRow("over a summer-time change, at the limit")
        << u"2026-03-30 10:00:00"_s << u"2"_s << u"2026-03-28 10:00:00"_s << false;
    QTest::newRow("over a summer-time change, before it")
        << u"2026-03-30 10:00:00"_s << u"2"_s << u"2026-03-28 09:59:00"_s << true;
    QTest::newRow("over the change back")
        << u"2026-10-26 02:30:00"_s << u"1"_s << u"2026-10-25 02:29:00"_s << true;
    // 3650 days back from 2026-01-02 10:00 is 2016-01-05 10:00, three leap days short of ten
    // calendar years, so a loan on 2016-01-04 is listed.
    QTest::newRow("ten years") << newYear << u"3650"_s << u"2016-01-04 09:00:00"_s << true;
}

void CurrentReportsTest::overdueListHoldsLoansLentBeforeTheLimit()
{
    QFETCH(QString, now);
    QFETCH(QString, dayCount);
    QFETCH(QString, lent);
    QFETCH(bool, listed);
    TestLibrary library;
    library.addStudent(12, u"Ali"_s, u"Kaya"_s, 5, u"A"_s);
    library.addOpenLoanOf(12, u"K1"_s, u"Kaşağı"_s, lent);
    const QDateTime moment = QDateTime::fromString(now, u"yyyy-MM-dd HH:mm:ss"_s);
    // The clock sits 700 ms past the whole second, yet "day count 0, lent now" must stay off the
    // list, so the sub-second part must not move the limit.
    const Clock::Fixed clock(moment.addMSecs(700));
    CurrentReports reports(library.db());
    const ReportRun run = reports.run(Link::Overdue, choice({}, {}, {}, dayCount));
    QVERIFY2(run.ready(), qPrintable(run.message));
    QCOMPARE(run.rows.rows.size(), listed ? 1 : 0);
}

// Both panels' tables: a layout for every link, one link per layout, as many values as the
// statement has places, and with nothing chosen the message of the first choice it needs.
void CurrentReportsTest::everyLinkFillsAKnownLayoutAndStopsOnItsFirstChoice()
{
    using ReportLinks::Pick;
    TestLibrary library;
    fillSchool(library);
    QSet<QString> layouts;
    // Both panels' tables are checked in one pass, so a layout name may not repeat across them
    // either.
    for (const auto* table : {&ReportLinks::current(), &ReportLinks::archive()}) {
        for (const ReportLinks::Link& link : *table) {
            QVERIFY2(ReportLayouts::find(link.layout), qPrintable(link.layout));
            QVERIFY2(!layouts.contains(link.layout), qPrintable(link.layout));
            layouts << link.layout;
            // Each placeholder in the statement needs one value, e.g. a statement with two "?"
            // carries two values.
            QCOMPARE(link.sql.count(u'?'), link.values.size());
            // find must return this very entry, so the test compares addresses and not just equal
            // contents.
            QVERIFY(ReportLinks::find(link.layout) == &link);

            const ReportRun run = ReportLinks::run(library.db(), link, {});
            QString first;
            // The expected message follows the precedence Period, Class, Student, DayCount; a link
            // that needs none must run with an empty message.
            if (link.required.testFlag(Pick::Period))
                first = u"Lütfen Dönemi Seçiniz"_s;
            else if (link.required.testFlag(Pick::Class))
                first = u"Lütfen Sınıfı Seçiniz"_s;
            else if (link.required.testFlag(Pick::Student))
                first = u"Lütfen Öğrenciyi Seçiniz"_s;
            else if (link.required.testFlag(Pick::DayCount))
                first = u"Gün sayısı boş bırakılamaz."_s;
            QCOMPARE(run.message, first);
            // Only a run that became ready carries its layout.
            if (run.ready())
                QCOMPARE(run.layout, link.layout);
        }
    }
}

namespace {
// No time zone is given, so this is local time.
const QDateTime noticeNow(QDate(2026, 12, 13), QTime(10, 0));

// Open loans around the limits of 0, 15 and 3650 days, a minute either side, in three classes;
// 301 (7 / A) holds nothing. The title has a line break, as the settings may keep it.
void fillLateLoans(TestLibrary& library)
{
    library.addStudent(101, u"Ali"_s, u"Kaya"_s, 5, u"A"_s);
    library.addStudent(102, u"Ayşe"_s, u"Yıldız"_s, 5, u"B"_s);
    library.addStudent(103, u"Can"_s, u"Demir"_s, 5, u"A"_s);
    library.addStudent(201, u"Elif"_s, u"Şahin"_s, 6, u"A"_s);
    library.addStudent(301, u"Nehir"_s, u"Aslan"_s, 7, u"A"_s);
    // lent(days, minutes) returns noticeNow moved back by days and then by the minutes as text;
    // e.g. lent(15, -1) is 2026-11-28 09:59:00, one minute before the 15-day limit.
    const auto lent = [](qint64 days, int minutes) {
        return noticeNow.addDays(-days).addSecs(60 * minutes).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    };
    library.addOpenLoanOf(101, u"K1"_s, u"Kaşağı"_s, lent(0, -1));
    library.addOpenLoanOf(101, u"K2"_s, u"Martı"_s, lent(15, -1));
    // Lent 400 days back, so this loan is late under 0 and 15 days but not under 3650.
    library.addOpenLoanOf(101, u"K3"_s, u"Heidi"_s, lent(400, 0));
    library.addOpenLoanOf(102, u"K4"_s, u"Momo"_s, lent(15, 1));
    library.addOpenLoanOf(103, u"K5"_s, u"Pinokyo"_s, lent(3650, -1));
    library.addOpenLoanOf(201, u"K6"_s, u"Define Adası"_s, lent(3650, 1));
    library.addOpenLoanOf(201, u"K7"_s, u"Küçük Prens"_s, lent(0, 1));
    // The stored title contains a line break; the notices' OKUL column is expected with a space in
    // its place.
    library.db().run(u"UPDATE AYARLAR SET BASLIK = ?"_s, {u"Atatürk\nOrtaokulu"_s});
}
} // namespace

void CurrentReportsTest::noticesMatchAnIndependentCount_data()
{
    QTest::addColumn<QString>("dayCount");
    QTest::addColumn<QString>("classText");
    QTest::addColumn<QString>("branchText");
    // Each day count is crossed with the whole school, class 5, class 5 with a lower-case branch,
    // class 6, and "05" with B.
    for (const char* days : {"0", "15", "3650"}) {
        for (const auto& [grade, branch] : {std::pair{"", ""}, std::pair{"5", ""}, std::pair{"5", "a"},
                                            std::pair{"6", ""}, std::pair{"05", "B"}}) {
            QTest::addRow("%s days, class '%s' branch '%s'", days, grade, branch)
                << QString::fromLatin1(days) << QString::fromLatin1(grade) << QString::fromLatin1(branch);
        }
    }
}

// The notices and the overdue list against a count of their own, with the limit and the days late
// worked out here from the fixed clock; the days late as whole days past the limit.
void CurrentReportsTest::noticesMatchAnIndependentCount()
{
    QFETCH(QString, dayCount);
    QFETCH(QString, classText);
    QFETCH(QString, branchText);
    TestLibrary library;
    fillLateLoans(library);
    const Clock::Fixed clock(noticeNow.addMSecs(300));
    const qint64 days = dayCount.toLongLong();
    // The limit is built in UTC so that subtracting calendar days keeps the clock time; e.g. 15
    // days gives 2026-11-28 10:00.
    const QDateTime limit(noticeNow.date().addDays(-days), noticeNow.time(), QTimeZone::utc());
    // The count reads ODNCVERLNGEC directly, with the same strict "before the limit" rule that the
    // reports must follow.
    QString where = u"WHERE ALTRH < ?"_s;
    QVariantList values = {limit.toString(u"yyyy-MM-dd HH:mm:ss"_s)};
    if (!classText.isEmpty()) {
        where += u" AND OGRSNF = ?"_s;
        // The class is converted to a number, so "05" matches class 5.
        values << classText.toLongLong();
    }
    if (!branchText.isEmpty()) {
        where += u" AND OGRSB = ?"_s;
        // The branch is upper-cased, so "a" matches A.
        values << branchText.toUpper();
    }
    // Students are counted once each, while books counts every late loan.
    const qint64 students = library.db()
                                .scalar(u"SELECT count(DISTINCT OGRNMR) FROM ODNCVERLNGEC "_s + where, values)
                                .toLongLong();
    const qint64 books =
        library.db().scalar(u"SELECT count(*) FROM ODNCVERLNGEC "_s + where, values).toLongLong();

    CurrentReports reports(library.db());
    const ReportRun list = reports.run(Link::Overdue, choice(classText, branchText, {}, dayCount));
    QVERIFY2(list.ready(), qPrintable(list.message));
    QCOMPARE(list.rows.rows.size(), books);
    const ReportRun notices = reports.run(Link::Notices, choice(classText, branchText, {}, dayCount));
    // With nothing late, notices must not become ready; the overdue list above still is.
    if (books == 0) {
        QVERIFY(!notices.ready());
        return;
    }
    QVERIFY2(notices.ready(), qPrintable(notices.message));
    QCOMPARE(notices.layout, u"gecikmebildirim"_s);
    QCOMPARE(notices.rows.rows.size(), books);
    QSet<QString> numbers;
    for (int r = 0; r < notices.rows.rows.size(); ++r) {
        const auto cell = [&](const QString& column) {
            return notices.rows.rows.at(r).at(notices.rows.columnIndex(column));
        };
        numbers << cell(u"OGRNMR"_s).toString();
        // Wall-clock texts on both sides: read as UTC so that no summer-time hour comes between.
        QDateTime lent = QDateTime::fromString(cell(u"ALTRH"_s).toString(), u"yyyy-MM-dd HH:mm:ss"_s);
        lent = QDateTime(lent.date(), lent.time(), QTimeZone::utc());
        // Days late are whole days from lending to the limit, rounded down; with 15 days, K3 lent
        // 400 days back is 385 days late and K2, a minute early, is 0.
        QCOMPARE(cell(u"GECIKME"_s).toLongLong(), lent.secsTo(limit) / 86400);
        QCOMPARE(cell(u"OKUL"_s).toString(), u"Atatürk Ortaokulu"_s);
    }
    // The notices reach exactly the distinct students of the independent count.
    QCOMPARE(qint64(numbers.size()), students);
}

void CurrentReportsTest::noticesWithNothingLateGiveTheEmptyMessage_data()
{
    QTest::addColumn<QStringList>("texts"); // class, branch, day count
    QTest::addColumn<QString>("message");
    const QString inClass = u"Sınıfta iade süresi geçen kitap yoktur"_s;
    QTest::newRow("class holding nothing") << QStringList{u"7"_s, u""_s, u"0"_s} << inClass;
    QTest::newRow("branch without late books") << QStringList{u"5"_s, u"B"_s, u"15"_s} << inClass;
    // Class 9 has no students at all, and the message is the same as for a class with no late
    // books.
    QTest::newRow("no such class") << QStringList{u"9"_s, u""_s, u"0"_s} << inClass;
    // Once 103's loan is removed, only 201's K6 is near 3650 days, and it was lent a minute after
    // that limit.
    QTest::newRow("whole school, nothing that old")
        << QStringList{u""_s, u""_s, u"3650"_s} << u"Okulda iade süresi geçen kitap yoktur"_s;
    // A branch without a class asks for the class, rather than running over the whole school.
    QTest::newRow("a branch needs its class")
        << QStringList{u""_s, u"A"_s, u"0"_s} << u"Lütfen Sınıfı Seçiniz"_s;
    QTest::newRow("class not a number")
        << QStringList{u"5A"_s, u""_s, u"0"_s} << u"Sınıf yalnızca rakamlardan oluşmalıdır."_s;
    QTest::newRow("day count not a number")
        << QStringList{u"5"_s, u""_s, u"x"_s} << u"Gün sayısı yalnızca rakamlardan oluşmalıdır."_s;
}

void CurrentReportsTest::noticesWithNothingLateGiveTheEmptyMessage()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    TestLibrary library;
    fillLateLoans(library);
    // This removes 103's K5, the only loan lent before the 3650-day limit.
    library.db().run(u"DELETE FROM ODNCVERLNGEC WHERE OGRNMR = 103"_s);
    const Clock::Fixed clock(noticeNow);
    CurrentReports reports(library.db());
    const ReportRun run =
        reports.run(Link::Notices, choice(texts.value(0), texts.value(1), {}, texts.value(2)));
    QCOMPARE(run.message, message);
    QVERIFY(run.rows.rows.isEmpty());
}

void CurrentReportsTest::dayCountIsSavedOnlyWhenValid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a number") << u"30"_s << QString() << u"30"_s;
    // Blanks are trimmed and leading zeros dropped before the value is stored.
    QTest::newRow("blanks and leading zeros") << u" 007 "_s << QString() << u"7"_s;
    QTest::newRow("zero") << u"0"_s << QString() << u"0"_s;
    QTest::newRow("the largest") << u"3650"_s << QString() << u"3650"_s;
    // A refused value leaves the stored count at 15, the value of a fresh library.
    QTest::newRow("empty") << u""_s << u"Gün sayısı boş bırakılamaz."_s << u"15"_s;
    QTest::newRow("letters") << u"15g"_s << u"Gün sayısı yalnızca rakamlardan oluşmalıdır."_s << u"15"_s;
    QTest::newRow("too many") << u"99999"_s << u"Gün sayısı çok büyük: en çok 3650 olabilir."_s << u"15"_s;
}

void CurrentReportsTest::dayCountIsSavedOnlyWhenValid()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    TestLibrary library;
    CurrentReports reports(library.db());
    QCOMPARE(reports.storedDayCount(), u"15"_s);
    // saveDayCount returns an empty string on success and the refusal message otherwise.
    QCOMPARE(reports.saveDayCount(typed), message);
    QCOMPARE(reports.storedDayCount(), stored);
    // The day count is stored as an SQLite integer, not as the typed text.
    QCOMPARE(library.db().scalar(u"SELECT typeof(GERVERGUN) FROM AYARLAR"_s).toString(), u"integer"_s);
}

void CurrentReportsTest::pickersAndGridNarrowByClassAndBranch()
{
    TestLibrary library;
    fillSchool(library);
    library.addStudent(104, u"Deniz"_s, u"Ünal"_s, 5, u"C"_s);
    CurrentReports reports(library.db());
    // Classes and branches come from current students, with 104 adding branch C.
    QCOMPARE(reports.classes(), (QStringList{u"5"_s, u"6"_s, u"7"_s}));
    QCOMPARE(reports.branches(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    QCOMPARE(reports.branchesOf(u"5"_s), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    QCOMPARE(reports.branchesOf(u"6"_s), (QStringList{u"A"_s, u"B"_s}));
    // A class text that is not digits yields no branches rather than every branch.
    QCOMPARE(reports.branchesOf(u"5 OR 1=1"_s), QStringList());

    RowModel grid;
    const auto numbers = [&grid] {
        QStringList texts;
        for (int r = 0; r < grid.rowCount(); ++r)
            texts << grid.text(r, u"NUMARA"_s);
        return texts;
    };
    // The grid takes the class and the branch as texts; an empty branch lists the whole class.
    reports.openStudents(grid, u"5"_s, {});
    QCOMPARE(numbers(), (QStringList{u"101"_s, u"102"_s, u"103"_s, u"104"_s}));
    QCOMPARE(grid.columnNames(), (QStringList{u"NUMARA"_s, u"AD"_s, u"SOYAD"_s}));
    reports.openStudents(grid, u"5"_s, u"A"_s);
    QCOMPARE(numbers(), (QStringList{u"101"_s, u"103"_s}));
    reports.openStudents(grid, u"5"_s, u"a"_s); // a typed branch finds its class in upper case
    QCOMPARE(numbers(), (QStringList{u"101"_s, u"103"_s}));
    // A non-digit class empties the grid, so the earlier rows do not stay behind.
    reports.openStudents(grid, u"5x"_s, {});
    QCOMPARE(grid.rowCount(), 0);
}

QTEST_GUILESS_MAIN(CurrentReportsTest)
#include "CurrentReportsTest.moc"

// Branch Ç comes after C, not after Z, in the pickers, the class lists and the whole-school lists.
void CurrentReportsTest::branchesFollowTheTurkishAlphabet()
{
    TestLibrary library;
    const QStringList branches = {u"D"_s, u"Ç"_s, u"C"_s, u"Z"_s, u"İ"_s, u"I"_s};
    for (int at = 0; at < branches.size(); ++at) {
        library.addStudent(500 + at, u"Ad"_s, u"Soyad"_s, 5, branches.at(at));
        // Each student gets one history row, so every branch reaches the class and whole-school
        // lists.
        library.addHistory(500 + at, u"K1"_s, u"Kaşağı"_s);
    }
    CurrentReports reports(library.db());
    const QStringList alphabet = {u"C"_s, u"Ç"_s, u"D"_s, u"I"_s, u"İ"_s, u"Z"_s};
    QCOMPARE(reports.branches(), alphabet);
    QCOMPARE(reports.branchesOf(u"5"_s), alphabet);
    // The four links sort by branch in that alphabet, both within class 5 and across the school.
    for (Link link : {Link::ClassList, Link::ClassDetail, Link::AllStudents, Link::AllStudentsDetail}) {
        const ReportRun run = reports.run(link, choice(u"5"_s));
        QVERIFY2(run.ready(), qPrintable(run.message));
        QCOMPARE(rowDigest(run.rows, {u"OGRSB"_s}), alphabet.join(u' '));
    }
}
