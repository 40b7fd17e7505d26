#include "Stocktake.h"
#include "TestLibrary.h"

#include <QProcess>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

// A count interrupted by killing the process that scans: every scan it reported as stored is
// there when the library is opened again, and the session goes on from where it was.
class InterruptedSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void killedScanningResumesWithEveryStoredScan()
    {
        TestLibrary library;
        library.addBook(u"10"_s, u"Çalıkuşu"_s, 40, 40);
        library.addBook(u"11"_s, u"Sinekli Bakkal"_s, 1, 1);
        library.addBook(u"978975071938"_s, u"Kuyucaklı Yusuf"_s, 2, 2);
        const QString path = library.db().path();
        qint64 session = 0;
        {
            Stocktake stocktake(library.db());
            QVERIFY(stocktake.start(u"Aralık"_s, {}, {}).isDone());
            session = stocktake.openSession()->id;
        }

        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + u"/okuvan_stocktake_scan_child"_s,
                    {path, u"10"_s, u"9789750719387"_s, u"11"_s});
        QList<qint64> reported;
        while (reported.size() < 30 && child.waitForReadyRead(60000))
            while (child.canReadLine())
                reported << child.readLine().trimmed().toLongLong();
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(60000);
        while (child.canReadLine())
            reported << child.readLine().trimmed().toLongLong();
        QVERIFY2(reported.size() >= 30, child.readAllStandardError().constData());

        Database reopened = Database::open(path, QString());
        Stocktake stocktake(reopened);
        QCOMPARE(stocktake.openSession()->id, session);
        for (const qint64 id : reported)
            QCOMPARE(reopened
                         .scalar(u"SELECT count(*) FROM SAYIMOKUMA WHERE OKUMANO = ? AND SAYIMNO = ?"_s,
                                 {id, session})
                         .toInt(),
                     1);
        // The counts agree with the stored scans: no scan was half written.
        // Every number of the child is a book in the session, so every stored scan counted a copy.
        const int stored = reopened.scalar(u"SELECT count(*) FROM SAYIMOKUMA"_s).toInt();
        QVERIFY(stored >= reported.size());
        QCOMPARE(stocktake.totals(session).counted, stored);
        const ScanAnswer next = stocktake.scan(u"11"_s);
        QCOMPARE(next.counted,
                 reopened.scalar(u"SELECT count(*) FROM SAYIMOKUMA WHERE NUMARASI = '11'"_s).toInt());
        QCOMPARE(stocktake.totals(session).counted, stored + 1);
    }
};

QTEST_GUILESS_MAIN(InterruptedSessionTest)
#include "InterruptedSessionTest.moc"
