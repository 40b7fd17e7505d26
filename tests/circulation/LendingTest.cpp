#include "Lending.h"

#include "DbError.h"
#include "RowModel.h"
#include "TestLibrary.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LendingTest : public QObject
{
    Q_OBJECT

private:
    static QTime fixedTime() { return QTime(14, 5, 7); }

    // Ali (12) and Ayşe (15) with books 100 (two titles), 200 and 300.
    static void fill(TestLibrary& library)
    {
        library.addStudent(12, u"Ali"_s, u"Yılmaz"_s, 9, u"A"_s);
        library.addStudent(15, u"Ayşe"_s, u"Demir"_s, 10, u"B"_s);
        library.addBook(u"100"_s, u"Kuyucaklı Yusuf"_s);
        library.addBook(u"100"_s, u"İnce Memed"_s);
        library.addBook(u"200"_s, u"Irmak Kıyısında"_s);
        library.addBook(u"300"_s, u"istanbul Hatırası"_s);
    }

private slots:
    void findsBooksByWholeNumberAndTitle_data()
    {
        QTest::addColumn<bool>("byTitle");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found"); // "number|title", in the order listed

        QTest::newRow("number shared by two")
            << false << u"100"_s << QStringList{u"100|Kuyucaklı Yusuf"_s, u"100|İnce Memed"_s};
        QTest::newRow("number in part") << false << u"10"_s << QStringList{};
        QTest::newRow("empty number") << false << QString() << QStringList{};
        QTest::newRow("quote in number") << false << u"1'00"_s << QStringList{};
        QTest::newRow("title exact") << true << u"İnce Memed"_s << QStringList{u"100|İnce Memed"_s};
        QTest::newRow("title, Turkish lower case")
            << true << u"ince memed"_s << QStringList{u"100|İnce Memed"_s};
        QTest::newRow("title, dotless ı for I")
            << true << u"ırmak kıyısında"_s << QStringList{u"200|Irmak Kıyısında"_s};
        QTest::newRow("title, I is not the capital of i") << true << u"ISTANBUL HATIRASI"_s << QStringList{};
        QTest::newRow("title, İ is") << true << u"İSTANBUL HATIRASI"_s
                                     << QStringList{u"300|istanbul Hatırası"_s};
        QTest::newRow("title in part") << true << u"İnce"_s << QStringList{};
    }

    void findsBooksByWholeNumberAndTitle()
    {
        QFETCH(bool, byTitle);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestLibrary library;
        fill(library);
        Lending lending(library.db());
        RowModel result;
        if (byTitle)
            lending.findBooksByTitle(result, typed);
        else
            lending.findBooksByNumber(result, typed);
        QStringList rows;
        for (int row = 0; row < result.rowCount(); ++row) {
            const BookChoice book = Lending::bookAt(result, row);
            rows << book.number + u'|' + book.title;
        }
        QCOMPARE(rows, found);
    }

    void titleLookupUsesTheTitleIndex()
    {
        TestLibrary library;
        Statement plan = library.db().prepare(
            u"EXPLAIN QUERY PLAN SELECT NUMARASI, KTPADI FROM KTAPLAR WHERE KTPADIKUCUK = ?"_s);
        plan.bind(1, u"x"_s);
        QVERIFY(plan.step());
        QVERIFY2(plan.text(3).contains(u"KTAPLAR_BY_FOLDED_TITLE"_s), qPrintable(plan.text(3)));
    }

    void findsStudentOnlyByWholeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("number") << u"12"_s << true;
        QTest::newRow("leading zeros") << u"0012"_s << true;
        QTest::newRow("blanks around") << u" 12 "_s << true;
        QTest::newRow("nobody") << u"13"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letters after digits") << u"12a"_s << false;
        QTest::newRow("decimal") << u"12.0"_s << false;
        QTest::newRow("sign") << u"-12"_s << false;
        QTest::newRow("too long for a number") << u"123456789012345678901"_s << false;
        QTest::newRow("statement text") << u"12 OR 1=1"_s << false;
    }

    void findsStudentOnlyByWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        TestLibrary library;
        fill(library);
        const std::optional<Student> student = Lending(library.db()).findStudent(typed);
        QCOMPARE(student.has_value(), found);
        if (found)
            QCOMPARE(student->line(), u"Ali Yılmaz  Sınıfı:9/A"_s);
    }

    void refusesInOrderAndWritesNothing_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("bookNumber"); // empty: no book chosen
        QTest::addColumn<QString>("bookTitle");
        QTest::addColumn<bool>("awaitingPick");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("emptiesStudent");

        using F = LoanOutcome::Field;
        QTest::newRow("nothing at all") << false << QString() << QString() << false << QString()
                                        << u"Lütfen tarihi giriniz"_s << int(F::None) << false;
        QTest::newRow("pick-list open") << true << QString() << QString() << true << QString()
                                        << u"Lütfen listeden kitabı seçiniz"_s << int(F::PickList) << false;
        QTest::newRow("no book") << true << QString() << QString() << false << u"12"_s
                                 << u"Lütfen kitap numarasını giriniz"_s << int(F::BookNumber) << false;
        QTest::newRow("no student number")
            << true << u"200"_s << u"Irmak Kıyısında"_s << false << u"  "_s
            << u"Lütfen öğrenci numarasını giriniz"_s << int(F::StudentNumber) << false;
        QTest::newRow("unknown student")
            << true << u"200"_s << u"Irmak Kıyısında"_s << false << u"99"_s
            << u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s << int(F::StudentNumber) << true;
        QTest::newRow("student number with letters")
            << true << u"200"_s << u"Irmak Kıyısında"_s << false << u"1x2"_s
            << u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s << int(F::StudentNumber) << true;
        QTest::newRow("book gone since the lookup")
            << true << u"200"_s << u"Başka Kitap"_s << false << u"12"_s
            << u"Seçilen kitap artık kayıtlı değil, lütfen kitabı yeniden seçiniz"_s << int(F::BookNumber)
            << false;
    }

    void refusesInOrderAndWritesNothing()
    {
        QFETCH(bool, dated);
        QFETCH(QString, bookNumber);
        QFETCH(QString, bookTitle);
        QFETCH(bool, awaitingPick);
        QFETCH(QString, student);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(bool, emptiesStudent);
        TestLibrary library;
        fill(library);
        LoanRequest request{dated ? QDate(2026, 3, 2) : QDate(), std::nullopt, awaitingPick, student};
        if (!bookNumber.isEmpty())
            request.book = BookChoice{bookNumber, bookTitle};

        const LoanOutcome outcome = Lending(library.db()).lend(request, [](const QString&) {
            qFatal("no question expected");
            return true;
        });
        QCOMPARE(int(outcome.kind), int(LoanOutcome::Kind::Refused));
        QCOMPARE(outcome.message, message);
        QCOMPARE(int(outcome.focus), focus);
        QCOMPARE(outcome.emptyStudentNumber, emptiesStudent);
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), 3);
    }

    void asksBeforeASecondBook_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes lends") << true;
        QTest::newRow("no lends nothing") << false;
    }

    void asksBeforeASecondBook()
    {
        QFETCH(bool, yes);
        TestLibrary library;
        fill(library);
        // Two books out already; the question names the one lent first.
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"900"_s, u"Sonraki"_s, u"2026-02-10 10:00:00"_s);
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"901"_s, u"Önceki"_s, u"2026-02-01 10:00:00"_s);
        QStringList asked;
        const LoanOutcome outcome =
            Lending(library.db(), fixedTime)
                .lend({QDate(2026, 3, 2), BookChoice{u"200"_s, u"Irmak Kıyısında"_s}, false, u"12"_s},
                      [&](const QString& question) {
                          asked << question;
                          return yes;
                      });
        QCOMPARE(asked, QStringList{u"Öğrencide Önceki adlı kitap görünüyor.Yine de kitap verilsin mi?"_s});
        QCOMPARE(int(outcome.kind), int(yes ? LoanOutcome::Kind::Lent : LoanOutcome::Kind::Declined));
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), yes ? 3 : 2);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), yes ? 2 : 3);
        if (!yes) {
            QVERIFY(outcome.message.isEmpty());
            QVERIFY(outcome.emptyStudentNumber);
            QCOMPARE(int(outcome.focus), int(LoanOutcome::Field::BookNumber));
        }
    }

    void lowersTheShelfCountOfTheChosenBook_data()
    {
        QTest::addColumn<QVariant>("owned");
        QTest::addColumn<QVariant>("shelf");
        QTest::addColumn<QVariant>("after"); // invalid: NULL
        QTest::addColumn<bool>("noted");     // the confirmation says the count did not change
        QTest::newRow("several on the shelf") << QVariant(5) << QVariant(4) << QVariant(3LL) << false;
        QTest::newRow("none on the shelf goes below zero")
            << QVariant(2) << QVariant(0) << QVariant(-1LL) << false;
        QTest::newRow("empty shelf count starts from copies")
            << QVariant(3) << QVariant() << QVariant(2LL) << false;
        QTest::newRow("empty-text shelf count starts from copies")
            << QVariant(3) << QVariant(u""_s) << QVariant(2LL) << false;
        QTest::newRow("neither count known") << QVariant() << QVariant() << QVariant() << true;
        QTest::newRow("shelf count not a number")
            << QVariant(3) << QVariant(u"çok"_s) << QVariant(u"çok"_s) << true;
    }

    void lowersTheShelfCountOfTheChosenBook()
    {
        QFETCH(QVariant, owned);
        QFETCH(QVariant, shelf);
        QFETCH(QVariant, after);
        QFETCH(bool, noted);
        TestLibrary library;
        fill(library);
        // A second book under the same number, as the pick-list would offer; only the picked one changes.
        library.addBook(u"400"_s, u"Seçilen"_s, owned, shelf);
        library.addBook(u"400"_s, u"Öbürü"_s, 7, 7);
        const LoanOutcome outcome =
            Lending(library.db(), fixedTime)
                .lend({QDate(2026, 3, 2), BookChoice{u"400"_s, u"Seçilen"_s}, false, u"15"_s}, {});
        QCOMPARE(int(outcome.kind), int(LoanOutcome::Kind::Lent));
        QCOMPARE(library.shelfCount(u"400"_s, u"Seçilen"_s), after);
        QCOMPARE(library.shelfCount(u"400"_s, u"Öbürü"_s).toLongLong(), 7);
        QCOMPARE(outcome.message.contains(u"değiştirilmedi"_s), noted);
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 1);
    }

    void writesTheOpenLoanWithTheChosenDateAndTheClockTime()
    {
        TestLibrary library;
        fill(library);
        const QDate yesterday = QDate::currentDate().addDays(-1);
        const LoanOutcome outcome =
            Lending(library.db(), fixedTime)
                .lend({yesterday, BookChoice{u"100"_s, u"İnce Memed"_s}, false, u"0012"_s}, {});
        // The number as typed in the confirmation; the student's own number in the row.
        QCOMPARE(outcome.message,
                 u"İnce Memed adlı ve 100 numaralı kitap 0012 numaralı Ali Yılmaz adlı öğrenciye verildi."_s);
        QCOMPARE(int(outcome.focus), int(LoanOutcome::Field::BookNumber));
        Statement row = library.db().prepare(
            u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, typeof(OGRNMR) FROM ODNCVERLNGEC"_s);
        QVERIFY(row.step());
        const QStringList stored{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4),
                                 row.text(5), row.text(6), row.text(7), row.text(8)};
        QCOMPARE(stored,
                 (QStringList{u"12"_s, u"Ali"_s, u"Yılmaz"_s, u"9"_s, u"A"_s, u"100"_s, u"İnce Memed"_s,
                              yesterday.toString(u"yyyy-MM-dd"_s) + u" 14:05:07"_s, u"integer"_s}));
        QVERIFY(!row.step());
        QCOMPARE(library.count(u"ODNCVERLN"_s), 0); // the history is written on return only
    }

    void wallClockIsTheDefaultTime()
    {
        TestLibrary library;
        fill(library);
        const QTime before = QTime::currentTime().addMSecs(-1000);
        Lending(library.db())
            .lend({QDate(2026, 3, 2), BookChoice{u"200"_s, u"Irmak Kıyısında"_s}, false, u"12"_s}, {});
        const QTime after = QTime::currentTime().addMSecs(1000);
        const QDateTime stored = QDateTime::fromString(
            library.db().scalar(u"SELECT ALTRH FROM ODNCVERLNGEC"_s).toString(), u"yyyy-MM-dd HH:mm:ss"_s);
        QCOMPARE(stored.date(), QDate(2026, 3, 2));
        QVERIFY(stored.time() >= before.addMSecs(-before.msec()) && stored.time() <= after);
    }

    void failedStepWritesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("open loan refused") << u"INSERT"_s << u"ODNCVERLNGEC"_s;
        QTest::newRow("shelf count refused") << u"UPDATE"_s << u"KTAPLAR"_s;
    }

    void failedStepWritesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        TestLibrary library;
        fill(library);
        library.failOn(event, table);
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            Lending(library.db())
                .lend({QDate(2026, 3, 2), BookChoice{u"200"_s, u"Irmak Kıyısında"_s}, false, u"12"_s}, {}));
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), 3);
        // The connection is usable again: no transaction was left open.
        library.stopFailing();
        const LoanOutcome outcome =
            Lending(library.db())
                .lend({QDate(2026, 3, 2), BookChoice{u"200"_s, u"Irmak Kıyısında"_s}, false, u"12"_s}, {});
        QCOMPARE(int(outcome.kind), int(LoanOutcome::Kind::Lent));
    }
};

QTEST_GUILESS_MAIN(LendingTest)
#include "LendingTest.moc"
