#include "StocktakeReports.h"

#include "GoldenText.h"
#include "Report.h"
#include "Stocktake.h"
#include "TestLibrary.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QDate runDate(2026, 12, 14);

// A shelf of three titles counted on a fixed day: "Küçük Prens" has 3 copies, one lent before
// the start, and one of the other two is scanned (one missing); "Şeker Portakalı" is scanned
// twice with one copy owned (one surplus); no "Çalıkuşu" is found (two missing); "999" is no
// book's number.
struct CountedShelf
{
    TestLibrary library;
    StocktakeSession session;

    CountedShelf()
    {
        library.addStudent(7, u"Ayşe"_s, u"Işık"_s, 5, u"A"_s);
        library.addBook(u"100"_s, u"Küçük Prens"_s, 3, 2);
        library.addBook(u"101"_s, u"Şeker Portakalı"_s, 1, 1);
        library.addBook(u"102"_s, u"Çalıkuşu"_s, 2, 2);
        library.addOpenLoanOf(7, u"100"_s, u"Küçük Prens"_s, u"2026-12-01 10:00:00"_s);
        const Clock::Fixed clock(QDateTime(runDate, QTime(9, 0)));
        Stocktake stocktake(library.db());
        if (!stocktake.start(u"Sayım 14.12.2026"_s, {}, {}).isDone())
            qFatal("the session did not start");
        for (const QString& typed : {u"100"_s, u"101"_s, u"101"_s, u"999"_s})
            stocktake.scan(typed);
        session = *stocktake.openSession();
    }
};

QString goldenPath(const QString& name)
{
    return QStringLiteral(OKUVAN_GOLDEN_DIR) + u'/' + name + u".txt"_s;
}
} // namespace

class StocktakeReportsTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesGoldenDisplayList_data();
    void matchesGoldenDisplayList();
    void nothingToListStopsWithAMessage();
    void sessionIsNamedExactly_data();
    void sessionIsNamedExactly();
};

void StocktakeReportsTest::matchesGoldenDisplayList_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("stocktake-sayim") << StocktakeReports::resultsLayout;
    QTest::newRow("stocktake-sayimdusum") << StocktakeReports::writtenOffLayout;
}

void StocktakeReportsTest::matchesGoldenDisplayList()
{
    QFETCH(QString, layout);
    CountedShelf shelf;
    if (layout == StocktakeReports::writtenOffLayout) {
        const Clock::Fixed clock(QDateTime(runDate, QTime(15, 30)));
        QVERIFY(Stocktake(shelf.library.db())
                    .applyWriteOff(
                        shelf.session.id, [](const QString&) { return true; }, [] { return true; })
                    .isDone());
    }
    const ReportRun run = StocktakeReports::ofSession(shelf.library.db(), layout, shelf.session.name);
    QVERIFY2(run.ready(), qPrintable(run.message));
    QCOMPARE(run.layout, layout);
    const Report report(*ReportLayouts::find(run.layout), run.rows, runDate);
    const QString difference =
        goldenDifference(goldenPath(QString::fromLatin1(QTest::currentDataTag())), report.toText());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A shelf found exactly as expected, nothing lent: the results have no section, and a session
// not applied has written nothing off.
void StocktakeReportsTest::nothingToListStopsWithAMessage()
{
    TestLibrary library;
    library.addBook(u"5"_s, u"Martı"_s, 1, 1);
    Stocktake stocktake(library.db());
    QVERIFY(stocktake.start(u"Tam"_s, {}, {}).isDone());
    QCOMPARE(stocktake.scan(u"5"_s).kind, ScanKind::Counted);
    const StocktakeSession session = *stocktake.openSession();
    QCOMPARE(StocktakeReports::results(library.db(), session).message,
             StocktakeReports::emptyResultsMessage());
    QCOMPARE(StocktakeReports::writtenOff(library.db(), session).message,
             StocktakeReports::notWrittenOffMessage());
}

void StocktakeReportsTest::sessionIsNamedExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << u"  "_s << StocktakeReports::chooseSessionMessage();
    QTest::newRow("unknown, sessions listed")
        << u"Sayım 01.01.2020"_s << StocktakeReports::unknownSessionMessage({u"Sayım 14.12.2026"_s});
    QTest::newRow("wildcard is no name")
        << u"Sayım%"_s << StocktakeReports::unknownSessionMessage({u"Sayım 14.12.2026"_s});
    QTest::newRow("exact") << u"Sayım 14.12.2026"_s << QString();
}

void StocktakeReportsTest::sessionIsNamedExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    CountedShelf shelf;
    const ReportRun run =
        StocktakeReports::ofSession(shelf.library.db(), StocktakeReports::resultsLayout, name);
    QCOMPARE(run.message, message);
    QCOMPARE(run.ready(), message.isEmpty());
}

QTEST_GUILESS_MAIN(StocktakeReportsTest)
#include "StocktakeReportsTest.moc"
