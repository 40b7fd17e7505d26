/*
 * Qt Test cases for Lending, the desk's lending logic: looking up books by whole number or by
 * title (with Turkish case folding and EAN-13 labels), looking up a student by number, and lend(),
 * which checks a LoanRequest, may put yes/no questions to a callback, writes an open loan to
 * ODNCVERLNGEC and lowers the book's shelf count in KTAPLAR. Each test builds its own TestLibrary,
 * usually stocks it through fill, and often fixes the program clock with a scoped Clock::Fixed. It
 * then checks the LoanOutcome (done, refused or cancelled, with its message and focus field)
 * against the rows left in the database. Each _data slot feeds the same-named test through QFETCH,
 * one run per row.
 */
#include "Lending.h"

#include "Clock.h"
#include "DbError.h"
#include "RowModel.h"
#include "Settings.h"
#include "Students.h"
#include "TestLibrary.h"
#include "TypedInput.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets LendingField be used as a QTest data column and read back with QFETCH in the refusal test.
Q_DECLARE_METATYPE(LendingField)

class LendingTest : public QObject
{
    Q_OBJECT

private:
    // The desk's moment: the loan time stamped, and the day books are counted late against.
    static QDateTime deskMoment() { return QDateTime(QDate(2026, 3, 2), QTime(14, 5, 7)); }

    // A loan on 2 March 2026 of a chosen book; by default Irmak Kıyısında (200) to Ali (12).
    static LoanRequest request(const QString& student = u"12"_s, const QString& number = u"200"_s,
                               const QString& title = u"Irmak Kıyısında"_s)
    {
        // The fields in order are the loan date, the chosen book, whether the pick-list still
        // awaits a choice, and the student number as typed; the last one is left empty in every
        // test here.
        return {QDate(2026, 3, 2), BookChoice{number, title}, false, student, {}};
    }

    // Ali (12) and Ayşe (15) with books 100 (two titles), 200 and 300.
    static void fill(TestLibrary& library)
    {
        library.addStudent(12, u"Ali"_s, u"Yılmaz"_s, 9, u"A"_s);
        library.addStudent(15, u"Ayşe"_s, u"Demir"_s, 10, u"B"_s);
        library.addBook(u"100"_s, u"Kuyucaklı Yusuf"_s);
        library.addBook(u"100"_s, u"İnce Memed"_s);
        library.addBook(u"200"_s, u"Irmak Kıyısında"_s);
        library.addBook(u"300"_s, u"istanbul Hatırası"_s);
        library.addBook(u"869000000001"_s, u"Çalıkuşu"_s); // its label: EAN-13 8690000000012
    }

