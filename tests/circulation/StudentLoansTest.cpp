/*
 * Checks StudentLoans::of, which summarises a student's borrowing. The summary holds the books
 * currently held, oldest first, with whole days late or none; the loans returned this period,
 * counted from the history table; and the student's rows in the archive. Clock::Fixed pins "now"
 * so the late limit, day count days before at the same time of day, can be traced exactly, and the
 * test checks that the summary agrees with the overdue list's own condition. A last test requires
 * that every statement StudentLoans runs searches through an index on the student number.
 */
#include "StudentLoans.h"

#include "Clock.h"
#include "Moment.h"
#include "Settings.h"
#include "Statement.h"
#include "TestLibrary.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The day books are counted late against: 20 March 2026, 12:00; 15 days allowed by default,
// so the limit is 5 March 2026, 12:00:00.
QDateTime now()
{
    // With the default 15 days the limit is 5 March 2026 12:00. A loan lent before it is late.
    return QDateTime(QDate(2026, 3, 20), QTime(12, 0));
}

// The held books as "number|title|lent|days late or -".
QStringList held(const StudentLoansSummary& summary)
{
    QStringList rows;
    // daysLate is empty when the loan is not late. A present value, even 0, means late by that
    // many whole days.
    for (const HeldLoan& loan : summary.held)
        rows << loan.bookNumber + u'|' + loan.title + u'|' + loan.lent + u'|' +
                    (loan.daysLate ? QString::number(*loan.daysLate) : u"-"_s);
    return rows;
}
} // namespace

class StudentLoansTest : public QObject
{
    Q_OBJECT

private slots:
    void showsHeldBooksAndReadingFigures_data()
    {
        QTest::addColumn<qint64>("student");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<qint64>("thisPeriod");
        QTest::addColumn<qint64>("archived");

        // Student 30 exists but has never borrowed, so the list is empty and both figures are
        // zero.
        QTest::newRow("no loans at all") << qint64(30) << QStringList() << qint64(0) << qint64(0);
        // No student 99 exists. This gives the same empty summary, not an error.
        QTest::newRow("unknown number") << qint64(99) << QStringList() << qint64(0) << qint64(0);
        // İnce Memed was lent 1 Mar 10:00, which is 4 days 2 hours before the 5 Mar 12:00 limit,
        // so it shows 4. Irmak Kıyısında (10 Mar) is not late. The figures come from two history
        // rows and three archive rows.
        QTest::newRow("a late and a current loan, oldest first")
            << qint64(12)
            << QStringList{u"100|İnce Memed|2026-03-01 10:00:00|4"_s,
                           u"200|Irmak Kıyısında|2026-03-10 09:00:00|-"_s}
            << qint64(2) << qint64(3);
        // Student 15's open loan is deleted below, so it holds nothing but has one history row.
        QTest::newRow("read only, holds nothing") << qint64(15) << QStringList() << qint64(1) << qint64(0);
    }

    void showsHeldBooksAndReadingFigures()
    {
        QFETCH(qint64, student);
        QFETCH(QStringList, books);
        QFETCH(qint64, thisPeriod);
        QFETCH(qint64, archived);

        TestLibrary library;
        library.addStudent(12, u"Ali"_s, u"Yılmaz"_s);
        library.addStudent(15, u"Ayşe"_s, u"Demir"_s);
        library.addStudent(30, u"Can"_s, u"Ak"_s);
        library.addOpenLoanOf(12, u"200"_s, u"Irmak Kıyısında"_s, u"2026-03-10 09:00:00"_s);
        library.addOpenLoanOf(12, u"100"_s, u"İnce Memed"_s, u"2026-03-01 10:00:00"_s);
        library.addOpenLoanOf(15, u"300"_s, u"Çalıkuşu"_s, u"2026-03-01 10:00:00"_s);
        // Removes the open loan directly, leaving student 15 with only a history row.
        library.db().run(u"DELETE FROM ODNCVERLNGEC WHERE OGRNMR = 15"_s); // returned since
        library.addHistory(12, u"1"_s, u"Bir"_s);
        library.addHistory(12, u"2"_s, u"İki"_s);
        library.addHistory(15, u"3"_s, u"Üç"_s);
        // Two of the rows share a period. The expected figure 3 shows that archive rows are
        // counted, not distinct periods.
        for (const QString& period : {u"2023-2024"_s, u"2024-2025"_s, u"2024-2025"_s})
            library.addArchive(12, u"Ali"_s, u"Yılmaz"_s, 8, u"A"_s, u"9"_s, u"Dokuz"_s, period);
        // An archive row of another student, which must not be counted for student 12.
        library.addArchive(31, u"Başka"_s, u"Öğrenci"_s, 8, u"A"_s, u"9"_s, u"Dokuz"_s, u"2024-2025"_s);

        const Clock::Fixed clock(now());
        const StudentLoansSummary summary = StudentLoans(library.db()).of(student);
        QCOMPARE(held(summary), books);
        QCOMPARE(summary.readThisPeriod, thisPeriod);
        QCOMPARE(summary.readInArchive, archived);
    }

