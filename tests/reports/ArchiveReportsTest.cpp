/*
 * Runs ArchiveReports against an archive that TestLibrary fills, and checks several behaviours:
 * the message each report link stops with when a choice is missing or malformed; the layout and
 * ordered rows each link returns; the period, class and branch pickers; the student grid; and
 * period deletion. Each test builds its own TestLibrary and an ArchiveReports on that library's
 * db(), so no state carries from one test to the next. Rows are compared as joined text through
 * rowDigest or periodsLeft, which checks order and values at once. Deletion tests also list
 * SafetyCopies in the library's folder to see whether a copy was taken.
 */
#include "ArchiveReports.h"

#include "DataFolder.h"
#include "DbError.h"
#include "RowDigest.h"
#include "RowModel.h"
#include "SafetyCopies.h"
#include "TestLibrary.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Link = ArchiveReports::Link;

// Registers Link as a metatype so that QTest::addColumn<Link> and QFETCH can carry the enum in
// data rows.
Q_DECLARE_METATYPE(ArchiveReports::Link)

namespace {

// Two periods with two classes of two branches, and periods whose labels a pattern match or a
// careless quote would widen.
void fillArchive(TestLibrary& library)
{
    // The book title is always "Kitap " followed by the book number, so one book number never
    // appears under two titles.
    const auto add = [&library](qint64 number, const char* name, const char* surname, int grade,
                                const char* branch, const char* book, const QString& period) {
        library.addArchive(number, QString::fromUtf8(name), QString::fromUtf8(surname), grade,
                           QString::fromUtf8(branch), QString::fromUtf8(book),
                           u"Kitap "_s + QString::fromUtf8(book), period);
    };
    // This period holds seven rows over classes 5 and 6, branches A and B: 101 and 202 read one
    // book each, 102 two and 201 three; the expected counts in linksListTheirRowsInOrder_data rest
    // on this.
    const QString last = u"2025-2026"_s;
    // 102 is added before 101, so any number order a report shows must come from its own sorting.
    add(102, "Ayşe", "O'Brien", 5, "B", "K2", last);
    add(101, "Ali", "Kaya", 5, "A", "K1", last);
    add(102, "Ayşe", "O'Brien", 5, "B", "K1", last);
    add(201, "Elif", "Şahin", 6, "A", "K3", last);
    add(201, "Elif", "Şahin", 6, "A", "K1", last);
    add(201, "Elif", "Şahin", 6, "A", "K4", last);
    add(202, "Mert", "Koç", 6, "B", "K5", last);
    // Classes 4 and 7 appear only outside 2025-2026, so they reach the class picker only if it
    // spans every period.
    add(101, "Ali", "Kaya", 4, "A", "K9", u"2024-2025"_s);
    add(301, "Nehir", "Aslan", 7, "C", "K8", u"2024-2025"_s);
    // Each of these four labels holds one copy of the same row, and each differs from a real label
    // only by pattern characters, a quote or blanks; a loose match in a report or a deletion would
    // pull in extra rows.
    add(101, "Ali", "Kaya", 4, "A", "K7", u"2024%"_s);
    add(101, "Ali", "Kaya", 4, "A", "K7", u"2024_2025"_s);
    add(101, "Ali", "Kaya", 4, "A", "K7", u"Bahar'25"_s);
    add(101, "Ali", "Kaya", 4, "A", "K7", u" 2025-2026 "_s);
}

// Returns one "[label]count" entry per period, sorted by DONEM; the brackets make blanks around a
// label visible, e.g. "[ 2025-2026 ]1" next to "[2025-2026]7".
QStringList periodsLeft(TestLibrary& library)
{
    QStringList labels;
    // Reads the table directly rather than through ArchiveReports, so deletion results are checked
    // by a query of their own.
    Statement query =
        library.db().prepare(u"SELECT DONEM, count(*) FROM YEDEKYIL GROUP BY DONEM ORDER BY DONEM"_s);
    while (query.step())
        labels << u"[%1]%2"_s.arg(query.text(0)).arg(query.integer(1));
    return labels;
}

} // namespace

class ArchiveReportsTest : public QObject
{
    Q_OBJECT
private slots:
    void checksStopTheLinkInOrder_data();
    void checksStopTheLinkInOrder();
    void linksListTheirRowsInOrder_data();
    void linksListTheirRowsInOrder();
    void pickersListTheWholeArchive();
    void branchesFollowTheTurkishAlphabet();
    void gridFollowsTheFilledPickers_data();
    void gridFollowsTheFilledPickers();
    void deletingRemovesExactlyThatPeriod_data();
    void deletingRemovesExactlyThatPeriod();
    void deletingAnUnknownLabelDeletesNothing();
    void failedDeletionLeavesEveryRow();
};

