#include "DatabaseRestore.h"

#include "CredentialStore.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "LibraryFiles.h"
#include "LibraryFingerprint.h"
#include "Schema.h"
#include "TempLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

void addStudents(Database& db, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        db.run(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE, RESM) VALUES (?, 'Elif', 'Çelik', 11, 'A', ?)"_s,
            {i, QByteArray(64, char(i))});
}
} // namespace

class DatabaseRestoreTest : public QObject
{
    Q_OBJECT

private slots:
    void restoredCopyBringsBackEveryRowAndItsPassword_data()
    {
        QTest::addColumn<QString>("libraryKey");
        QTest::addColumn<QString>("copyKey");
        QTest::newRow("same password") << u"okul"_s << u"okul"_s;
        QTest::newRow("copy with another password") << u"okul"_s << u"eski şifre"_s;
        QTest::newRow("copy without a password") << u"okul"_s << QString();
        QTest::newRow("library without a password") << QString() << u"eski şifre"_s;
    }
    void restoredCopyBringsBackEveryRowAndItsPassword()
    {
        QFETCH(QString, libraryKey);
        QFETCH(QString, copyKey);
        const TempDataFolder temp;
        const DataFolder library(QDir(temp.path()).filePath(u"library"_s));
        const DataFolder other(QDir(temp.path()).filePath(u"other"_s));
        QDir().mkpath(library.path());
        QDir().mkpath(other.path());
        LibraryFiles::create(library, libraryKey);
        LibraryFiles::create(other, copyKey);

        // The copy: a backup of another library, taken while it was open.
        const QString chosen = QDir(temp.path()).filePath(u"yedek.db"_s);
        QString expected;
        {
            Database db = Database::open(other.mainDatabasePath(), copyKey);
            addStudents(db, 1, 300);
            QVERIFY(DatabaseCopy::write(db, copyKey, chosen).isDone());
            expected = libraryFingerprint(db);
        }
        if (!copyKey.isEmpty()) {
            // Encrypted as the library was: unreadable without its password.
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.read(16).startsWith("SQLite format 3"));
            QVERIFY(!Database::opensWith(chosen, QString()));
        }
        const QByteArray chosenBefore = fileHash(chosen);

        CredentialStore credentials = CredentialStore::open(library.credentialStorePath());
        QString key = *credentials.databasePassword();
        Database main = Database::open(library.mainDatabasePath(), key);
        addStudents(main, 1000, 5);

        const QString staged = DatabaseRestore::stage(library, chosen);
        QCOMPARE(Database::opensWith(staged, key), copyKey == libraryKey);
        QVERIFY(Database::opensWith(staged, copyKey));
        DatabaseRestore::check(staged, copyKey);
        DatabaseRestore::replace(library, credentials, main, key, staged, copyKey, copyKey);

