#include "CredentialStore.h"
#include "DataFolder.h"
#include "LibraryFiles.h"
#include "SafetyCopies.h"
#include "StartUp.h"
#include "TempLibrary.h"
#include "TestLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// A process killed at each step of the operations that move the library's files (its first
// creation, a database password change, and the next start's own repair of an interrupted
// change): the start after it opens the library whole, with the old or the new password, and
// leaves no other copy of it in the folder.
class InterruptedSwapsTest : public QObject
{
    Q_OBJECT

private:
    // Runs the helper with OKUVAN_KILL_AT set; true when it was killed at that step.
    static bool runKilledAt(const QString& step, const QStringList& arguments)
    {
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"OKUVAN_KILL_AT"_s, step);
        runner.setProcessEnvironment(environment);
        runner.start(QCoreApplication::applicationDirPath() + u"/okuvan_swap_runner"_s, arguments);
        if (!runner.waitForFinished(60000))
            return false;
        return runner.exitStatus() == QProcess::CrashExit;
    }

    static void fillLibrary(const DataFolder& folder, const QString& password)
    {
        LibraryFiles::create(folder, password);
        std::optional<Database> main = LibraryFiles::openMain(folder, password);
        QVERIFY(main);
        TestLibrary library(*main);
        library.addStudent(101, u"Ayşe"_s, u"Yılmaz"_s);
        library.addStudent(102, u"Ömer"_s, u"Çelik"_s);
        library.addBook(u"7"_s, u"Işıklı Yol"_s);
        library.addOpenLoanOf(101, u"7"_s, u"Işıklı Yol"_s);
    }

    // Names in the folder besides the two files of the library and the companions of an open one.
    static QStringList strayFiles(const DataFolder& folder)
    {
        QStringList stray;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            const QString base = name.section(u'-', 0, 0);
            if (base != DataFolder::mainDatabaseName() && base != DataFolder::credentialStoreName())
                stray << name;
            else if (name.contains(u'-') && !name.endsWith(u"-wal") && !name.endsWith(u"-shm"))
                stray << name;
        }
        return stray;
    }

    // Files in the folder that an SQLite client reads without a key.
    static QStringList plaintextFiles(const DataFolder& folder)
    {
        QStringList plain;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            QFile file(folder.path() + u'/' + name);
            if (file.open(QIODevice::ReadOnly) && file.read(15) == "SQLite format 3")
                plain << name;
        }
        return plain;
    }

    // `students` tells the library before a restore (2) from the copy put in its place (3).
    static void verifyWholeLibrary(const DataFolder& folder, const QStringList& passwords, int students = 2)
    {
        auto outcome = StartUp::connect(folder);
        auto* failure = std::get_if<StartUp::Failure>(&outcome);
        QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
        Connection& connection = std::get<Connection>(outcome);
        QVERIFY2(passwords.contains(connection.databasePassword), qPrintable(connection.databasePassword));
        Database& db = connection.main;
        QCOMPARE(db.scalar(u"SELECT count(*) FROM OGRNCLR"_s).toInt(), students);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM KTAPLAR WHERE KTPADIKUCUK = 'ışıklı yol'"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM ODNCVERLNGEC"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QCOMPARE(strayFiles(folder), QStringList());
        if (!connection.databasePassword.isEmpty())
            QCOMPARE(plaintextFiles(folder), QStringList());
    }