// Each row pairs a link and its choice texts with the message it must stop on; when several
// choices are missing, the expected message shows which check runs first.
void ArchiveReportsTest::checksStopTheLinkInOrder_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QStringList>("texts"); // period, class, branch, selected student
    QTest::addColumn<QString>("message");
    const QString period = u"Lütfen Dönemi Seçiniz"_s;
    const QString grade = u"Lütfen Sınıfı Seçiniz"_s;
    const QString branch = u"Lütfen Şubeyi Seçiniz"_s;
    // Period and class are both empty and the period message wins, so the period is checked before
    // the class.
    QTest::newRow("class list, nothing") << Link::ClassList << QStringList{u""_s, u""_s} << period;
    QTest::newRow("class list, no class") << Link::ClassList << QStringList{u"2025-2026"_s, u""_s} << grade;
    QTest::newRow("class detail, no period") << Link::ClassDetail << QStringList{u""_s, u"5"_s} << period;
    QTest::newRow("branch list, no class")
        << Link::BranchList << QStringList{u"2025-2026"_s, u""_s, u"A"_s} << grade;
    QTest::newRow("branch detail, no branch")
        << Link::BranchDetail << QStringList{u"2025-2026"_s, u"5"_s, u""_s} << branch;
    // All pickers are filled but "5'" is not digits only, so the digits check on the class runs
    // after the empty checks.
    QTest::newRow("class not a number") << Link::BranchDetail << QStringList{u"2025-2026"_s, u"5'"_s, u"A"_s}
                                        << u"Sınıf yalnızca rakamlardan oluşmalıdır."_s;
    // With every text empty, this link asks for the student, not the period; row "A5 with no
    // period, empty" shows it then runs with no rows.
    QTest::newRow("no selected student, period not asked")
        << Link::SelectedStudent << QStringList{u""_s, u""_s, u""_s, u""_s} << u"Lütfen Öğrenciyi Seçiniz"_s;
    // The class and branch given do not matter; the whole-period link still stops on the missing
    // period.
    QTest::newRow("whole period") << Link::AllStudents << QStringList{u""_s, u"5"_s, u"A"_s} << period;
    QTest::newRow("whole period in detail") << Link::AllStudentsDetail << QStringList{} << period;
    QTest::newRow("by reading count") << Link::ByReadingCount << QStringList{} << period;
    QTest::newRow("most read") << Link::MostRead << QStringList{} << period;
}

void ArchiveReportsTest::checksStopTheLinkInOrder()
{
    QFETCH(Link, link);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    TestLibrary library;
    fillArchive(library);
    ArchiveReports reports(library.db());
    // QStringList::value returns an empty string past the end, so a short texts list leaves the
    // remaining choices empty.
    const ReportRun run = reports.run(link, {texts.value(0), texts.value(1), texts.value(2), texts.value(3)});
    QCOMPARE(run.message, message);
}