    // The overdue list's limit: lent before `days` days ago at the same time of day.
    void turnsLateAtTheLimit_data()
    {
        // The day count is stored as text through Settings. An empty text must fall back to 15.
        QTest::addColumn<QString>("dayCount");
        QTest::addColumn<QString>("lent");
        QTest::addColumn<QString>("daysLate");

        // Lent one minute before the limit: late, but not yet by a whole day, hence 0.
        QTest::newRow("a minute before the limit") << u"15"_s << u"2026-03-05 11:59:00"_s << u"0"_s;
        // Lent exactly at the limit: not late. The comparison is strictly "before".
        QTest::newRow("at the limit") << u"15"_s << u"2026-03-05 12:00:00"_s << u"-"_s;
        QTest::newRow("a minute after the limit") << u"15"_s << u"2026-03-05 12:01:00"_s << u"-"_s;
        QTest::newRow("a day and a minute before") << u"15"_s << u"2026-03-04 11:59:00"_s << u"1"_s;
        QTest::newRow("a day less a minute before") << u"15"_s << u"2026-03-04 12:01:00"_s << u"0"_s;
        // With a day count of 0 the limit is "now" itself, so a loan made a minute ago is already
        // late.
        QTest::newRow("day count 0, lent a minute ago") << u"0"_s << u"2026-03-20 11:59:00"_s << u"0"_s;
        // The limit is 17 Mar 12:00. From 26 Feb 12:00 that is 2 days to the end of February (2026
        // is not a leap year) plus 17, so 19 days. The extra second before noon does not make a
        // twentieth day.
        QTest::newRow("day count 3, over a month boundary") << u"3"_s << u"2026-02-26 11:59:59"_s << u"19"_s;
        QTest::newRow("no day count: the default 15") << QString() << u"2026-03-05 11:59:00"_s << u"0"_s;
        // A lending time that cannot be read as a moment is never counted late.
        QTest::newRow("not a moment") << u"15"_s << u"bilinmiyor"_s << u"-"_s;
    }

    void turnsLateAtTheLimit()
    {
        QFETCH(QString, dayCount);
        QFETCH(QString, lent);
        QFETCH(QString, daysLate);

        TestLibrary library;
        library.addStudent(12, u"Ali"_s, u"Yılmaz"_s);
        library.addOpenLoanOf(12, u"200"_s, u"Irmak Kıyısında"_s, lent);
        Settings::writeDayCount(library.db(), dayCount);

        const Clock::Fixed clock(now());
        StudentLoans loans(library.db());
        // The student holds exactly one loan, shown with the same lending text and the expected
        // lateness.
        QCOMPARE(held(loans.of(12)), QStringList{u"200|Irmak Kıyısında|"_s + lent + u'|' + daysLate});
        // The same loans as the overdue list's own condition finds.
        const qint64 overdue = library.countWhere(u"SELECT count(*) FROM ODNCVERLNGEC WHERE ALTRH < ?"_s,
                                                  {Moment::lateLimit(now(), loans.dayCount())});
        // The display and the overdue list must agree: one overdue row exactly when a lateness
        // value is shown.
        QCOMPARE(overdue, daysLate == u"-"_s ? 0 : 1);
    }

    // Every statement from StudentLoans::statements() is planned with parameter 1 bound to a
    // student number. The last column of each plan row is its detail text.
    void readsThroughTheStudentIndexes()
    {
        TestLibrary library;
        for (const QString& sql : StudentLoans::statements()) {
            Statement plan = library.db().prepare(u"EXPLAIN QUERY PLAN "_s + sql);
            plan.bind(1, qint64(12));
            QStringList details;
            while (plan.step())
                details << plan.text(plan.columnCount() - 1);
            const QString said = details.join(u"; "_s);
            // The plan rows are joined, so only the first must begin with SEARCH; a full scan
            // reads "SCAN" and fails. INDEX and OGRNMR may appear in any row. The failure message
            // prints the statement and its plan.
            QVERIFY2(said.startsWith(u"SEARCH"_s) && said.contains(u"INDEX"_s) && said.contains(u"OGRNMR"_s),
                     qPrintable(sql + u" → "_s + said));
        }
    }
};

QTEST_GUILESS_MAIN(StudentLoansTest)
#include "StudentLoansTest.moc"
