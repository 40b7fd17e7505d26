#include "ListBackups.h"

#include "DbError.h"
#include "LibraryFingerprint.h"
#include "TestLibrary.h"

#include <QTest>

using namespace Qt::StringLiterals;
using List = ListBackups::List;

Q_DECLARE_METATYPE(ListBackups::List)

namespace {
const QDateTime backupMoment(QDate(2018, 9, 29), QTime(14, 5, 33));

struct Lists : TestLibrary
{
    Lists()
    {
        addStudent(101, u"Ayşe"_s, u"Yılmaz"_s, 9, u"A"_s, QByteArray("photo bytes"));
        addStudent(102, u"Mehmet"_s, u"Öztürk"_s, 10, u"B"_s);
        addBook(u"K1"_s, u"Çalıkuşu"_s, 3, 3, u"İnkılap"_s, u"Reşat Nuri Güntekin"_s);
        addBook(u"K2"_s, u"Sinekli Bakkal"_s, 2, 2);
        addHistory(101, u"K1"_s, u"Çalıkuşu"_s);
        addHistory(102, u"K2"_s, u"Sinekli Bakkal"_s);
        addOpenLoanOf(101, u"K2"_s, u"Sinekli Bakkal"_s);
    }
};

QString listTable(List list)
{
    return list == List::Students ? u"OGRNCLR"_s : list == List::Books ? u"KTAPLAR"_s : u"ODNCVERLN"_s;
}
QString backupTable(List list)
{
    return list == List::Students ? u"OGRNCLRYEDEK"_s
           : list == List::Books  ? u"KTAPLARYEDEK"_s
                                  : u"ODNCYEDEK"_s;
}

// The rows of a list without their identity columns, which a restore renumbers.
QString rowsOf(Database& db, List list)
{
    const QString columns = list == List::Students ? u"NUMARA, AD, SOYAD, SINIF, SUBE, hex(RESM)"_s
                            : list == List::Books
                                ? u"NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET"_s
                                : u"OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH"_s;
    QString text;
    Statement rows = db.prepare(u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(columns, listTable(list)));
    while (rows.step()) {
        for (int c = 0; c < rows.columnCount(); ++c)
            text += rows.text(c) + u'|';
        text += u'\n';
    }
    return text;
}
} // namespace

class ListBackupsTest : public QObject
{
    Q_OBJECT

    static void everyList()
    {
        QTest::addColumn<List>("list");
        QTest::newRow("students") << List::Students;
        QTest::newRow("books") << List::Books;
        QTest::newRow("loan history") << List::Loans;
    }

private slots:
    void backupClearRestoreBringsEveryRowBack_data() { everyList(); }
    void backupClearRestoreBringsEveryRowBack()
    {
        QFETCH(List, list);
        Lists library;
        Database& db = library.db();
        const QString original = rowsOf(db, list);
        QVERIFY(!ListBackups::backupMoment(db, list));

        auto outcome = ListBackups::backup(db, list, backupMoment);
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.message(), ListBackups::texts(list).backupDone);
        QCOMPARE(library.count(backupTable(list)), library.count(listTable(list)));
        QCOMPARE(*ListBackups::backupMoment(db, list), backupMoment);