void ArchiveReportsTest::linksListTheirRowsInOrder_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("rows");
    const QString last = u"2025-2026"_s;
    // counts is the column set of the per-student list reports, where Sayi is that student's row
    // count; books is the set for the detail reports.
    const QStringList counts = {u"OGRNMR"_s, u"OGRSYD"_s, u"OGRSB"_s, u"DONEM"_s, u"Sayi"_s};
    const QStringList books = {u"OGRNMR"_s, u"KTPNMR"_s};
    // 101 in branch A comes before 102 in branch B, with counts 1 and 2 from fillArchive.
    QTest::newRow("A1 class by branch and number")
        << Link::ClassList << QStringList{last, u"5"_s} << u"Arsivsinifliste"_s << counts
        << u"101:Kaya:A:2025-2026:1 102:O'Brien:B:2025-2026:2"_s;
    // 102's rows appear as K2 then K1, the order fillArchive added them.
    QTest::newRow("A2 class in detail") << Link::ClassDetail << QStringList{last, u"5"_s}
                                        << u"Arsivayrntsnflst"_s << books << u"101:K1 102:K2 102:K1"_s;
    QTest::newRow("A3 branch") << Link::BranchList << QStringList{last, u"6"_s, u"B"_s} << u"Arsivsubeliste"_s
                               << counts << u"202:Koç:B:2025-2026:1"_s;
    // A lower-case "b" finds branch B, so the typed branch is compared in upper case.
    QTest::newRow("A3 branch typed in lower case")
        << Link::BranchList << QStringList{last, u"6"_s, u"b"_s} << u"Arsivsubeliste"_s << counts
        << u"202:Koç:B:2025-2026:1"_s;
    QTest::newRow("A4 branch in detail") << Link::BranchDetail << QStringList{last, u"6"_s, u"A"_s}
                                         << u"Arsivayrntsb"_s << books << u"201:K3 201:K1 201:K4"_s;
    // Only K9 is listed: Ali's K1 in 2025-2026 and his K7 under the odd labels fall outside the
    // chosen period.
    QTest::newRow("A5 the student in that period")
        << Link::SelectedStudent << QStringList{u"2024-2025"_s, u""_s, u""_s, u"101"_s} << u"Arsivogr"_s
        << books << u"101:K9"_s;
    QTest::newRow("A5 with no period, empty")
        << Link::SelectedStudent << QStringList{u""_s, u""_s, u""_s, u"101"_s} << u"Arsivogr"_s << books
        << u""_s;
    QTest::newRow("A6 whole period") << Link::AllStudents << QStringList{last} << u"Arsivtumogr"_s
                                     << QStringList{u"OGRNMR"_s, u"Sayi"_s} << u"101:1 102:2 201:3 202:1"_s;
    QTest::newRow("A7 whole period in detail")
        << Link::AllStudentsDetail << QStringList{last} << u"Arsivtumograyrnt"_s << books
        << u"101:K1 102:K2 102:K1 201:K3 201:K1 201:K4 202:K5"_s;
    // Highest count first, then ties by number: 201 (3) and 102 (2), then 101 and 202 with one
    // each.
    QTest::newRow("A8 by reading count")
        << Link::ByReadingCount << QStringList{last} << u"Arsivokumasay"_s
        << QStringList{u"OGRNMR"_s, u"Sayi"_s} << u"201:3 102:2 101:1 202:1"_s;
    // K1 was read by 101, 102 and 201, so it takes rank 1; the four books read once share rank 2
    // and follow in book order.
    QTest::newRow("most read of the period")
        << Link::MostRead << QStringList{last} << u"Arsivencokokunan"_s
        << QStringList{u"SIRA"_s, u"KTPNMR"_s, u"Sayi"_s, u"DONEM"_s}
        << u"1:K1:3:2025-2026 2:K2:1:2025-2026 2:K3:1:2025-2026 2:K4:1:2025-2026 2:K5:1:2025-2026"_s;
    // "2024%" lists only its own row, not those of 2024-2025 or 2024_2025, so the label is
    // compared as plain text.
    QTest::newRow("a pattern label is a label") << Link::AllStudentsDetail << QStringList{u"2024%"_s}
                                                << u"Arsivtumograyrnt"_s << books << u"101:K7"_s;
    // The blank-padded label gives only its own single row, not the seven rows of 2025-2026.
    QTest::newRow("blanks count") << Link::AllStudents << QStringList{u" 2025-2026 "_s} << u"Arsivtumogr"_s
                                  << QStringList{u"OGRNMR"_s, u"Sayi"_s} << u"101:1"_s;
    QTest::newRow("a quote in the label")
        << Link::ByReadingCount << QStringList{u"Bahar'25"_s} << u"Arsivokumasay"_s
        << QStringList{u"OGRNMR"_s, u"DONEM"_s} << u"101:Bahar'25"_s;
}

void ArchiveReportsTest::linksListTheirRowsInOrder()
{
    QFETCH(Link, link);
    QFETCH(QStringList, texts);
    QFETCH(QString, layout);
    QFETCH(QStringList, columns);
    QFETCH(QString, rows);
    TestLibrary library;
    fillArchive(library);
    ArchiveReports reports(library.db());
    const ReportRun run = reports.run(link, {texts.value(0), texts.value(1), texts.value(2), texts.value(3)});
    // On failure QVERIFY2 prints run.message, so an unexpected stop names its reason in the test
    // log.
    QVERIFY2(run.ready(), qPrintable(run.message));
    QCOMPARE(run.layout, layout);
    QCOMPARE(rowDigest(run.rows, columns), rows);
}