    // The books found, as "number|title", in their order.
    static QStringList listed(const RowModel& result)
    {
        QStringList rows;
        for (int row = 0; row < result.rowCount(); ++row) {
            // The rows are read back through Lending::bookAt rather than RowModel directly, so
            // these checks also cover how the desk reads a picked row.
            const BookChoice book = Lending::bookAt(result, row);
            rows << book.number + u'|' + book.title;
        }
        return rows;
    }

private slots:
    void findsBooksByWholeNumberAndTitle_data()
    {
        QTest::addColumn<bool>("byTitle");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found"); // "number|title", in the order listed

        // One number can carry several titles; both come back, ordered by title, so İnce Memed
        // comes before Kuyucaklı Yusuf.
        QTest::newRow("number shared by two")
            << false << u"100"_s << QStringList{u"100|İnce Memed"_s, u"100|Kuyucaklı Yusuf"_s};
        // Numbers match only as a whole: "10" is a prefix of "100" yet finds nothing.
        QTest::newRow("number in part") << false << u"10"_s << QStringList{};
        // A 13-digit scan is read as the EAN-13 label of a 12-digit number: the check digit is
        // dropped and the 12 digits are searched.
        QTest::newRow("label of a twelve-digit number scanned")
            << false << u"8690000000012"_s << QStringList{u"869000000001|Çalıkuşu"_s};
        QTest::newRow("twelve digits typed")
            << false << u"869000000001"_s << QStringList{u"869000000001|Çalıkuşu"_s};
        // The same digits with a check digit that does not match are not taken as a label, and no
        // book is stored under all 13, so nothing is found.
        QTest::newRow("thirteen digits, wrong check digit") << false << u"8690000000013"_s << QStringList{};
        QTest::newRow("empty number") << false << QString() << QStringList{};
        // A quote inside the number finds nothing and raises no error, so the typed text never
        // breaks the query.
        QTest::newRow("quote in number") << false << u"1'00"_s << QStringList{};
        QTest::newRow("title exact") << true << u"İnce Memed"_s << QStringList{u"100|İnce Memed"_s};
        // Titles are compared after Turkish case folding: "ince memed" folds to the same text as
        // "İnce Memed", because İ lowers to i.
        QTest::newRow("title, Turkish lower case")
            << true << u"ince memed"_s << QStringList{u"100|İnce Memed"_s};
        QTest::newRow("title, dotless ı for I")
            << true << u"ırmak kıyısında"_s << QStringList{u"200|Irmak Kıyısında"_s};
        QTest::newRow("title, I is not the capital of i") << true << u"ISTANBUL HATIRASI"_s << QStringList{};
        QTest::newRow("title, İ is") << true << u"İSTANBUL HATIRASI"_s
                                     << QStringList{u"300|istanbul Hatırası"_s};
        // Like numbers, titles match only as a whole: a leading word alone finds nothing.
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
        // The same stocked library serves both kinds of lookup; byTitle picks the method and the
        // same listing is compared.
        if (byTitle)
            lending.findBooksByTitle(result, typed);
        else
            lending.findBooksByNumber(result, typed);
        QCOMPARE(listed(result), found);
    }

    void listsBooksInTheTurkishAlphabet_data()
    {
        QTest::addColumn<bool>("byTitle");
        QTest::addColumn<QStringList>("found"); // "number|title", in the pick-list's order
        // The expected order follows the Turkish alphabet without regard to case: c before ç, ı
        // before i, o before ö, s before ş, u before ü, so "ılık" comes before "Irmak" and "İnce"
        // comes after both.
        QTest::newRow("titles under one number")
            << false
            << QStringList{u"500|armut"_s, u"500|ceviz"_s, u"500|Çiçek"_s, u"500|Gül"_s,   u"500|ılık"_s,
                           u"500|Irmak"_s, u"500|İnce"_s,  u"500|Oya"_s,   u"500|Öykü"_s,  u"500|Sabah"_s,
                           u"500|Şeker"_s, u"500|Ufuk"_s,  u"500|Üzüm"_s,  u"500|Zeytin"_s};
        // All six titles fold to "kuşlar", so one title lookup finds them all, whatever their
        // capitals; the numbers are then ordered in the Turkish alphabet ignoring case, with C-3
        // before ç-2 and S9 before Ş1.
        QTest::newRow("numbers under one title, any case")
            << true << QStringList{u"C-3|Kuşlar"_s, u"ç-2|kuşlar"_s, u"d-1|KUŞLAR"_s,
                                   u"S9|Kuşlar"_s,  u"Ş1|Kuşlar"_s,  u"z0|kuşlar"_s};
    }

    void listsBooksInTheTurkishAlphabet()
    {
        QFETCH(bool, byTitle);
        QFETCH(QStringList, found);
        TestLibrary library;
        // Stored in reverse, so that the order cannot come from the order of insertion.
        for (auto book = found.crbegin(); book != found.crend(); ++book)
            library.addBook(book->section(u'|', 0, 0), book->section(u'|', 1));
        Lending lending(library.db());
        RowModel result;
        if (byTitle)
            lending.findBooksByTitle(result, u"kuşlar"_s);
        else
            lending.findBooksByNumber(result, u"500"_s);
        QCOMPARE(listed(result), found);
    }

