/*
 * Checks the book-return workflow of Returning against a TestLibrary that each test seeds itself,
 * so no rows carry over between data rows. The tests cover open loans found by book or student
 * number, the order in which giveBack refuses an incomplete request, and the one loan it returns
 * when two share a lending second. They also check the shelf-count update with its notes, and that
 * a failure at any write step leaves the loan table, the history table and the shelf count as they
 * were. Where a return time is written, Clock::Fixed pins the current moment so the history row
 * can be compared exactly.
 */
#include "Returning.h"

#include "Clock.h"
#include "DbError.h"
#include "RowModel.h"
#include "TestLibrary.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers the enum with Qt's meta-type system, which QTest::addColumn<ReturningField> and QFETCH
// need to carry it in a data row.
Q_DECLARE_METATYPE(ReturningField)

class ReturningTest : public QObject
{
    Q_OBJECT

private:
    // The moment of a return: its time is stamped on the chosen date.
    static QDateTime deskMoment() { return QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)); }

    // Reads the model row by row through Returning::loanAt. Comparing the result checks both which
    // loans were found and the order they were listed in.
    static QStringList titles(const RowModel& loans)
    {
        QStringList result;
        for (int row = 0; row < loans.rowCount(); ++row)
            result << Returning::loanAt(loans, row).bookTitle;
        return result;
    }

    // Reads the first history row as nine texts, in the column order the expected lists use. The
    // list is empty when the history table has no row.
    static QStringList historyRow(Database& db)
    {
        Statement row = db.prepare(
            u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH FROM ODNCVERLN"_s);
        QStringList values;
        if (row.step()) {
            // The count matches the nine columns named in the SELECT above.
            for (int c = 0; c < 9; ++c)
                values << row.text(c);
        }
        return values;
    }

private slots:
    // The book rows use the seeded loans of book 100 (two students) and book 869000000001. The
    // student rows use student 12's three loans, which are added out of date order.
    void findsOpenLoansOldestFirst_data()
    {
        QTest::addColumn<bool>("byStudent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("book out with two students") << false << u"100"_s << QStringList{u"Eski"_s, u"Yeni"_s};
        // "10" is a leading part of "100", yet it finds nothing: a book number must match whole.
        QTest::newRow("book number in part") << false << u"10"_s << QStringList{};
        // The thirteen digits typed here reach the loan recorded under the twelve-digit book
        // number 869000000001.
        QTest::newRow("label of a twelve-digit number scanned")
            << false << u"8690000000012"_s << QStringList{u"Çalıkuşu"_s};
        // The loans were added Son (20th), Eski (1st), Orta (10th). The list must come back sorted
        // by lending time: Eski, Orta, Son.
        QTest::newRow("student with three books")
            << true << u"12"_s << QStringList{u"Eski"_s, u"Orta"_s, u"Son"_s};
        // The leading zeros are dropped when the text is read as a number, so "012" finds student
        // 12.
        QTest::newRow("student number with leading zeros")
            << true << u"012"_s << QStringList{u"Eski"_s, u"Orta"_s, u"Son"_s};
        // A trailing letter makes the whole input unusable rather than being cut off, so nothing
        // is found.
        QTest::newRow("student number with letters") << true << u"12b"_s << QStringList{};
        // The blank and the tab around the digits are ignored. The 18-digit number then finds the
        // seeded student's loan.
        QTest::newRow("student number of 18 digits")
            << true << u" 999999999999999999\t"_s << QStringList{u"Uzun"_s};
        // No loan carries this 19-digit number, which still fits in 64 bits. The row expects an
        // empty list and no exception.
        QTest::newRow("student number of 19 digits") << true << u"1000000000000000000"_s << QStringList{};
        // The value is 10^19, above the largest qint64 (about 9.22 × 10^18). It must yield an
        // empty list, not a wrapped or clamped number.
        QTest::newRow("student number past 64 bits") << true << u"10000000000000000000"_s << QStringList{};
        QTest::newRow("student number empty") << true << QString() << QStringList{};
    }

    void findsOpenLoansOldestFirst()
    {
        QFETCH(bool, byStudent);
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        // A fresh library for each data row. Book 100 is lent twice, to students 12 and 15, so the
        // lookup by book returns Eski (1 Feb) before Yeni (15 Feb).
        TestLibrary library;
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"300"_s, u"Son"_s, u"2026-02-20 08:00:00"_s);
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"Eski"_s, u"2026-02-01 08:00:00"_s);
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"200"_s, u"Orta"_s, u"2026-02-10 08:00:00"_s);
        library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"100"_s, u"Yeni"_s, u"2026-02-15 08:00:00"_s);
        library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"869000000001"_s, u"Çalıkuşu"_s,
                        u"2026-02-17 08:00:00"_s);
        // The student number is 18 nines, the longest number in the data above that finds a loan.
        library.addLoan(999999999999999999, u"Can"_s, u"Er"_s, u"700"_s, u"Uzun"_s, u"2026-02-16 08:00:00"_s);
        Returning returning(library.db());
        RowModel loans;
        if (byStudent)
            returning.findLoansByStudent(loans, typed);
        else
            returning.findLoansByBook(loans, typed);
        QCOMPARE(ReturningTest::titles(loans), titles);
    }

    // The five flags fill a ReturnRequest. The rows follow the order in which giveBack checks
    // them: found, then a chosen loan, then a date, then whether the loan still exists. Each row
    // satisfies every earlier check.
    void refusesInOrderAndWritesNothing_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("bookTyped");
        QTest::addColumn<bool>("studentTyped");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ReturningField>("focus");

        using F = ReturningField;
        // Nothing was found, so the request is refused before any other check. The focus goes to
        // the student number even though a book number was typed.
        QTest::newRow("nothing found")
            << false << true << false << false << false
            << u"Olmayan öğrenci ya da kitap numarasını girdiniz, lütfen düzeltiniz"_s << F::StudentNumber;
        QTest::newRow("student's books, none picked")
            << true << false << true << false << false << u"Lütfen geri alınacak kitabı seçiniz"_s
            << F::PickList;
        // Neither number is typed, yet the "pick a book" message is given. The "pick the student"
        // text appears only when a book number was typed.
        QTest::newRow("book number emptied after a match")
            << true << false << false << false << true << u"Lütfen geri alınacak kitabı seçiniz"_s
            << F::PickList;
        QTest::newRow("book's students, none picked")
            << true << true << false << false << false << u"Lütfen kitabı geri veren öğrenciyi seçiniz"_s
            << F::PickList;
        // The only refusal with no field to focus (F::None).
        QTest::newRow("no date") << true << true << false << true << false << u"Lütfen tarihi giriniz"_s
                                 << F::None;
        // Every check before this one passes. The refusal comes only when the chosen loan id is
        // missing from the table, and the focus returns to the student number so the loan is
        // searched for again.
        QTest::newRow("loan gone since the lookup")
            << true << true << false << true << true
            << u"Bu ödünç kaydı artık bulunmuyor, lütfen kitabı yeniden arayınız"_s << F::StudentNumber;
    }

    void refusesInOrderAndWritesNothing()
    {
        QFETCH(bool, found);
        QFETCH(bool, bookTyped);
        QFETCH(bool, studentTyped);
        QFETCH(bool, chosen);
        QFETCH(bool, dated);
        QFETCH(QString, message);
        QFETCH(ReturningField, focus);
        TestLibrary library;
        library.addBook(u"100"_s, u"Eski"_s, 3, 2);
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"Eski"_s, u"2026-02-01 08:00:00"_s);
        // The fields are, in order: return date, found, book typed, student typed, loan id. An
        // invalid QDate stands for "no date".
        ReturnRequest request{dated ? QDate(2026, 3, 2) : QDate(), found, bookTyped, studentTyped,
                              std::nullopt};
        if (chosen)
            request.loanId = 4711; // no such loan: only the last case gets that far

        const ReturnOutcome outcome = Returning(library.db()).giveBack(request);
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(), message);
        QCOMPARE(outcome.focus(), focus);
        // After any refusal the loan is still open, no history row was written, and the shelf
        // count keeps its seeded 2.
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(library.count(u"ODNCVERLN"_s), 0);
        QCOMPARE(library.shelfCount(u"100"_s, u"Eski"_s).toLongLong(), 2);
    }

    // Both loans have the same lending time. Returning the second must leave the first untouched,
    // which only works if the loan is picked by its id and not by its time.
    void returnsExactlyTheChosenLoanOfTwoInTheSameSecond()
    {
        TestLibrary library;
        library.addBook(u"100"_s, u"Çalıkuşu"_s, 3, 1);
        library.addBook(u"200"_s, u"Yaban"_s, 2, 1);
        const QString sameSecond = u"2018-10-01 11:12:13"_s;
        // addLoan returns the new loan's id, which the request carries as the chosen loan.
        const qint64 first = library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"Çalıkuşu"_s, sameSecond);
        const qint64 second = library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"200"_s, u"Yaban"_s, sameSecond);

        const Clock::Fixed clock(deskMoment());
        Returning returning(library.db());
        // The request is: date 15 Oct 2018, found, no book number typed, student number typed,
        // loan `second`.
        const ReturnOutcome outcome = returning.giveBack({QDate(2018, 10, 15), true, false, true, second});
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.message(),
                 u"Yaban adlı ve 200 numaralı kitap 15 numaralı Ayşe Demir adlı öğrenciden alındı."_s);
        // The history row copies the loan's student and book. It pairs the original lending time
        // with a return time made of the request's date and the fixed clock's 09:30:00.
        QCOMPARE(historyRow(library.db()),
                 (QStringList{u"15"_s, u"Ayşe"_s, u"Demir"_s, u"9"_s, u"A"_s, u"200"_s, u"Yaban"_s,
                              sameSecond, u"2018-10-15 09:30:00"_s}));
        // Only the returned book's shelf count rises (1 → 2). The other book's count stays 1.
        QCOMPARE(library.shelfCount(u"200"_s, u"Yaban"_s).toLongLong(), 2);
        QCOMPARE(library.shelfCount(u"100"_s, u"Çalıkuşu"_s).toLongLong(), 1);
        // group_concat over the open loans gives exactly `first`. That shows one open loan is left
        // and that it is the other one.
        QCOMPARE(library.db().scalar(u"SELECT group_concat(ODUNCNO) FROM ODNCVERLNGEC"_s).toLongLong(),
                 first);

        // The other one comes back on its own.
        QVERIFY(returning.giveBack({QDate(2018, 10, 15), true, true, false, first}).isDone());
        // With both loans returned, the open-loan table is empty and the history holds two rows.
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.count(u"ODNCVERLN"_s), 2);
        QCOMPARE(library.shelfCount(u"100"_s, u"Çalıkuşu"_s).toLongLong(), 2);
    }

    // Two books share number 100 but have different titles. Only the one matching the loan's title
    // may change. `shelf` is the starting count of Öbürü.
    void raisesTheShelfCountOfTheLentBookOnly_data()
    {
        QTest::addColumn<QString>("lentTitle");
        QTest::addColumn<QVariant>("shelf");
        QTest::addColumn<QVariant>("after"); // of the lent book; invalid when it is gone or NULL
        QTest::addColumn<QString>("note");   // what the confirmation adds
        // A zero count is raised to 1, and the confirmation has no added note.
        QTest::newRow("the second of a shared number")
            << u"Öbürü"_s << QVariant(0) << QVariant(1LL) << QString();
        // The loan names a title no book has. Neither book is changed, and the note says why.
        QTest::newRow("book gone")
            << u"Silinmiş"_s << QVariant() << QVariant()
            << u"\nBu numara ve adla kayıtlı bir kitap artık bulunmadığından raftaki kitap "
               u"sayısı değiştirilmedi."_s;
        // Öbürü exists but its shelf count is NULL. It stays NULL rather than becoming 1, and a
        // different note is added.
        QTest::newRow("shelf count unknown")
            << u"Öbürü"_s << QVariant() << QVariant()
            << u"\nKitabın raftaki sayısı kayıtlı olmadığından değiştirilmedi."_s;
    }

    void raisesTheShelfCountOfTheLentBookOnly()
    {
        QFETCH(QString, lentTitle);
        QFETCH(QVariant, shelf);
        QFETCH(QVariant, after);
        QFETCH(QString, note);
        TestLibrary library;
        // İlki shares the number with a count of 4. It must still read 4 afterwards.
        library.addBook(u"100"_s, u"İlki"_s, 4, 4);
        library.addBook(u"100"_s, u"Öbürü"_s, 1, shelf);
        const qint64 loan =
            library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, lentTitle, u"2026-02-01 08:00:00"_s);

        const Clock::Fixed clock(deskMoment());
        // Both numbers are marked as typed here, so that flag does not change which loan is
        // chosen.
        const ReturnOutcome outcome =
            Returning(library.db()).giveBack({QDate(2026, 3, 2), true, true, false, loan});
        QVERIFY(outcome.isDone());
        // The note starts with a newline, so it shows on its own line under the confirmation
        // sentence.
        QCOMPARE(outcome.message(), lentTitle +
                                        u" adlı ve 100 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciden "
                                        u"alındı."_s +
                                        note);
        QCOMPARE(library.shelfCount(u"100"_s, u"İlki"_s).toLongLong(), 4);
        QCOMPARE(library.shelfCount(u"100"_s, u"Öbürü"_s), after);
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.count(u"ODNCVERLN"_s), 1);
    }

    // Each row makes one of giveBack's three writes fail: inserting the history row, raising the
    // shelf count, or deleting the open loan.
    void failedStepWritesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("history refused") << u"INSERT"_s << u"ODNCVERLN"_s;
        QTest::newRow("shelf count refused") << u"UPDATE"_s << u"KTAPLAR"_s;
        QTest::newRow("removal refused") << u"DELETE"_s << u"ODNCVERLNGEC"_s;
    }

    // Whichever write fails, the DbError reaches the caller and the earlier writes are undone too.
    // The loan stays open, the history stays empty, and the count stays 2, so the three writes
    // only count as one unit.
    void failedStepWritesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        TestLibrary library;
        library.addBook(u"100"_s, u"Eski"_s, 3, 2);
        const qint64 loan =
            library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"Eski"_s, u"2026-02-01 08:00:00"_s);
        // Set up after seeding, so the library's own inserts are not refused.
        library.failOn(event, table);
        QVERIFY_THROWS_EXCEPTION(
            DbError, (void)Returning(library.db()).giveBack({QDate(2026, 3, 2), true, true, false, loan}));
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(library.count(u"ODNCVERLN"_s), 0);
        QCOMPARE(library.shelfCount(u"100"_s, u"Eski"_s).toLongLong(), 2);
    }
};

QTEST_GUILESS_MAIN(ReturningTest)
#include "ReturningTest.moc"