void ArchiveReportsTest::pickersListTheWholeArchive()
{
    TestLibrary library;
    ArchiveReports reports(library.db());
    // This ArchiveReports was built before fillArchive and then sees the new rows, so the pickers
    // read the database on every call.
    QCOMPARE(reports.periods(), QStringList());
    QCOMPARE(reports.classes(), QStringList());
    fillArchive(library);
    // Each label appears once, although 2025-2026 and 2024-2025 hold several rows; the order is
    // descending, with the blank-padded label last.
    QCOMPARE(reports.periods(), (QStringList{u"Bahar'25"_s, u"2025-2026"_s, u"2024_2025"_s, u"2024-2025"_s,
                                             u"2024%"_s, u" 2025-2026 "_s}));
    // 4 and 7 come only from older or odd periods, so the class picker covers the whole archive.
    QCOMPARE(reports.classes(), (QStringList{u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
    QCOMPARE(reports.branches(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
}

void ArchiveReportsTest::gridFollowsTheFilledPickers_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("rows");
    // With no period the grid stays empty, even though a class and a branch are given.
    QTest::newRow("no period") << QStringList{u""_s, u"5"_s, u"A"_s} << u""_s;
    // 102 and 201 have several archive rows but appear once each, ordered by class, branch and
    // number.
    QTest::newRow("G1 period: class, branch, number")
        << QStringList{u"2025-2026"_s} << u"101:5:A 102:5:B 201:6:A 202:6:B"_s;
    QTest::newRow("G2 class by number") << QStringList{u"2025-2026"_s, u"6"_s} << u"201:6:A 202:6:B"_s;
    QTest::newRow("G3 class and branch") << QStringList{u"2025-2026"_s, u"5"_s, u"B"_s} << u"102:5:B"_s;
    QTest::newRow("G3 branch typed in lower case")
        << QStringList{u"2025-2026"_s, u"5"_s, u"b"_s} << u"102:5:B"_s;
    // Class 7 exists only in 2024-2025, so the 2025-2026 grid for it is empty.
    QTest::newRow("class of no student in the period") << QStringList{u"2025-2026"_s, u"7"_s} << u""_s;
    // A class text that is not a number gives an empty grid, not a message.
    QTest::newRow("class not a number") << QStringList{u"2025-2026"_s, u"5 OR 1"_s} << u""_s;
}

void ArchiveReportsTest::gridFollowsTheFilledPickers()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, rows);
    TestLibrary library;
    fillArchive(library);
    ArchiveReports reports(library.db());
    RowModel grid;
    // The fourth choice, the selected student, plays no part in the grid.
    reports.openStudents(grid, {texts.value(0), texts.value(1), texts.value(2), {}});
    QStringList lines;
    for (int r = 0; r < grid.rowCount(); ++r)
        lines << u"%1:%2:%3"_s.arg(grid.text(r, u"OGRNMR"_s), grid.text(r, u"OGRSNF"_s),
                                   grid.text(r, u"OGRSB"_s));
    QCOMPARE(lines.join(u' '), rows);
}

void ArchiveReportsTest::deletingRemovesExactlyThatPeriod_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("left");
    // This is periodsLeft right after fillArchive; each data row removes exactly one entry, so
    // losing a row from any other period would show as a mismatch.
    const QStringList all = {u"[ 2025-2026 ]1"_s, u"[2024%]1"_s,     u"[2024-2025]2"_s,
                             u"[2024_2025]1"_s,   u"[2025-2026]7"_s, u"[Bahar'25]1"_s};
    const auto without = [&all](const QString& entry) {
        QStringList left = all;
        left.removeOne(entry);
        return left;
    };
    QTest::newRow("plain label") << u"2024-2025"_s << without(u"[2024-2025]2"_s);
    QTest::newRow("percent") << u"2024%"_s << without(u"[2024%]1"_s);
    QTest::newRow("underscore") << u"2024_2025"_s << without(u"[2024_2025]1"_s);
    QTest::newRow("quote") << u"Bahar'25"_s << without(u"[Bahar'25]1"_s);
    QTest::newRow("blanks around") << u" 2025-2026 "_s << without(u"[ 2025-2026 ]1"_s);
    // Deleting "2025-2026" removes its seven rows and keeps the blank-padded " 2025-2026 ".
    QTest::newRow("without the blanks") << u"2025-2026"_s << without(u"[2025-2026]7"_s);
}

void ArchiveReportsTest::deletingRemovesExactlyThatPeriod()
{
    QFETCH(QString, label);
    QFETCH(QStringList, left);
    TestLibrary library;
    fillArchive(library);
    ArchiveReports reports(library.db());
    const DataFolder folder(library.path());
    const Outcome<> outcome = reports.deletePeriod(label, {}, folder);
    QVERIFY(outcome.isDone());
    QCOMPARE(outcome.message(), u"Seçilen dönem silindi"_s);
    QCOMPARE(periodsLeft(library), left);
    // A successful deletion leaves exactly one safety copy, tagged with the period-deletion
    // operation.
    const auto copies = SafetyCopies::list(folder);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first().operation, u"Dönem Silme"_s);
}