        QCOMPARE(key, copyKey);
        QCOMPARE(libraryFingerprint(main), expected);
        QCOMPARE(*credentials.databasePassword(), copyKey);
        main.close();
        // The next start finds file and password in agreement, and nothing left over.
        QCOMPARE(libraryFingerprint(library.mainDatabasePath(),
                                    *CredentialStore::open(library.credentialStorePath()).databasePassword()),
                 expected);
        QVERIFY(!QFile::exists(staged));
        QVERIFY(!QFile::exists(library.mainDatabasePath() + u".old"_s));
        // The chosen file was only read.
        QCOMPARE(fileHash(chosen), chosenBefore);
    }

    // A backup an earlier version wrote with SQLCipher 4's defaults is put in place in the
    // program's format, readable on both releases.
    void backupInSqlcipher4FormatIsRestored()
    {
        if (!Database::readsSqlcipher4Format())
            QSKIP("the linked SQLCipher does not write its 4.x default format");
        const TempDataFolder temp;
        const DataFolder library(QDir(temp.path()).filePath(u"library"_s));
        const DataFolder other(QDir(temp.path()).filePath(u"other"_s));
        QDir().mkpath(library.path());
        QDir().mkpath(other.path());
        LibraryFiles::create(library, u"okul"_s);
        LibraryFiles::create(other, u"okul"_s);
        const QString chosen = QDir(temp.path()).filePath(u"yedek.db"_s);
        QString expected;
        {
            Database db = Database::open(other.mainDatabasePath(), u"okul"_s);
            addStudents(db, 1, 30);
            QVERIFY(DatabaseCopy::write(db, u"okul"_s, chosen).isDone());
            expected = libraryFingerprint(db);
        }
        QVERIFY(rewriteInSqlcipher4Defaults(chosen, u"okul"_s));

        CredentialStore credentials = CredentialStore::open(library.credentialStorePath());
        QString key = *credentials.databasePassword();
        Database main = Database::open(library.mainDatabasePath(), key);
        const QString staged = DatabaseRestore::stage(library, chosen);
        QVERIFY(DatabaseRestore::opensWith(staged, key));
        QVERIFY(Database::opensWith(staged, key));
        DatabaseRestore::check(staged, key);
        DatabaseRestore::replace(library, credentials, main, key, staged, key, key);
        QCOMPARE(libraryFingerprint(main), expected);
        QVERIFY(!QFile::exists(LibraryFiles::rekeyedPath(library)));
    }

    void unusableCopiesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // part of the refusal; empty: the key does not open it
        QTest::newRow("not a database") << u"text"_s << QString();
        QTest::newRow("tables missing") << u"bare"_s << u"eksik tablo"_s;
        QTest::newRow("written by a newer version") << u"newer"_s << u"daha yeni bir sürüm"_s;
        QTest::newRow("the library itself") << u"itself"_s << u"kendisi"_s;
    }
    void unusableCopiesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const TempDataFolder temp;
        LibraryFiles::create(temp.folder());
        Database main = Database::open(temp.folder().mainDatabasePath(), QString());
        addStudents(main, 1, 3);
        const QString before = libraryFingerprint(main);

        QString chosen = QDir(temp.path()).filePath(u"secilen.db"_s);
        if (kind == u"text") {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Bu bir veritabanı değil.\n");
        } else if (kind == u"bare") {
            Database::open(chosen, QString(), Database::Mode::Create)
                .exec(u"CREATE TABLE OGRNCLR (NUMARA)"_s);
        } else if (kind == u"newer") {
            Database db = Database::open(chosen, QString(), Database::Mode::Create);
            Schema::createMain(db);
            db.exec(u"PRAGMA user_version = %1"_s.arg(Schema::version + 1));
        } else {
            chosen = temp.folder().mainDatabasePath();
        }

        try {
            const QString staged = DatabaseRestore::stage(temp.folder(), chosen);
            if (message.isEmpty()) {
                QVERIFY(!Database::opensWith(staged, QString()));
            } else {
                QVERIFY_THROWS_EXCEPTION(DbError, DatabaseRestore::check(staged, QString()));
                try {
                    DatabaseRestore::check(staged, QString());
                } catch (const DbError& error) {
                    QVERIFY2(error.message().contains(message), qPrintable(error.message()));
                }
            }
            DatabaseRestore::discard(staged);
        } catch (const DbError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(libraryFingerprint(main), before);
    }

    void anotherConnectionKeepsTheLibraryAsItIs()
    {
        const TempDataFolder temp;
        LibraryFiles::create(temp.folder(), u"okul"_s);
        CredentialStore credentials = CredentialStore::open(temp.folder().credentialStorePath());
        QString key = u"okul"_s;
        Database main = Database::open(temp.folder().mainDatabasePath(), key);
        addStudents(main, 1, 3);
        const QString chosen = QDir(temp.path()).filePath(u"yedek.db"_s);
        QVERIFY(DatabaseCopy::write(main, key, chosen).isDone());
        addStudents(main, 10, 3);
        const QString before = libraryFingerprint(main);

        Database other = Database::open(temp.folder().mainDatabasePath(), key);
        const QString staged = DatabaseRestore::stage(temp.folder(), chosen);
        DatabaseRestore::check(staged, key);
        try {
            DatabaseRestore::replace(temp.folder(), credentials, main, key, staged, key, key);
            QFAIL("replaced while another connection held the library");
        } catch (const DbError& error) {
            QVERIFY(error.isBusy());
        }
        // Still open and usable, nothing changed.
        QCOMPARE(libraryFingerprint(main), before);
        addStudents(main, 20, 1);
        DatabaseRestore::discard(staged);
    }
};

QTEST_GUILESS_MAIN(DatabaseRestoreTest)
#include "DatabaseRestoreTest.moc"