private slots:
    void passwordChangeKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("expected");
        const QStringList steps = {u"rekey-exported"_s, u"row-written"_s, u"main-set-aside"_s,
                                   u"new-main-in-place"_s, u"row-committed"_s};
        const QList<std::pair<QString, QString>> changes = {
            {QString(), u"yeni şifre"_s}, {u"eski şifre"_s, QString()}, {u"eski şifre"_s, u"yeni şifre"_s}};
        for (const auto& [oldPassword, newPassword] : changes) {
            for (const QString& step : steps) {
                const QString name =
                    u"%1 → %2 at %3"_s.arg(oldPassword.isEmpty() ? u"none"_s : oldPassword,
                                           newPassword.isEmpty() ? u"none"_s : newPassword, step);
                QTest::newRow(qPrintable(name)) << step << oldPassword << newPassword
                                                << (step == u"row-committed" ? newPassword : oldPassword);
            }
        }
    }

    void passwordChangeKilledAtEachStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, expected);
        TempDataFolder temp;
        fillLibrary(temp.folder(), oldPassword);
        QVERIFY(runKilledAt(step, {u"change"_s, temp.path(), newPassword}));
        verifyWholeLibrary(temp.folder(), {expected});
    }

    // The start after an unconfirmed change puts the previous file back; killed there too, the
    // start after that still finds the library.
    void repairKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("changeStep");
        QTest::addColumn<QString>("repairStep");
        // Only a new file in place with the old row needs a repair: an old file set aside keeps its
        // main name too (a second name, not a rename).
        const QString changeStep = u"new-main-in-place"_s;
        for (const QString& repairStep : {u"restore-chosen"_s, u"restore-in-place"_s})
            QTest::newRow(qPrintable(changeStep + u", then "_s + repairStep)) << changeStep << repairStep;
    }

    void repairKilledAtEachStep()
    {
        QFETCH(QString, changeStep);
        QFETCH(QString, repairStep);
        TempDataFolder temp;
        fillLibrary(temp.folder(), u"eski"_s);
        QVERIFY(runKilledAt(changeStep, {u"change"_s, temp.path(), QString()}));
        QVERIFY(runKilledAt(repairStep, {u"start"_s, temp.path()}));
        verifyWholeLibrary(temp.folder(), {u"eski"_s});
    }

    void firstRunKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("step");
        for (const QString& step : {u"main-created"_s, u"credentials-created"_s, u"credentials-in-place"_s})
            QTest::newRow(qPrintable(step)) << step;
    }

    void firstRunKilledAtEachStep()
    {
        QFETCH(QString, step);
        TempDataFolder temp;
        QVERIFY(runKilledAt(step, {u"start"_s, temp.path()}));
        auto outcome = StartUp::connect(temp.folder());
        auto* failure = std::get_if<StartUp::Failure>(&outcome);
        QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
        QCOMPARE(std::get<Connection>(outcome).settings.title, u"Okul Kütüphanesi"_s);
        QCOMPARE(strayFiles(temp.folder()), QStringList());
    }

    // A restore killed at each step: the library starts as it was or as the copy, with the
    // password the restore chose, and nothing else is left in the folder.
    void restoreKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("libraryPassword");
        QTest::addColumn<QString>("copyPassword");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("restored");
        struct Case
        {
            const char* name;
            QString library, copy, choice;
        };
        const QList<Case> cases = {
            {"copy's password taken", u"okul"_s, u"yedek"_s, u"take"_s},
            {"library's password kept", u"okul"_s, u"yedek"_s, u"keep"_s},
            {"plain copy, password kept", u"okul"_s, QString(), u"keep"_s},
            {"same password", u"okul"_s, u"okul"_s, u"keep"_s},
        };
        for (const Case& c : cases) {
            const bool keyChanges = c.choice == u"take" && c.copy != c.library;
            QStringList steps{u"restore-staged"_s, u"restore-checked"_s, u"main-set-aside"_s,
                              u"new-main-in-place"_s};
            if (keyChanges)
                steps << u"row-written"_s << u"row-committed"_s;
            for (const QString& step : steps) {
                // The file in place is the library once the row (when it changes) is committed.
                const bool restored = keyChanges ? step == u"row-committed" : step == u"new-main-in-place";
                QTest::newRow(qPrintable(u"%1 at %2"_s.arg(QString::fromLatin1(c.name), step)))
                    << step << c.library << c.copy << c.choice << restored;
            }
        }
    }
    void restoreKilledAtEachStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, libraryPassword);
        QFETCH(QString, copyPassword);
        QFETCH(QString, choice);
        QFETCH(bool, restored);
        TempDataFolder temp;
        fillLibrary(temp.folder(), libraryPassword);
        TempDataFolder other;
        fillLibrary(other.folder(), copyPassword);
        const QString chosen = QDir(other.path()).filePath(u"yedek.db"_s);
        {
            Database db = Database::open(other.folder().mainDatabasePath(), copyPassword);
            TestLibrary(db).addStudent(103, u"Deniz"_s, u"Aydın"_s);
            db.exec(u"PRAGMA journal_mode = DELETE"_s);
        }
        QVERIFY(QFile::copy(other.folder().mainDatabasePath(), chosen));
        QVERIFY(runKilledAt(step, {u"restore"_s, temp.path(), chosen, copyPassword, choice}));
        const QString expected = restored && choice == u"take" ? copyPassword : libraryPassword;
        verifyWholeLibrary(temp.folder(), {expected}, restored ? 3 : 2);
    }

    void restoreRunsToItsEnd()
    {
        TempDataFolder temp;
        fillLibrary(temp.folder(), u"okul"_s);
        TempDataFolder other;
        fillLibrary(other.folder(), QString());
        const QString chosen = other.folder().mainDatabasePath();
        Database(Database::open(chosen, QString())).exec(u"PRAGMA journal_mode = DELETE"_s);
        QProcess runner;
        runner.start(QCoreApplication::applicationDirPath() + u"/okuvan_swap_runner"_s,
                     {u"restore"_s, temp.path(), chosen, QString(), u"keep"_s});
        QVERIFY(runner.waitForFinished(60000));
        QVERIFY2(runner.exitCode() == 0, runner.readAllStandardError().constData());
        // A plain copy restored into a library with a password stays under that password.
        verifyWholeLibrary(temp.folder(), {u"okul"_s});
        QVERIFY(!Database::opensWith(temp.folder().mainDatabasePath(), QString()));
    }

    // Earlier versions built against SQLCipher 4 wrote both files with that library's defaults,
    // which SQLCipher 3.4 cannot read. The start rewrites them once in the program's format; killed
    // at any step, the start after it still opens the library whole, converted.
    void formatConversionKilledAtEachStep_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("step");
        // No step: the conversion runs to its end.
        for (const QString& step : {QString(), u"rewrite-written"_s})
            QTest::newRow(qPrintable(u"plain library, "_s + (step.isEmpty() ? u"whole"_s : step)))
                << QString() << step;
        for (const QString& step : {QString(), u"rewrite-written"_s, u"format-exported"_s,
                                    u"format-checked"_s, u"main-set-aside"_s, u"new-main-in-place"_s})
            QTest::newRow(qPrintable(u"with password, "_s + (step.isEmpty() ? u"whole"_s : step)))
                << u"okul şifresi"_s << step;
    }

    void formatConversionKilledAtEachStep()
    {
        if (!Database::readsSqlcipher4Format())
            QSKIP("the linked SQLCipher does not write its 4.x default format");
        QFETCH(QString, password);
        QFETCH(QString, step);
        TempDataFolder temp;
        const DataFolder folder = temp.folder();
        fillLibrary(folder, password);
        QVERIFY(rewriteInSqlcipher4Defaults(folder.credentialStorePath(), CredentialStore::fileKey()));
        if (!password.isEmpty())
            QVERIFY(rewriteInSqlcipher4Defaults(folder.mainDatabasePath(), password));
        if (!step.isEmpty())
            QVERIFY(runKilledAt(step, {u"start"_s, temp.path()}));
        verifyWholeLibrary(folder, {password});
        QVERIFY(Database::opensWith(folder.credentialStorePath(), CredentialStore::fileKey()));
        QVERIFY(Database::opensWith(folder.mainDatabasePath(), password));
        if (!password.isEmpty()) {
            // One copy per attempt: a conversion killed after its copy makes another when redone.
            const QList<SafetyCopies::Entry> copies = SafetyCopies::list(folder);
            QVERIFY(!copies.isEmpty());
            for (const SafetyCopies::Entry& copy : copies) {
                QCOMPARE(copy.operation, u"Biçim Dönüştürme"_s);
                QVERIFY(Database::opensWith(copy.path, password));
            }
        }
    }

    // Copies that an earlier version or an interrupted change left beside an encrypted library,
    // plaintext ones among them, are gone after the next start.
    void leftoversAreRemovedAtStart()
    {
        TempDataFolder temp;
        const DataFolder folder = temp.folder();
        fillLibrary(folder, u"şifre"_s);
        for (const QString& suffix : {u".rekey"_s, u".unconfirmed"_s, u".old"_s}) {
            Database plain = Database::open(folder.mainDatabasePath() + suffix, {}, Database::Mode::Create);
            plain.exec(u"CREATE TABLE OGRNCLR (NUMARA INTEGER)"_s);
        }
        QCOMPARE(plaintextFiles(folder).size(), 3);
        // A backup a restore had copied in when it was stopped.
        QVERIFY(QFile::copy(folder.mainDatabasePath(), folder.mainDatabasePath() + u".restore"_s));
        verifyWholeLibrary(folder, {u"şifre"_s});
    }
};

QTEST_GUILESS_MAIN(InterruptedSwapsTest)
#include "InterruptedSwapsTest.moc"