void ArchiveReportsTest::deletingAnUnknownLabelDeletesNothing()
{
    TestLibrary library;
    fillArchive(library);
    ArchiveReports reports(library.db());
    const QStringList before = periodsLeft(library);
    // A prefix, a lone pattern character, a trailing blank and a quoted condition: none equals a
    // stored label, so hasPeriod is false and deletion is refused.
    for (const QString& label : {u"2024"_s, u"%"_s, u"2024-2025 "_s, u"' OR ''='"_s}) {
        QVERIFY(!reports.hasPeriod(label));
        const Outcome<> outcome = reports.deletePeriod(label, {}, DataFolder(library.path()));
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(), u"Bu adla arşivlenmiş bir dönem yok; hiçbir kayıt silinmedi."_s);
    }
    QCOMPARE(periodsLeft(library), before);
    // A refused deletion takes no safety copy.
    QVERIFY(SafetyCopies::list(DataFolder(library.path())).isEmpty());
}

void ArchiveReportsTest::failedDeletionLeavesEveryRow()
{
    TestLibrary library;
    fillArchive(library);
    ArchiveReports reports(library.db());
    const QStringList before = periodsLeft(library);
    // failOn makes the DELETE on YEDEKYIL fail, so deletePeriod must throw DbError; the unchanged
    // periodsLeft afterwards shows that no row was removed.
    library.failOn(u"DELETE"_s, u"YEDEKYIL"_s);
    QVERIFY_THROWS_EXCEPTION(DbError,
                             (void)reports.deletePeriod(u"2025-2026"_s, {}, DataFolder(library.path())));
    library.stopFailing();
    QCOMPARE(periodsLeft(library), before);
}

// The test class is declared in this .cpp with Q_OBJECT, so the generated .moc must be included
// here.
QTEST_GUILESS_MAIN(ArchiveReportsTest)
#include "ArchiveReportsTest.moc"

// Branch Ç comes after C, not after Z, in the branch picker and the period's class lists; the
// periods run backwards in the same alphabet.
void ArchiveReportsTest::branchesFollowTheTurkishAlphabet()
{
    TestLibrary library;
    const QStringList branches = {u"D"_s, u"Ç"_s, u"C"_s, u"Z"_s, u"İ"_s, u"I"_s};
    for (int at = 0; at < branches.size(); ++at)
        library.addArchive(500 + at, u"Ad"_s, u"Soyad"_s, 5, branches.at(at), u"K1"_s, u"Kaşağı"_s,
                           u"2025-2026"_s);
    ArchiveReports reports(library.db());
    // Ç follows C and İ follows I; in plain code-point order, Ç and İ would sort after Z.
    const QStringList alphabet = {u"C"_s, u"Ç"_s, u"D"_s, u"I"_s, u"İ"_s, u"Z"_s};
    QCOMPARE(reports.branches(), alphabet);
    for (const QString& period : {u"Şubat 2026"_s, u"Temmuz 2026"_s, u"Çarşamba"_s})
        library.addArchive(600, u"Ad"_s, u"Soyad"_s, 5, u"A"_s, u"K1"_s, u"Kaşağı"_s, period);
    // Periods run descending: Ş sorts before T and Ç right after C, so Temmuz comes first, then
    // Şubat and Çarşamba, with digits last.
    QCOMPARE(reports.periods(),
             (QStringList{u"Temmuz 2026"_s, u"Şubat 2026"_s, u"Çarşamba"_s, u"2025-2026"_s}));
    const ReportRun run = reports.run(Link::ClassList, {u"2025-2026"_s, u"5"_s, {}, {}});
    QVERIFY2(run.ready(), qPrintable(run.message));
    // The class list for 5 carries the branches in that same alphabet.
    QCOMPARE(rowDigest(run.rows, {u"OGRSB"_s}), alphabet.join(u' '));
}
