#include "DatabaseCopy.h"

#include "Clock.h"
#include "Database.h"
#include "DbError.h"
#include "ForbiddenTargets.h"
#include "LibraryFiles.h"
#include "SafetyCopies.h"
#include "Schema.h"
#include "Settings.h"
#include "TempLibrary.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class DatabaseCopyTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempDataFolder> m_temp;

    // A library of 300 students in a folder of its own for each test.
    Database library(const QString& key)
    {
        m_temp = std::make_unique<TempDataFolder>();
        Database db = Database::open(m_temp->folder().mainDatabasePath(), key, Database::Mode::Create);
        Schema::createMain(db);
        Settings::insertDefaults(db);
        for (int i = 0; i < 300; ++i)
            db.run(
                u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (?, 'Ali', 'Işık', 9, 'A')"_s,
                {i});
        return db;
    }

    static qint64 students(const QString& path, const QString& key)
    {
        return Database::open(path, key).scalar(u"SELECT count(*) FROM OGRNCLR"_s).toLongLong();
    }

    QString target(const QString& name) const { return QDir(m_temp->path()).filePath(name); }

    static DatabaseCopy::Proof proof(bool sameAsLibrary)
    {
        return sameAsLibrary ? DatabaseCopy::Proof::SameAsLibrary : DatabaseCopy::Proof::FullCheck;
    }

