#include "Stocktake.h"

#include "Clock.h"
#include "DbError.h"
#include "DemoLibrary.h"
#include "Lending.h"
#include "LibraryFingerprint.h"
#include "Returning.h"
#include "RowModel.h"
#include "Schema.h"
#include "Sqlite.h"
#include "TestLibrary.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QDateTime startMoment(QDate(2026, 12, 1), QTime(9, 0));

// A shelf of a few books, one copy of "Çalıkuşu" lent before the count began.
class Shelf : public TestLibrary
{
public:
    Shelf()
    {
        addStudent(101, u"Ayşe"_s, u"Yılmaz"_s);
        addStudent(102, u"Mehmet"_s, u"Öztürk"_s);
        addBook(u"10"_s, u"Çalıkuşu"_s, 3, 2);
        addBook(u"11"_s, u"Sinekli Bakkal"_s, 1, 1);
        addBook(u"978975071938"_s, u"Kuyucaklı Yusuf"_s, 2, 2);
        addBook(u"5"_s, u"Aylak Adam"_s, 1, 1);
        addOpenLoanOf(101, u"10"_s, u"Çalıkuşu"_s, u"2026-11-20 10:00:00"_s);
    }

    // The library and the stocktake's own tables, row by row.
    QString fingerprint()
    {
        QString text = libraryFingerprint(db());
        for (const QString& table : {u"SAYIM"_s, u"SAYIMBEKLENEN"_s, u"SAYIMOKUMA"_s, u"SAYIMDUSUM"_s}) {
            Statement rows = db().prepare(u"SELECT * FROM %1 ORDER BY 1, 2, 3"_s.arg(table));
            while (rows.step())
                for (int c = 0; c < rows.columnCount(); ++c)
                    text += rows.text(c) + u'|';
            text += u'\n';
        }
        return text;
    }
};

// The text of every statement a connection runs while the object lives.
class StatementLog
{
public:
    explicit StatementLog(Database& db) : m_db(db)
    {
        sqlite3_trace_v2(m_db.handle(), SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }
    QStringList statements;

private:
    static int record(unsigned, void* context, void* statement, void*)
    {
        static_cast<StatementLog*>(context)->statements
            << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }
    Database& m_db;
};

QStringList column(RowModel& rows, const QString& name)
{
    QStringList values;
    for (int r = 0; r < rows.rowCount(); ++r)
        values << rows.text(r, name);
    return values;
}
} // namespace