    // Checks the database schema rather than Lending: a lookup on the folded title column must be
    // planned over the KTAPLAR_BY_FOLDED_TITLE index, not a full scan of the table.
    void titleLookupUsesTheTitleIndex()
    {
        TestLibrary library;
        Statement plan = library.db().prepare(
            u"EXPLAIN QUERY PLAN SELECT NUMARASI, KTPADI FROM KTAPLAR WHERE KTPADIKUCUK = ?"_s);
        plan.bind(1, u"x"_s);
        QVERIFY(plan.step());
        // Column 3 of an SQLite EXPLAIN QUERY PLAN row is its detail text, which names the index
        // used; the whole text is printed if it does not.
        QVERIFY2(plan.text(3).contains(u"KTAPLAR_BY_FOLDED_TITLE"_s), qPrintable(plan.text(3)));
    }

    void findsStudentOnlyByWholeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("number") << u"12"_s << true;
        // The number is read as an integer after trimming, so "0012" and " 12 " both find student
        // 12.
        QTest::newRow("leading zeros") << u"0012"_s << true;
        QTest::newRow("blanks around") << u" 12 "_s << true;
        QTest::newRow("nobody") << u"13"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letters after digits") << u"12a"_s << false;
        QTest::newRow("decimal") << u"12.0"_s << false;
        QTest::newRow("sign") << u"-12"_s << false;
        // Twenty-one digits exceed the largest accepted student number, so nobody is found.
        QTest::newRow("too long for a number") << u"123456789012345678901"_s << false;
        // Text after the digits makes the whole entry invalid, so no part of it reaches the
        // lookup.
        QTest::newRow("statement text") << u"12 OR 1=1"_s << false;
    }

    void findsStudentOnlyByWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        TestLibrary library;
        fill(library);
        // The found student's line joins name, surname, class and section in the desk's display
        // format.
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
        QTest::addColumn<LendingField>("focus");

        using F = LendingField;
        // With nothing filled in, the date is the first thing demanded, and the focus is None
        // because no field is named for it.
        QTest::newRow("nothing at all")
            << false << QString() << QString() << false << QString() << u"Lütfen tarihi giriniz"_s << F::None;
        // An open pick-list is refused before any book or student check, with the focus on the
        // list.
        QTest::newRow("pick-list open") << true << QString() << QString() << true << QString()
                                        << u"Lütfen listeden kitabı seçiniz"_s << F::PickList;
        QTest::newRow("no book") << true << QString() << QString() << false << u"12"_s
                                 << u"Lütfen kitap numarasını giriniz"_s << F::BookNumber;
        // A student number of blanks and a tab counts as empty, not as invalid.
        QTest::newRow("no student number") << true << u"200"_s << u"Irmak Kıyısında"_s << false << u" \t "_s
                                           << u"Lütfen öğrenci numarasını giriniz"_s << F::StudentNumber;
        QTest::newRow("unknown student")
            << true << u"200"_s << u"Irmak Kıyısında"_s << false << u"99"_s
            << u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s << F::StudentNumber;
        QTest::newRow("student number with letters")
            << true << u"200"_s << u"Irmak Kıyısında"_s << false << u"1x2"_s
            << u"Öğrenci numarası yalnızca rakamlardan oluşmalıdır."_s << F::StudentNumber;
        QTest::newRow("statement text")
            << true << u"200"_s << u"Irmak Kıyısında"_s << false << u"12 OR 1=1"_s
            << u"Öğrenci numarası yalnızca rakamlardan oluşmalıdır."_s << F::StudentNumber;
        // Number 200 exists but not with this title, so the chosen pair is no longer registered
        // and the book must be picked again.
        QTest::newRow("book gone since the lookup")
            << true << u"200"_s << u"Başka Kitap"_s << false << u"12"_s
            << u"Seçilen kitap artık kayıtlı değil, lütfen kitabı yeniden seçiniz"_s << F::BookNumber;
    }

    void refusesInOrderAndWritesNothing()
    {
        QFETCH(bool, dated);
        QFETCH(QString, bookNumber);
        QFETCH(QString, bookTitle);
        QFETCH(bool, awaitingPick);
        QFETCH(QString, student);
        QFETCH(QString, message);
        QFETCH(LendingField, focus);
        TestLibrary library;
        fill(library);
        // An empty bookNumber in the data means no book was chosen, so the request's book stays
        // nullopt.
        LoanRequest request{dated ? QDate(2026, 3, 2) : QDate(), std::nullopt, awaitingPick, student, {}};
        if (!bookNumber.isEmpty())
            request.book = BookChoice{bookNumber, bookTitle};

        // The question callback aborts the run if it is ever called, proving that every refusal
        // comes before any question is asked.
        const LoanOutcome outcome = Lending(library.db()).lend(request, [](const QString&) {
            qFatal("no question expected");
            return true;
        });
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(), message);
        QCOMPARE(outcome.focus(), focus);
        // A refusal leaves no open loan, and book 200 keeps the shelf count of 3 it has after
        // fill.
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), 3);
    }

    // What the register accepts as a student number the desk finds, and what it refuses the desk
    // refuses too, saying what is wrong; both read the number by one rule.
    void deskReadsStudentNumbersAsTheRegisterDoes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("number");   // 0: refused
        QTest::addColumn<QString>("problem"); // the desk's refusal
        // The limit is 18 digits: 999999999999999999 is accepted, and every 19-digit value is
        // refused, even those that would still fit in a signed 64-bit integer.
        const QString tooLarge = u"Öğrenci numarası çok büyük: en çok 999999999999999999 olabilir."_s;
        QTest::newRow("18 digits") << u"999999999999999999"_s << 999999999999999999LL << QString();
        QTest::newRow("19 digits") << u"1000000000000000000"_s << 0LL << tooLarge;
        QTest::newRow("64-bit top") << u"9223372036854775807"_s << 0LL << tooLarge;
        QTest::newRow("one past the top") << u"9223372036854775808"_s << 0LL << tooLarge;
        QTest::newRow("20 digits") << u"12345678901234567890"_s << 0LL << tooLarge;
        // Leading zeros are dropped before the digits are counted, so 24 typed characters still
        // give an 18-digit number.
        QTest::newRow("leading zeros before 18 digits")
            << u"000000999999999999999999"_s << 999999999999999999LL << QString();
        QTest::newRow("blanks and controls around")
            << u" \t999999999999999999\r\n"_s << 999999999999999999LL << QString();
        // Invisible format marks such as the right-to-left mark and the byte-order mark are
        // trimmed like blanks.
        QTest::newRow("direction mark and byte-order mark around")
            << u"\u200F999999999999999999\uFEFF"_s << 999999999999999999LL << QString();
        // A trailing NUL is trimmed too, so the number reads as 42.
        QTest::newRow("NUL after") << u"42\u0000"_s << 42LL << QString();
        // A letter O among the digits gets the digits-only refusal, not the size refusal, even
        // though the string is 19 characters long.
        QTest::newRow("letter inside")
            << u"10000000000000000O0"_s << 0LL << u"Öğrenci numarası yalnızca rakamlardan oluşmalıdır."_s;
    }

    void deskReadsStudentNumbersAsTheRegisterDoes()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, number);
        QFETCH(QString, problem);
        TestLibrary library;
        library.addBook(u"200"_s, u"Irmak Kıyısında"_s);
        // The register (Students::add) must accept exactly the numbers the desk accepts; the count
        // query then checks that an accepted number is stored as that integer.
        const auto registered = Students(library.db()).add({typed, u"9"_s, u"A"_s, u"Ali"_s, u"Yılmaz"_s});
        QCOMPARE(bool(registered), number != 0);
        QCOMPARE(library.countWhere(u"SELECT count(*) FROM OGRNCLR WHERE NUMARA = ?"_s, {number}),
                 number != 0 ? 1 : 0);

        const Clock::Fixed clock(deskMoment());
        Lending lending(library.db());
        QCOMPARE(lending.findStudent(typed).has_value(), number != 0);
        // No question callback is passed; with the book on the shelf and the student holding
        // nothing, lend() is expected not to ask one.
        const LoanOutcome lent = lending.lend(request(typed), {});
        if (number == 0) {
            QVERIFY(lent.isRefused());
            QCOMPARE(lent.message(), problem);
            QCOMPARE(lent.focus(), LendingField::StudentNumber);
            // The register says the same about it, under its own name for the field.
            const QString whatIsWrong = problem.section(u' ', 2);
            QVERIFY2(registered.message().endsWith(whatIsWrong), qPrintable(registered.message()));
            QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
            return;
        }
        QVERIFY2(lent.isDone(), qPrintable(lent.message()));
        // The open loan stores the parsed integer, not the typed text, so padded or trimmed inputs
        // all land as the same number.
        QCOMPARE(library.db().scalar(u"SELECT OGRNMR FROM ODNCVERLNGEC"_s).toLongLong(), number);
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
        // The clock is fixed at 08:00 on 2 March, so lateness is counted against that moment.
        const Clock::Fixed today(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        TestLibrary library;
        fill(library);
        Settings::writeDayCount(library.db(), u"20"_s);
        // Two books out already; the question names both, the one lent first first, and tells
        // by how many whole days a book is past the overdue limit (20 days at the same time of day).
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"900"_s, u"Sonraki"_s, u"2026-02-10 10:00:00"_s);
        // With a 20-day limit, the loan from 01.02 10:00 falls due on 21.02 10:00, and by 02.03
        // 08:00 it is 8 whole days late; the loan from 10.02 falls due on 02.03 10:00, two hours
        // later, so it shows no delay.
        library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"901"_s, u"Önceki"_s, u"2026-02-01 10:00:00"_s);
        QStringList asked;
        const LoanOutcome outcome = Lending(library.db()).lend(request(), [&](const QString& question) {
            asked << question;
            return yes;
        });
        // The books are listed oldest loan first, though they were added the other way round; only
        // the late one carries a day count.
        QCOMPARE(asked, QStringList{u"Öğrencide 2 kitap görünüyor:\n"
                                    u"- Önceki (01.02.2026 tarihinde alındı, 8 gün gecikmiş)\n"
                                    u"- Sonraki (10.02.2026 tarihinde alındı)\n"
                                    u"Yine de kitap verilsin mi?"_s});
        QCOMPARE(outcome.isDone(), yes);
        QCOMPARE(outcome.isCancelled(), !yes);
        QCOMPARE(outcome.message().isEmpty(), !yes);
        // Yes adds a third open loan and takes one copy of 200 off the shelf, from 3 to 2; no
        // leaves both untouched and the outcome cancelled, with an empty message.
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), yes ? 3 : 2);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), yes ? 2 : 3);
    }

    void lowersTheShelfCountOfTheChosenBook_data()
    {
        QTest::addColumn<QVariant>("owned");
        QTest::addColumn<QVariant>("shelf");
        QTest::addColumn<QVariant>("after"); // invalid: NULL
        QTest::addColumn<bool>("noted");     // the confirmation says the count did not change
        // The shelf count drops by one on each loan, read here as a 64-bit integer: 4 becomes 3.
        QTest::newRow("several on the shelf") << QVariant(5) << QVariant(4) << QVariant(3LL) << false;
        // No floor is applied at zero: a shelf count of 0 becomes -1.
        QTest::newRow("none on the shelf goes below zero")
            << QVariant(2) << QVariant(0) << QVariant(-1LL) << false;
        // A missing shelf count, NULL or empty text, is first taken as the number of copies owned,
        // then lowered: 3 becomes 2.
        QTest::newRow("empty shelf count starts from copies")
            << QVariant(3) << QVariant() << QVariant(2LL) << false;
        QTest::newRow("empty-text shelf count starts from copies")
            << QVariant(3) << QVariant(u""_s) << QVariant(2LL) << false;
        // With neither count known there is nothing to start from, so the shelf count stays NULL
        // and the confirmation notes that it was not changed.
        QTest::newRow("neither count known") << QVariant() << QVariant() << QVariant() << true;
        // Text that is not a number is left exactly as it was, and the confirmation carries the
        // same note.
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
        // Öbürü shares number 400 but must keep its count of 7, so the update is keyed on number
        // and title together.
        library.addBook(u"400"_s, u"Öbürü"_s, 7, 7);
        const Clock::Fixed clock(deskMoment());
        const LoanOutcome outcome =
            Lending(library.db()).lend(request(u"15"_s, u"400"_s, u"Seçilen"_s), [](const QString&) {
                return true;
            });
        QVERIFY(outcome.isDone());
        QCOMPARE(library.shelfCount(u"400"_s, u"Seçilen"_s), after);
        QCOMPARE(library.shelfCount(u"400"_s, u"Öbürü"_s).toLongLong(), 7);
        QCOMPARE(outcome.message().contains(u"değiştirilmedi"_s), noted);
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 1);
    }

    void asksBeforeLendingABookWithNoCopyOnTheShelf_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes lends") << true;
        QTest::newRow("no lends nothing") << false;
    }

    void asksBeforeLendingABookWithNoCopyOnTheShelf()
    {
        QFETCH(bool, yes);
        TestLibrary library;
        fill(library);
        // Sefiller has 2 copies and none on the shelf, while Öbürü under the same number still has
        // both copies on the shelf.
        library.addBook(u"400"_s, u"Sefiller"_s, 2, 0);
        library.addBook(u"400"_s, u"Öbürü"_s, 2, 2);
        library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"400"_s, u"Sefiller"_s, u"2026-02-01 10:00:00"_s);
        library.addLoan(16, u"Can"_s, u"Kaya"_s, u"400"_s, u"Sefiller"_s, u"2026-02-03 10:00:00"_s);
        library.addLoan(17, u"Ece"_s, u"Su"_s, u"400"_s, u"Öbürü"_s, u"2026-02-03 10:00:00"_s);
        const Clock::Fixed clock(deskMoment());
        QStringList asked;
        const LoanOutcome outcome =
            Lending(library.db())
                .lend(request(u"12"_s, u"400"_s, u"Sefiller"_s), [&](const QString& question) {
                    asked << question;
                    return yes;
                });
        // The question names only the holders of Sefiller, students 15 and 16 with their loan
        // dates; student 17 holds Öbürü and is left out.
        QCOMPARE(asked,
                 QStringList{u"Sefiller adlı ve 400 numaralı kitabın rafta kopyası görünmüyor (raftaki "
                             u"sayısı 0).\nKopyaları şu öğrencilerde:\n"
                             u"15 numaralı Ayşe Demir (01.02.2026)\n16 numaralı Can Kaya (03.02.2026)\n"
                             u"Yine de kitap verilsin mi?"_s});
        QCOMPARE(outcome.isDone(), yes);
        QCOMPARE(outcome.isCancelled(), !yes);
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), yes ? 4 : 3);
        // Saying yes lends the title anyway, and its shelf count drops from 0 to -1.
        QCOMPARE(library.shelfCount(u"400"_s, u"Sefiller"_s).toLongLong(), yes ? -1 : 0);

        // A copy on the shelf is lent without a word.
        const LoanOutcome onShelf =
            Lending(library.db()).lend(request(u"15"_s, u"400"_s, u"Öbürü"_s), [&](const QString& question) {
                asked << question;
                return true;
            });
        QVERIFY(onShelf.isDone());
        // Student 15 already holds Sefiller, so this loan raises the second-book question, but
        // Öbürü has copies on the shelf, so there is no shelf question: one question on top of the
        // first, in both runs.
        QCOMPARE(asked.size(), 2); // only the second-book question: 15 holds a book
        QVERIFY(asked.last().startsWith(u"Öğrencide Sefiller adlı kitap görünüyor"_s));
    }

    // A USB stick pulled at the desk: the loan is not confirmed, and once the stick is back the
    // library holds no half of it.
    void aLoanIntoAVanishedLibraryIsNotConfirmed()
    {
        TestLibrary library;
        fill(library);
        // The database file is renamed out of place to stand in for storage that has been pulled
        // out while the desk is open.
        const QString moved = library.path() + u"-çıkarıldı"_s;
        QVERIFY(QDir().rename(library.path(), moved));
        const Clock::Fixed clock(deskMoment());
        // lend() must throw DbError here; a returned outcome of any kind fails the test.
        try {
            (void)Lending(library.db()).lend(request(), {});
            QFAIL("a loan into a vanished library was confirmed");
        } catch (const DbError& error) {
            QVERIFY2(error.message().contains(u"yerinde değil"_s), qPrintable(error.message()));
        }
        // Once the file is back under its own name, it must hold neither the loan row nor a
        // lowered shelf count.
        QVERIFY(QDir().rename(moved, library.path()));
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), 3);
    }

    void writesTheOpenLoanWithTheChosenDateAndTheClockTime()
    {
        TestLibrary library;
        fill(library);
        // The loan date is taken from the request as given, even when it is yesterday, while the
        // time of day comes from the fixed clock.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        const Clock::Fixed clock(deskMoment());
        const LoanOutcome outcome =
            Lending(library.db())
                .lend({yesterday, BookChoice{u"100"_s, u"İnce Memed"_s}, false, u"0012"_s, {}}, {});
        // The number as typed in the confirmation; the student's own number in the row.
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.message(),
                 u"İnce Memed adlı ve 100 numaralı kitap 0012 numaralı Ali Yılmaz adlı öğrenciye verildi."_s);
        Statement row = library.db().prepare(
            u"SELECT OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, typeof(OGRNMR) FROM ODNCVERLNGEC"_s);
        QVERIFY(row.step());
        const QStringList stored{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4),
                                 row.text(5), row.text(6), row.text(7), row.text(8)};
        // The row stores the student's number as an SQLite integer 12 and copies name, class and
        // section from the student record; ALTRH joins the request's date with the clock's
        // 14:05:07.
        QCOMPARE(stored,
                 (QStringList{u"12"_s, u"Ali"_s, u"Yılmaz"_s, u"9"_s, u"A"_s, u"100"_s, u"İnce Memed"_s,
                              yesterday.toString(u"yyyy-MM-dd"_s) + u" 14:05:07"_s, u"integer"_s}));
        QVERIFY(!row.step());
        QCOMPARE(library.count(u"ODNCVERLN"_s), 0); // the history is written on return only
    }

    void programClockIsTheDefaultTime()
    {
        TestLibrary library;
        fill(library);
        // The clock's date, 12 December, is ignored; only its time, 23:59:59, is joined to the
        // request's date of 2 March.
        const Clock::Fixed clock(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)));
        QVERIFY(Lending(library.db()).lend(request(), {}).isDone());
        QCOMPARE(library.db().scalar(u"SELECT ALTRH FROM ODNCVERLNGEC"_s).toString(),
                 u"2026-03-02 23:59:59"_s);
    }

    void failedStepWritesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        // The failure is injected on the open-loan insert in one run and on the shelf-count update
        // in the other.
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
        // Either failure must surface as DbError and undo both writes, so a loan is never recorded
        // without its shelf count lowered, or the count lowered without the loan.
        QVERIFY_THROWS_EXCEPTION(DbError, (void)Lending(library.db()).lend(request(), {}));
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), 3);
        // The connection is usable again: no transaction was left open.
        library.stopFailing();
        // A loan that succeeds after failing is switched off shows the failed attempt left no
        // transaction open on the connection.
        QVERIFY(Lending(library.db()).lend(request(), {}).isDone());
    }
};

QTEST_GUILESS_MAIN(LendingTest)
#include "LendingTest.moc"