private slots:
    void copyHoldsEveryCommittedRowAndNothingElse_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("readerHoldsTheLog"); // forces the page-by-page way
        QTest::addColumn<bool>("sameAsLibrary");
        QTest::newRow("encrypted") << u"gizli şifre"_s << false << false;
        QTest::newRow("encrypted, log held by a reader") << u"gizli şifre"_s << true << false;
        QTest::newRow("no database password") << QString() << false << false;
        QTest::newRow("no database password, log held") << QString() << true << false;
        QTest::newRow("encrypted, compared") << u"gizli şifre"_s << false << true;
        QTest::newRow("encrypted, log held, compared") << u"gizli şifre"_s << true << true;
        QTest::newRow("no database password, compared") << QString() << false << true;
    }
    void copyHoldsEveryCommittedRowAndNothingElse()
    {
        QFETCH(QString, key);
        QFETCH(bool, readerHoldsTheLog);
        QFETCH(bool, sameAsLibrary);
        Database db = library(key);
        Database other = Database::open(db.path(), key);
        if (readerHoldsTheLog) {
            other.exec(u"BEGIN"_s);
            other.scalar(u"SELECT count(*) FROM OGRNCLR"_s);
        }
        // Committed but still in the write-ahead log: a plain file copy would miss it.
        db.run(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (1000, 'Son', 'Kayıt', 9, 'A')"_s);
        QVERIFY(QFileInfo(db.path() + u"-wal"_s).size() > 0);

        const QString copy = target(u"yedek.db"_s);
        QVERIFY(DatabaseCopy::write(db, key, copy, {}, proof(sameAsLibrary)).isDone());
        if (readerHoldsTheLog)
            other.exec(u"COMMIT"_s);
        QCOMPARE(students(copy, key), 301);
        QVERIFY(!QFile::exists(copy + u".part"_s));
        QVERIFY(!QFile::exists(copy + u"-wal"_s));
        if (!key.isEmpty()) // never a plaintext copy of an encrypted library
            QVERIFY_THROWS_EXCEPTION(DbError, Database::open(copy, QString()));
        QFile::remove(copy);
    }

    // Another process that opens and closes the library after a copy must still see this process
    // as a user of it: otherwise it deletes the live write-ahead log, and every change written
    // afterwards goes into a deleted file, lost to every other process and at the next crash.
    void copyLeavesTheLiveLogToThisProcess_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("safetyCopy");
        QTest::newRow("encrypted, copy") << u"gizli"_s << false;
        QTest::newRow("encrypted, safety copy") << u"gizli"_s << true;
        QTest::newRow("plain, copy") << QString() << false;
    }
    void copyLeavesTheLiveLogToThisProcess()
    {
        QFETCH(QString, key);
        QFETCH(bool, safetyCopy);
        Database db = library(key);
        db.run(u"INSERT INTO Barkod VALUES ('1')"_s);
        if (safetyCopy)
            QVERIFY(!SafetyCopies::write(db, key, m_temp->folder(), u"Dönem Kapatma"_s).isEmpty());
        else
            QVERIFY(DatabaseCopy::write(db, key, target(u"yedek.db"_s)).isDone());
        const QString log = db.path() + u"-wal"_s;
        QVERIFY(QFileInfo::exists(log));
        const auto inode = [&log] {
            struct stat info
            {
            };
            return ::stat(QFile::encodeName(log).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        const auto before = inode();

        const auto otherProcessCounts = [&] {
            QProcess other;
            other.start(QCoreApplication::applicationDirPath() + u"/okuvan_test_writer"_s,
                        {db.path(), key, u"0"_s});
            other.waitForFinished(60000);
            return other.readAllStandardOutput().trimmed().toInt();
        };
        QCOMPARE(otherProcessCounts(), 1); // opens and closes the library
        QVERIFY(QFileInfo::exists(log));
        QCOMPARE(inode(), before);
        db.run(u"INSERT INTO Barkod VALUES ('2')"_s);
        QCOMPARE(otherProcessCounts(), 2); // a third process sees the change
    }

    void replacesAnOldCopyOnlyWhenTheNewOneIsComplete()
    {
        Database db = library(u"k"_s);
        const QString copy = target(u"eski.db"_s);
        QFile old(copy);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("önceki yedek");
        old.close();

        int calls = 0;
        const auto cancelSecondCall = [&](qint64, qint64) { return ++calls < 2; };
        // A tiny chunk count: make the library big enough for two progress calls.
        db.run(u"CREATE TABLE dolgu (x BLOB)"_s);
        db.run(u"INSERT INTO dolgu VALUES (zeroblob(6000000))"_s);
        QVERIFY(DatabaseCopy::write(db, u"k"_s, copy, cancelSecondCall).isCancelled());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("önceki yedek"));
        old.close();
        QVERIFY(!QFile::exists(copy + u".part"_s));

        QVERIFY(DatabaseCopy::write(db, u"k"_s, copy).isDone());
        QCOMPARE(students(copy, u"k"_s), 300);
        QFile::remove(copy);
    }

    // One bit of the written copy's last page flipped before it is compared (at the first report of
    // the check): the copy is refused, naming the page, and nothing is left.
    void copyThatDiffersFromTheLibraryIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("encrypted") << u"gizli"_s;
        QTest::newRow("no database password") << QString();
    }
    void copyThatDiffersFromTheLibraryIsRefused()
    {
        QFETCH(QString, key);
        Database db = library(key);
        const QString copy = target(u"yedek.db"_s);
        const qint64 pageSize = db.scalar(u"PRAGMA page_size"_s).toLongLong();
        bool damaged = false;
        const auto damageWhenChecked = [&](qint64, qint64 total) {
            if (total == 0 && !damaged) {
                QFile part(copy + u".part"_s);
                damaged = part.open(QIODevice::ReadWrite) && part.seek(part.size() - pageSize / 2);
                char byte = 0;
                damaged = damaged && part.getChar(&byte) && part.seek(part.pos() - 1) &&
                          part.putChar(char(byte ^ 1));
            }
            return true;
        };
        try {
            (void)DatabaseCopy::write(db, key, copy, damageWhenChecked, DatabaseCopy::Proof::SameAsLibrary);
            QFAIL("a damaged copy was accepted");
        } catch (const DbError& error) {
            const qint64 lastPage = QFileInfo(db.path()).size() / pageSize;
            QCOMPARE(error.userMessage(),
                     u"Kopya dosyası veritabanıyla aynı değil: %1. sayfa farklı."_s.arg(lastPage));
        }
        QVERIFY(damaged);
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(copy + u".part"_s));
    }

    void unwritableTargetThrowsAndLeavesNothing()
    {
        Database db = library(QString());
        const QString copy = target(u"yok/klasör/yedek.db"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, (void)DatabaseCopy::write(db, QString(), copy));
        QVERIFY(!QFile::exists(copy + u".part"_s));
    }

    void verifyRefusesDamagedAndForeignFiles()
    {
        Database db = library(u"k"_s);
        const QString copy = target(u"hasarlı.db"_s);
        QVERIFY(DatabaseCopy::write(db, u"k"_s, copy).isDone());
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseCopy::verify(copy, u"başka"_s));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(64, '\x5a'));
        file.close();
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseCopy::verify(copy, u"k"_s));
        QFile::remove(copy);
    }

    void safetyCopiesAreNamedListedAndPruned()
    {
        Database db = library(u"k"_s);
        const DataFolder folder = m_temp->folder();
        // All in one second: the copies are told apart by their numbers, the oldest go first.
        const QDateTime moment(QDate(2026, 12, 12), QTime(14, 5, 33));
        const Clock::Fixed clock(moment);
        QString first;
        for (int i = 0; i < SafetyCopies::kept + 2; ++i) {
            const QString path = SafetyCopies::write(db, u"k"_s, folder, u"Dönem Kapatma"_s);
            if (i == 0)
                first = path;
        }
        const QList<SafetyCopies::Entry> entries = SafetyCopies::list(folder);
        QCOMPARE(entries.size(), SafetyCopies::kept);
        QVERIFY(!QFile::exists(first));
        QCOMPARE(entries.front().operation, u"Dönem Kapatma"_s);
        QCOMPARE(entries.front().moment, moment);
        QCOMPARE(QFileInfo(entries.front().path).fileName(), u"2026-12-12 14.05.33 Dönem Kapatma (22).db"_s);
        QCOMPARE(students(entries.front().path, u"k"_s), 300);
        QVERIFY(QFileInfo(entries.front().path).absolutePath().endsWith(u"Güvenlik Kopyaları"_s));
    }

    // Every name that leads onto an opened library is refused with a message naming it, before
    // anything is written.
    void refusesEveryTargetThatLeadsOntoTheLibrary_data() { ForbiddenTargets::addRows(); }
    void refusesEveryTargetThatLeadsOntoTheLibrary()
    {
        QFETCH(QString, target);
        TempDataFolder temp;
        ForbiddenTargets::createAndOpen(temp.folder());
        ForbiddenTargets targets(temp.folder());
        const QString path = targets.make(target);
        const QString refused = WriteTargets::refusal(path);
        QVERIFY2(refused.contains(QFileInfo(path).fileName()), qPrintable(path + u": "_s + refused));
        QVERIFY2(targets.changes().isEmpty(), qPrintable(targets.changes()));
    }

    // Ordinary names pass, the library's folder included; the safety copies are still written.
    void acceptsOrdinaryTargetsAndKeepsSafetyCopiesWorking()
    {
        TempDataFolder temp;
        ForbiddenTargets::createAndOpen(temp.folder());
        QTemporaryDir elsewhere;
        const QString existing = elsewhere.filePath(u"eski.pdf"_s);
        QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(existing, elsewhere.filePath(u"bağlantı.pdf"_s)));
        QDir().mkpath(elsewhere.filePath(u"Güvenlik Kopyaları"_s));
        for (const QString& path :
             {elsewhere.filePath(u"yeni.pdf"_s), existing, elsewhere.filePath(u"bağlantı.pdf"_s),
              elsewhere.filePath(u"Güvenlik Kopyaları/rapor.pdf"_s), elsewhere.filePath(u"OKUVNMDB.db"_s),
              QDir(temp.path()).filePath(u"13.12.2026 OKUVNMDB.db"_s)})
            QVERIFY2(WriteTargets::refusal(path).isEmpty(), qPrintable(path));

        Database db = Database::open(temp.folder().mainDatabasePath(), QString());
        QVERIFY(QFile::exists(SafetyCopies::write(db, QString(), temp.folder(), u"Excelden Alma"_s)));
    }

    // A copy killed midway leaves its ".part": the next safety copy removes it, unless it (or its
    // journal) was written to after that copy began, as another process's running copy is.
    void safetyCopyRemovesLeftoversOfKilledCopies_data()
    {
        QTest::addColumn<int>("partAge"); // seconds before the copy began
        QTest::addColumn<std::optional<int>>("journalAge");
        QTest::addColumn<bool>("removed");
        QTest::newRow("killed a day ago") << 86400 << std::optional<int>() << true;
        QTest::newRow("killed a second before, with its journal") << 1 << std::optional<int>(1) << true;
        QTest::newRow("still being written") << -5 << std::optional<int>() << false;
        QTest::newRow("its journal still being written") << 3600 << std::optional<int>(-5) << false;
    }
    void safetyCopyRemovesLeftoversOfKilledCopies()
    {
        QFETCH(int, partAge);
        QFETCH(std::optional<int>, journalAge);
        QFETCH(bool, removed);
        Database db = library(u"k"_s);
        const DataFolder folder = m_temp->folder();
        const QDateTime began(QDate(2026, 12, 12), QTime(14, 5, 33));
        const Clock::Fixed clock(began);
        QVERIFY(QDir().mkpath(SafetyCopies::folder(folder)));
        const QString part =
            QDir(SafetyCopies::folder(folder)).filePath(u"2026-12-12 14.00.00 Excelden Alma.db.part"_s);
        QVERIFY(writeFileModifiedAt(part, began.addSecs(-partAge)));
        if (journalAge)
            QVERIFY(writeFileModifiedAt(part + u"-journal"_s, began.addSecs(-*journalAge)));

        const QString copy = SafetyCopies::write(db, u"k"_s, folder, u"Dönem Kapatma"_s);
        QCOMPARE(students(copy, u"k"_s), 300);
        QCOMPARE(QFile::exists(part), !removed);
        QCOMPARE(QFile::exists(part + u"-journal"_s), journalAge && !removed);
    }
};

QTEST_GUILESS_MAIN(DatabaseCopyTest)
#include "DatabaseCopyTest.moc"