        outcome = ListBackups::clear(db, list);
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.message(), ListBackups::texts(list).clearDone);
        QCOMPARE(library.count(listTable(list)), 0);
        // Clearing touches neither the open loans nor the other lists.
        QCOMPARE(library.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(library.count(u"ODNCVERLN"_s), list == List::Loans ? 0 : 2);
        QCOMPARE(library.count(u"OGRNCLR"_s), list == List::Students ? 0 : 2);

        outcome = ListBackups::restore(db, list);
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.message(), ListBackups::texts(list).restoreDone);
        // Photos, shelf counts and moments come back as they were at the backup.
        QCOMPARE(rowsOf(db, list), original);
        QCOMPARE(library.count(backupTable(list)), library.count(listTable(list)));
    }

    void clearingQuestionShowsTheLatestBackupToTheMinute()
    {
        Lists library;
        QVERIFY(ListBackups::backup(library.db(), List::Students, backupMoment.addDays(-3)).isDone());
        library.addStudent(103, u"Zeynep"_s, u"Kaya"_s);
        QVERIFY(ListBackups::backup(library.db(), List::Students, backupMoment).isDone());
        // Only the second backup is kept.
        QCOMPARE(library.count(u"OGRNCLRYEDEK"_s), 3);
        QCOMPARE(library.countWhere(u"SELECT count(DISTINCT YEDEKTRH) FROM OGRNCLRYEDEK"_s), 1);
        const auto moment = ListBackups::backupMoment(library.db(), List::Students);
        QVERIFY(moment);
        QCOMPARE(ListBackups::clearQuestion(List::Students, *moment),
                 u"Tüm öğrenciler silinecek. Emin misiniz?\n\nEn son yedeklemenizi 29.09.2018 saat 14:05 de "
                 u"yaptınız."_s);
        QCOMPARE(ListBackups::clearQuestion(List::Loans, *moment).section(u'\n', 0, 0),
                 u"Ödünç verilen kitap listesi silinecek. Emin misiniz?"_s);
    }

    void withoutBackupNothingIsClearedOrRestored_data() { everyList(); }
    void withoutBackupNothingIsClearedOrRestored()
    {
        QFETCH(List, list);
        Lists library;
        const QString before = libraryFingerprint(library.db());
        auto outcome = ListBackups::restore(library.db(), list);
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(), ListBackups::texts(list).emptyBackup);
        outcome = ListBackups::clear(library.db(), list);
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.message(), ListBackups::texts(list).noBackupForClear);
        QCOMPARE(libraryFingerprint(library.db()), before);
    }

    // A backup taken while lower-case branches got in comes back in Turkish upper case: "c" joins
    // class C and "i" becomes "İ".
    void restoreBringsBranchesBackInUpperCase()
    {
        Lists library;
        Database& db = library.db();
        library.addStudent(103, u"Ece"_s, u"Er"_s, 9, u"c"_s);
        library.addStudent(104, u"İpek"_s, u"Er"_s, 9, u"i"_s);
        db.run(u"UPDATE ODNCVERLN SET OGRSB = 'i' WHERE OGRNMR = 101"_s);
        for (List list : {List::Students, List::Loans})
            QVERIFY(ListBackups::backup(db, list, backupMoment).isDone());
        for (List list : {List::Students, List::Loans})
            QVERIFY(ListBackups::restore(db, list).isDone());
        QCOMPARE(rowsOf(db, List::Students),
                 u"101|Ayşe|Yılmaz|9|A|70686F746F206279746573|\n102|Mehmet|Öztürk|10|B||\n"
                 u"103|Ece|Er|9|C||\n104|İpek|Er|9|İ||\n"_s);
        QCOMPARE(library.countWhere(u"SELECT count(*) FROM ODNCVERLN WHERE OGRSB = 'İ'"_s), 1);
    }

    void failureInAnyStatementChangesNothing_data()
    {
        QTest::addColumn<List>("list");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("onBackupTable");
        for (List list : {List::Students, List::Books, List::Loans}) {
            const QByteArray name = listTable(list).toLatin1();
            QTest::addRow("%s backup, emptying the backup", name.constData())
                << list << u"backup"_s << u"DELETE"_s << true;
            QTest::addRow("%s backup, copying", name.constData())
                << list << u"backup"_s << u"INSERT"_s << true;
            QTest::addRow("%s clear", name.constData()) << list << u"clear"_s << u"DELETE"_s << false;
            QTest::addRow("%s restore, emptying", name.constData())
                << list << u"restore"_s << u"DELETE"_s << false;
            QTest::addRow("%s restore, copying", name.constData())
                << list << u"restore"_s << u"INSERT"_s << false;
        }
    }
    void failureInAnyStatementChangesNothing()
    {
        QFETCH(List, list);
        QFETCH(QString, operation);
        QFETCH(QString, event);
        QFETCH(bool, onBackupTable);
        Lists library;
        // An older backup to lose, and a list that differs from it.
        QVERIFY(ListBackups::backup(library.db(), list, backupMoment).isDone());
        library.db().run(u"DELETE FROM %1 WHERE rowid = (SELECT min(rowid) FROM %1)"_s.arg(listTable(list)));
        const QString before = libraryFingerprint(library.db());
        library.failOn(event, onBackupTable ? backupTable(list) : listTable(list));
        if (operation == u"backup")
            QVERIFY_THROWS_EXCEPTION(
                DbError, (void)ListBackups::backup(library.db(), list, QDateTime::currentDateTime()));
        else if (operation == u"clear")
            QVERIFY_THROWS_EXCEPTION(DbError, (void)ListBackups::clear(library.db(), list));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, (void)ListBackups::restore(library.db(), list));
        library.stopFailing();
        QCOMPARE(libraryFingerprint(library.db()), before);
    }
};

QTEST_GUILESS_MAIN(ListBackupsTest)
#include "ListBackupsTest.moc"