class StocktakeTest : public QObject
{
    Q_OBJECT

private slots:
    // "-" takes the last scan back; "+60" adds book 60 to the library after the start.
    void scanAnswers_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("kind"); // of the last scan
        QTest::addColumn<QString>("bookNumber");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("countedCopies"); // of the whole session, at the end
        QTest::newRow("known") << QStringList{u"11"_s} << int(ScanKind::Counted) << u"11"_s
                               << u"Sinekli Bakkal"_s << u"1 / 1"_s << 1;
        QTest::newRow("known, the lent copy not expected")
            << QStringList{u" 10 "_s, u"10"_s} << int(ScanKind::Counted) << u"10"_s << u"Çalıkuşu"_s
            << u"2 / 2"_s << 2;
        QTest::newRow("surplus") << QStringList{u"11"_s, u"11"_s} << int(ScanKind::Surplus) << u"11"_s
                                 << u"Sinekli Bakkal"_s << u"Fazla: rafta beklenenden çok"_s << 2;
        QTest::newRow("unknown") << QStringList{u"999"_s} << int(ScanKind::Unknown) << QString() << QString()
                                 << u"Bu numara kütüphanede yok"_s << 0;
        QTest::newRow("outside the range") << QStringList{u"5"_s} << int(ScanKind::OutsideScope) << u"5"_s
                                           << u"Aylak Adam"_s << u"Sayım kapsamı dışında"_s << 0;
        QTest::newRow("added after the start")
            << QStringList{u"+60"_s, u"60"_s} << int(ScanKind::OutsideScope) << u"60"_s << u"Yeni Kitap"_s
            << u"Sayım kapsamı dışında"_s << 0;
        QTest::newRow("label of a twelve-digit number")
            << QStringList{u"9789750719387"_s} << int(ScanKind::Counted) << u"978975071938"_s
            << u"Kuyucaklı Yusuf"_s << u"1 / 2"_s << 1;
        QTest::newRow("thirteen digits with a wrong check digit")
            << QStringList{u"9789750719388"_s} << int(ScanKind::Unknown) << QString() << QString()
            << u"Bu numara kütüphanede yok"_s << 0;
        QTest::newRow("taken back, counted again")
            << QStringList{u"11"_s, u"-"_s, u"11"_s} << int(ScanKind::Counted) << u"11"_s
            << u"Sinekli Bakkal"_s << u"1 / 1"_s << 1;
    }
    void scanAnswers()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, kind);
        QFETCH(QString, bookNumber);
        QFETCH(QString, title);
        QFETCH(QString, answer);
        QFETCH(int, countedCopies);
        Shelf shelf;
        Clock::Fixed clock(startMoment);
        Stocktake stocktake(shelf.db());
        QVERIFY(stocktake.start(u"Aralık"_s, u"10"_s, u"999999999999"_s).isDone());
        ScanAnswer last;
        for (const QString& step : steps) {
            if (step == u"-")
                QVERIFY(stocktake.takeBackLast().isDone());
            else if (step.startsWith(u'+'))
                shelf.addBook(step.mid(1), u"Yeni Kitap"_s);
            else
                last = stocktake.scan(step);
        }
        QCOMPARE(int(last.kind), kind);
        QCOMPARE(last.bookNumber, bookNumber);
        QCOMPARE(last.title, title);
        QCOMPARE(last.answerText(), answer);
        QVERIFY(last.scanId > 0);
        // Stored at once, with the answer as shown.
        QCOMPARE(shelf.countWhere(u"SELECT count(*) FROM SAYIMOKUMA WHERE OKUMANO = ? AND CEVAP = ?"_s,
                                  {last.scanId, answer}),
                 1);
        QCOMPARE(stocktake.totals(stocktake.openSession()->id).counted, countedCopies);
    }

    // A scan must answer at once in a library of 100,000 books: it reads through indexes only
    // (the sessions themselves are few).
    void scanReadsThroughIndexesOnly()
    {
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QVERIFY(stocktake.start(u"Aralık"_s, u"10"_s, u"999999999999"_s).isDone());
        QStringList statements;
        {
            StatementLog log(shelf.db());
            for (const QString& typed : {u"10"_s, u"9789750719387"_s, u"5"_s, u"999"_s})
                (void)stocktake.scan(typed);
            statements = log.statements;
        }
        statements.removeDuplicates();
        QVERIFY(statements.size() > 4);
        const QRegularExpression fullScan(u"^SCAN (TABLE )?(\\w+)"_s);
        for (const QString& sql : statements) {
            Statement plan = shelf.db().prepare(u"EXPLAIN QUERY PLAN "_s + sql);
            while (plan.step()) {
                const QString detail = plan.text(plan.columnCount() - 1);
                const QRegularExpressionMatch match = fullScan.match(detail);
                QVERIFY2(!match.hasMatch() || match.captured(2) == u"SAYIM",
                         qPrintable(sql + u"\n"_s + detail));
            }
        }
    }

    void blankScanOrNoSessionStoresNothing()
    {
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QCOMPARE(stocktake.scan(u"11"_s).scanId, 0);
        QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        QCOMPARE(stocktake.scan(u"  "_s).scanId, 0);
        QCOMPARE(shelf.count(u"SAYIMOKUMA"_s), 0);
    }

    void takingBack()
    {
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QCOMPARE(stocktake.takeBackLast().message(), u"Geri alınacak okuma yok."_s);
        QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        QCOMPARE(stocktake.takeBackLast().message(), u"Geri alınacak okuma yok."_s);
        const qint64 first = stocktake.scan(u"10"_s).scanId;
        const qint64 second = stocktake.scan(u"10"_s).scanId;
        QCOMPARE(stocktake.scan(u"999"_s).answerText(), u"Bu numara kütüphanede yok"_s);

        // Any scan of the list, not only the last; the count goes down by one.
        const StocktakeOutcome back = stocktake.takeBack(first);
        QVERIFY(back.isDone());
        QCOMPARE(back.message(), u"Okuma geri alındı: Çalıkuşu"_s);
        QCOMPARE(stocktake.totals(stocktake.openSession()->id).counted, 1);
        QCOMPARE(stocktake.takeBack(first).message(), u"Bu okuma zaten geri alınmış."_s);
        QCOMPARE(stocktake.takeBack(first + 1000).message(), u"Geri alınacak okuma yok."_s);
        QCOMPARE(stocktake.takeBackLast().message(), u"Okuma geri alındı: 999"_s);
        QVERIFY(stocktake.takeBackLast().isDone());
        QCOMPARE(stocktake.totals(stocktake.openSession()->id).counted, 0);
        QCOMPARE(stocktake.takeBackLast().message(), u"Geri alınacak okuma yok."_s);

        // The list keeps every scan, newest first, with when it was taken back.
        RowModel scans;
        stocktake.listScans(scans, stocktake.openSession()->id);
        QCOMPARE(column(scans, u"OKUNAN"_s), (QStringList{u"999"_s, u"10"_s, u"10"_s}));
        QCOMPARE(column(scans, u"CEVAP"_s),
                 (QStringList{u"Bu numara kütüphanede yok"_s, u"2 / 2"_s, u"1 / 2"_s}));
        QCOMPARE(scans.text(1, u"OKUMANO"_s).toLongLong(), second);
        for (int r = 0; r < scans.rowCount(); ++r)
            QVERIFY(!scans.text(r, u"GERIALINDI"_s).isEmpty());

        // A scan of a closed session cannot be taken back.
        QVERIFY(stocktake.close().isDone());
        QVERIFY(stocktake.start(u"Ocak"_s, {}, {}).isDone());
        QCOMPARE(stocktake.takeBack(second).message(), u"Geri alınacak okuma yok."_s);
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("blank name") << u"  "_s << QString() << QString() << u"Sayıma bir ad verin."_s
                                    << int(StocktakeField::Name);
        QTest::newRow("name taken") << u" Eylül "_s << QString() << QString()
                                    << u"Bu adla bir sayım zaten var."_s << int(StocktakeField::Name);
        QTest::newRow("first not a number")
            << u"Yeni"_s << u"1a"_s << u"20"_s << u"Numara aralığının sınırları tam sayı olmalıdır."_s
            << int(StocktakeField::FirstNumber);
        QTest::newRow("last missing")
            << u"Yeni"_s << u"1"_s << u" "_s << u"Numara aralığının sınırları tam sayı olmalıdır."_s
            << int(StocktakeField::LastNumber);
        QTest::newRow("negative") << u"Yeni"_s << u"-1"_s << u"20"_s
                                  << u"Numara aralığının sınırları tam sayı olmalıdır."_s
                                  << int(StocktakeField::FirstNumber);
        QTest::newRow("first above last")
            << u"Yeni"_s << u"20"_s << u"019"_s << u"İlk numara son numaradan büyük olamaz."_s
            << int(StocktakeField::FirstNumber);
    }
    void startRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QVERIFY(stocktake.start(u"Eylül"_s, {}, {}).isDone());
        QVERIFY(stocktake.close().isDone());
        const QString before = shelf.fingerprint();
        const StocktakeOutcome outcome = stocktake.start(name, first, last);
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(), message);
        QCOMPARE(int(outcome.focus()), focus);
        QCOMPARE(shelf.fingerprint(), before);
    }

    void oneOpenAtATimeAndClosedStaysReadable()
    {
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QCOMPARE(Stocktake::proposedName(QDate(2026, 12, 1)), u"Sayım 01.12.2026"_s);
        QCOMPARE(stocktake.close().message(), u"Açık bir sayım yok."_s);
        shelf.addBook(u"10A"_s, u"Harfli Numara"_s); // a number with a letter lies in no range
        {
            Clock::Fixed clock(startMoment);
            // Range 10..11 holds "10" and "11" only (3 - 1 lent + 1 copies); "5" and the 12-digit number lie
            // outside.
            const StocktakeOutcome started = stocktake.start(u"Raf 1"_s, u"010"_s, u"11"_s);
            QCOMPARE(started.message(), u"\"Raf 1\" sayımı başladı: 2 kitaptan 3 nüsha bekleniyor."_s);
        }
        QCOMPARE(stocktake.start(u"Raf 2"_s, {}, {}).message(),
                 u"Açık bir sayım var; yenisini başlatmadan önce onu bitirin."_s);
        (void)stocktake.scan(u"11"_s);
        const StocktakeSession open = *stocktake.openSession();
        QCOMPARE(open.firstNumber, u"10"_s);
        QCOMPARE(open.startedAt, u"2026-12-01 09:00:00"_s);
        QCOMPARE(stocktake.close().message(), u"\"Raf 1\" sayımı bitirildi."_s);
        QVERIFY(!stocktake.openSession());
        QVERIFY(stocktake.scan(u"11"_s).scanId == 0);

        QVERIFY(stocktake.start(u"Raf 2"_s, {}, {}).isDone());
        QCOMPARE(stocktake.sessions().size(), 2);
        QCOMPARE(stocktake.sessions().first().name, u"Raf 2"_s);
        const StocktakeSession closed = *stocktake.session(u"Raf 1"_s);
        QVERIFY(!closed.isOpen());
        const StocktakeTotals totals = stocktake.totals(closed.id);
        QCOMPARE(totals.expected, 3);
        QCOMPARE(totals.counted, 1);
        QCOMPARE(totals.missing, 2);
        QCOMPARE(totals.lent, 1);
        RowModel scans;
        stocktake.listScans(scans, closed.id);
        QCOMPARE(scans.rowCount(), 1);
    }

    void libraryOfTheVersionBeforeGainsTheTables()
    {
        Shelf shelf;
        shelf.db().exec(
            u"DROP TABLE SAYIM; DROP TABLE SAYIMBEKLENEN; DROP TABLE SAYIMOKUMA; DROP TABLE SAYIMDUSUM; "
            u"DROP INDEX ODNCVERLN_BY_BOOK; PRAGMA user_version = 4"_s);
        QCOMPARE(Schema::upgrade(shelf.db()), 4);
        QCOMPARE(shelf.db().scalar(u"PRAGMA user_version"_s).toInt(), Schema::version);
        QVERIFY(
            shelf.db().scalar(u"SELECT 1 FROM sqlite_master WHERE name = 'ODNCVERLN_BY_BOOK'"_s).isValid());
        Stocktake stocktake(shelf.db());
        QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        QCOMPARE(stocktake.scan(u"11"_s).answerText(), u"1 / 1"_s);
    }

    void lendAndReturnDuringTheSessionAreAccountedFor()
    {
        Shelf shelf;
        shelf.addOpenLoanOf(102, u"11"_s, u"Sinekli Bakkal"_s, u"2026-11-25 10:00:00"_s);
        Stocktake stocktake(shelf.db());
        {
            Clock::Fixed clock(startMoment);
            QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        }
        const qint64 id = stocktake.openSession()->id;
        const QDateTime later = startMoment.addSecs(3600);
        Clock::Fixed clock(later);
        // Two of "Çalıkuşu" are expected; one more goes out at the desk.
        const LoanOutcome lent =
            Lending(shelf.db())
                .lend({later.date(), BookChoice{u"10"_s, u"Çalıkuşu"_s}, false, u"102"_s, {}},
                      [](const QString&) { return true; });
        QVERIFY2(lent.isDone(), qPrintable(lent.message()));
        QCOMPARE(stocktake.scan(u"10"_s).answerText(), u"1 / 1"_s);
        // "Sinekli Bakkal" was out at the start and comes back: it may now be on the shelf.
        Returning returning(shelf.db());
        RowModel loans;
        returning.findLoansByBook(loans, u"11"_s);
        QCOMPARE(loans.rowCount(), 1);
        ReturnRequest request;
        request.date = later.date();
        request.lookupFoundLoan = true;
        request.bookNumberTyped = true;
        request.loanId = Returning::loanAt(loans, 0).id;
        QVERIFY(returning.giveBack(request).isDone());
        QCOMPARE(stocktake.scan(u"11"_s).answerText(), u"1 / 1"_s);

        RowModel results;
        stocktake.results(results, id);
        // Nothing is missing of either: the lent copy of "Çalıkuşu" is with Mehmet, not lost.
        QStringList rows;
        for (int r = 0; r < results.rowCount(); ++r)
            rows << results.text(r, u"BOLUM"_s) + u' ' + results.text(r, u"NUMARASI"_s) + u' ' +
                        results.text(r, u"FARK"_s) + u' ' + results.text(r, u"OGRENCI"_s);
        QCOMPARE(rows, (QStringList{u"1 5 1 "_s, u"1 978975071938 2 "_s, u"4 10 1 Ayşe Yılmaz (101)"_s,
                                    u"4 10 1 Mehmet Öztürk (102)"_s}));
        const StocktakeTotals totals = stocktake.totals(id);
        QCOMPARE(totals.expected, 1 + 1 + 2 + 1);
        QCOMPARE(totals.missing, 3);
        QCOMPARE(totals.surplus, 0);
        QCOMPARE(totals.lent, 2); // Ayşe's and Mehmet's copies of "Çalıkuşu"
        QCOMPARE(stocktake.progress(id).expected, totals.expected);
        // A copy returned during the count may be counted, but not beyond what could be there.
        QCOMPARE(int(stocktake.scan(u"11"_s).kind), int(ScanKind::Surplus));
    }

    // The desk may date a loan back (or ahead): the shelf still lost or gained that copy. The
    // loans' dates must not decide what is missing, or a copy with a student is written off.
    void loansDatedAroundTheStartFollowTheShelf_data()
    {
        QTest::addColumn<int>("daysFromStart");
        QTest::newRow("dated before the start") << -3;
        QTest::newRow("dated on the start's day") << 0;
    }

    void loansDatedAroundTheStartFollowTheShelf()
    {
        QFETCH(int, daysFromStart);
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        {
            Clock::Fixed clock(startMoment);
            QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        }
        const qint64 id = stocktake.openSession()->id;
        Clock::Fixed clock(startMoment.addSecs(3600));
        const LoanOutcome lent = Lending(shelf.db())
                                     .lend({startMoment.date().addDays(daysFromStart),
                                            BookChoice{u"5"_s, u"Aylak Adam"_s},
                                            false,
                                            u"102"_s,
                                            {}},
                                           [](const QString&) { return true; });
        QVERIFY2(lent.isDone(), qPrintable(lent.message()));
        RowModel results;
        stocktake.results(results, id);
        for (int r = 0; r < results.rowCount(); ++r)
            QVERIFY2(results.text(r, u"NUMARASI"_s) != u"5"_s || results.value(r, u"BOLUM"_s).toInt() == 4,
                     "the lent copy of book 5 is with a student, not missing");
        const StocktakeTotals totals = stocktake.totals(id);
        QCOMPARE(totals.missing, 2 + 1 + 2); // Çalıkuşu, Sinekli Bakkal, Kuyucaklı Yusuf; not Aylak Adam
        QCOMPARE(totals.lent, 2);
        QCOMPARE(stocktake.progress(id).expected, totals.expected);
    }

    void resultsEqualAPlainComputation()
    {
        TestLibrary library;
        {
            Clock::Fixed clock(startMoment.addDays(-1));
            DemoLibrary::fill(library.db(), DemoLibrary::Size::Small);
        }
        Clock::Fixed clock(startMoment);
        Stocktake stocktake(library.db());
        QVERIFY(stocktake.start(u"Demo"_s, {}, {}).isDone());
        const qint64 id = stocktake.openSession()->id;
        // Every third book scanned as many times as it owns copies, every seventh once more,
        // and a few numbers nobody has.
        QList<std::pair<QString, int>> books;
        Statement query = library.db().prepare(u"SELECT NUMARASI, ADET FROM KTAPLAR ORDER BY rowid"_s);
        while (query.step())
            books.append({query.text(0), int(query.integer(1))});
        for (int row = 0; row < books.size(); ++row) {
            const int copies = row % 3 == 0 ? books[row].second + (row % 7 == 0 ? 1 : 0) : 0;
            for (int c = 0; c < copies; ++c)
                (void)stocktake.scan(books[row].first);
        }
        for (const QString& typed : {u"X-1"_s, u"X-2"_s, u"X-1"_s})
            (void)stocktake.scan(typed);

        // Written here from the register, the loans and the scans alone.
        const QString plain = uR"SQL(
WITH B AS (
    SELECT K.NUMARASI, K.KTPADI,
           max(0, coalesce(K.ADET, 0) - (SELECT count(*) FROM ODNCVERLNGEC O
                                          WHERE O.KTPNMR = K.NUMARASI AND O.KTPAD = K.KTPADI)) AS E,
           (SELECT count(*) FROM SAYIMOKUMA S WHERE S.NUMARASI = K.NUMARASI AND S.KTPADI = K.KTPADI
                AND S.GERIALINDI IS NULL) AS C
    FROM KTAPLAR K)
SELECT group_concat(NUMARASI || '/' || KTPADI || '/' || D, ';') FROM (
    SELECT NUMARASI, KTPADI, %1 AS D FROM B WHERE %1 > 0 ORDER BY NUMARASI, KTPADI)
)SQL"_s;
        const auto listOf = [&](RowModel& rows, int section) {
            QStringList items;
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.value(r, u"BOLUM"_s).toInt() == section)
                    items << rows.text(r, u"NUMARASI"_s) + u'/' + rows.text(r, u"KTPADI"_s) + u'/' +
                                 rows.text(r, u"FARK"_s);
            std::sort(items.begin(), items.end());
            return items;
        };
        const auto plainList = [&](const QString& difference) {
            QStringList items =
                library.db().scalar(plain.arg(difference)).toString().split(u';', Qt::SkipEmptyParts);
            std::sort(items.begin(), items.end());
            return items;
        };
        RowModel results;
        stocktake.results(results, id);
        const QStringList missing = plainList(u"E - C"_s);
        QVERIFY(missing.size() > 1000);
        QCOMPARE(listOf(results, 1), missing);
        const QStringList surplus = plainList(u"C - E"_s);
        QVERIFY(!surplus.isEmpty());
        QCOMPARE(listOf(results, 2), surplus);
        QCOMPARE(listOf(results, 3), (QStringList{u"X-1//2"_s, u"X-2//1"_s}));
        QCOMPARE(results.rowCount() - missing.size() - surplus.size() - 2, library.count(u"ODNCVERLNGEC"_s));

        const auto sum = [](const QStringList& items) {
            int total = 0;
            for (const QString& item : items)
                total += item.section(u'/', -1).toInt();
            return total;
        };
        const StocktakeTotals totals = stocktake.totals(id);
        QCOMPARE(totals.missing, sum(missing));
        QCOMPARE(totals.missingBooks, missing.size());
        QCOMPARE(totals.surplus, sum(surplus));
        QCOMPARE(totals.unknown, 3);
        QCOMPARE(totals.lent, int(library.count(u"ODNCVERLNGEC"_s)));
        QCOMPARE(totals.expected,
                 library.db()
                     .scalar(u"SELECT sum(max(0, coalesce(ADET, 0) - (SELECT count(*) FROM ODNCVERLNGEC O "
                             u"WHERE O.KTPNMR = K.NUMARASI AND O.KTPAD = K.KTPADI))) FROM KTAPLAR K"_s)
                     .toInt());
        QCOMPARE(totals.counted,
                 int(library.countWhere(u"SELECT count(*) FROM SAYIMOKUMA WHERE SONUC IN (1, 2)"_s)));
        // The report's totals (read from the rows) and the panel's running ones agree with them.
        const StocktakeTotals fromRows = stocktake.totals(id, results);
        const StocktakeTotals running = stocktake.progress(id);
        for (const StocktakeTotals& other : {fromRows, running}) {
            QCOMPARE(other.expected, totals.expected);
            QCOMPARE(other.counted, totals.counted);
            QCOMPARE(other.unknown, totals.unknown);
            QCOMPARE(other.outsideScope, totals.outsideScope);
        }
        QCOMPARE(fromRows.missing, totals.missing);
        QCOMPARE(fromRows.missingBooks, totals.missingBooks);
        QCOMPARE(fromRows.surplus, totals.surplus);
        QCOMPARE(fromRows.lent, totals.lent);
    }

    void writeOffAsksCopiesThenWritesAllAtOnce()
    {
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        const qint64 id = stocktake.openSession()->id;
        (void)stocktake.scan(u"10"_s);
        (void)stocktake.scan(u"5"_s);
        (void)stocktake.scan(u"5"_s); // surplus: never applied
        const QString before = shelf.fingerprint();
        QStringList steps;
        const auto confirm = [&](const QString& question) {
            steps << question;
            return true;
        };
        const auto copy = [&] {
            steps << u"copy"_s;
            return true;
        };
        const QString question =
            u"\"Aralık\" sayımında 3 kitaptan 4 nüsha eksik çıktı. Eksik nüshalar kitap ve raf sayılarından "
            u"düşülsün mü?\n\nFazla nüshalar düşülmez. Önce bir güvenlik kopyası alınır."_s;

        // A No, or a safety copy that failed, writes nothing.
        QVERIFY(stocktake
                    .applyWriteOff(
                        id, [](const QString&) { return false; }, copy)
                    .isCancelled());
        QVERIFY(stocktake.applyWriteOff(id, confirm, [] { return false; }).isCancelled());
        QCOMPARE(steps, QStringList{question});
        QCOMPARE(shelf.fingerprint(), before);
        steps.clear();

        const StocktakeOutcome applied = stocktake.applyWriteOff(id, confirm, copy);
        QCOMPARE(applied.message(), u"3 kitaptan 4 eksik nüsha düşüldü."_s);
        QCOMPARE(steps, (QStringList{question, u"copy"_s}));
        QCOMPARE(shelf.countWhere(
                     u"SELECT count(*) FROM KTAPLAR WHERE NUMARASI = '10' AND ADET = 2 AND RAFADET = 1"_s),
                 1);
        QCOMPARE(shelf.countWhere(
                     u"SELECT count(*) FROM KTAPLAR WHERE NUMARASI = '11' AND ADET = 0 AND RAFADET = 0"_s),
                 1);
        QCOMPARE(shelf.countWhere(
                     u"SELECT count(*) FROM KTAPLAR WHERE NUMARASI = '5' AND ADET = 1 AND RAFADET = 1"_s),
                 1);
        RowModel written;
        stocktake.writtenOff(written, id);
        QCOMPARE(column(written, u"NUMARASI"_s), (QStringList{u"10"_s, u"11"_s, u"978975071938"_s}));
        QCOMPARE(column(written, u"ESKIADET"_s), (QStringList{u"3"_s, u"1"_s, u"2"_s}));
        QCOMPARE(column(written, u"DUSULEN"_s), (QStringList{u"1"_s, u"1"_s, u"2"_s}));
        const StocktakeSession session = *stocktake.session(u"Aralık"_s);
        QVERIFY(session.isApplied());
        QVERIFY(!session.isOpen());
        QCOMPARE(stocktake.applyWriteOff(id, confirm, copy).message(),
                 u"Bu sayımın eksikleri zaten düşüldü."_s);

        QVERIFY(stocktake.start(u"Ocak"_s, {}, {}).isDone());
        for (const QString& typed : {u"10"_s, u"10"_s, u"5"_s})
            (void)stocktake.scan(typed);
        QCOMPARE(stocktake.applyWriteOff(stocktake.openSession()->id, confirm, copy).message(),
                 u"Bu sayımda eksik nüsha yok."_s);
    }

    void writeOffFailingAtAnyWriteLeavesTheLibraryAsItWas_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("record of what was written off") << u"INSERT"_s << u"SAYIMDUSUM"_s;
        QTest::newRow("copies of a book") << u"UPDATE"_s << u"KTAPLAR"_s;
        QTest::newRow("the session's mark") << u"UPDATE"_s << u"SAYIM"_s;
    }
    void writeOffFailingAtAnyWriteLeavesTheLibraryAsItWas()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        Shelf shelf;
        Stocktake stocktake(shelf.db());
        QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
        const qint64 id = stocktake.openSession()->id;
        (void)stocktake.scan(u"10"_s);
        const QString before = shelf.fingerprint();
        shelf.failOn(event, table);
        bool copied = false;
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 (void)stocktake.applyWriteOff(
                                     id, [](const QString&) { return true; }, [&] { return copied = true; }));
        QVERIFY(copied);
        shelf.stopFailing();
        QCOMPARE(shelf.fingerprint(), before);
        QVERIFY(stocktake
                    .applyWriteOff(
                        id, [](const QString&) { return true; }, [] { return true; })
                    .isDone());
    }
};

QTEST_GUILESS_MAIN(StocktakeTest)
#include "StocktakeTest.moc"
