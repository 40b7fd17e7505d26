#include "Branches.h"
#include "Clock.h"
#include "CrashMoment.h"
#include "CredentialStore.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "DemoLibrary.h"
#include "LibraryFiles.h"
#include "LibraryFingerprint.h"
#include "PeriodClose.h"
#include "StartUp.h"
#include "TempLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

using namespace Qt::StringLiterals;

// A close, a restore and a database copy, each run in a child process that is killed (SIGKILL)
// at a random moment: afterwards the library starts and holds exactly what it held before the
// operation or exactly what it holds after it; a copy is complete and valid or absent.
// OKUVAN_CRASH_KILLS sets the number of kills per operation (for a longer soak by hand).
class ArchiveCrashTest : public QObject
{
    Q_OBJECT

    TempDataFolder m_templates;
    DataFolder m_library{QString()};
    QString m_chosen; // a database backup of another library, with a password of its own
    QString m_before;
    QString m_afterClose;
    QString m_afterRestore;

    // Seeded, and the seed printed, so that a failing run can be replayed with OKUVAN_CRASH_SEED.
    QRandomGenerator m_random;

    static int kills()
    {
        const int fromEnvironment = qEnvironmentVariableIntValue("OKUVAN_CRASH_KILLS");
        return fromEnvironment > 0 ? fromEnvironment : 24;
    }

    static void copyLibrary(const DataFolder& from, const DataFolder& to)
    {
        QDir().mkpath(to.path());
        for (const QString& path : {from.mainDatabasePath(), from.credentialStorePath()}) {
            const QString target = QDir(to.path()).filePath(QFileInfo(path).fileName());
            QFile::remove(target);
            QVERIFY(QFile::copy(path, target));
        }
    }

    static QString startedFingerprint(const DataFolder& folder)
    {
        auto started = StartUp::connect(folder);
        if (auto* failure = std::get_if<StartUp::Failure>(&started))
            return u"start-up failed: "_s + failure->message;
        return libraryFingerprint(std::get<Connection>(started).main);
    }

    // Runs the child to its end once and returns how long the operation took (µs).
    static qint64 fullRun(const QStringList& arguments)
    {
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + u"/okuvan_archive_crash_child"_s, arguments);
        if (!child.waitForReadyRead(60000))
            return -1;
        QElapsedTimer timer;
        timer.start();
        child.waitForFinished(120000);
        const QByteArray out = child.readAllStandardOutput();
        if (child.exitCode() != 0 || !out.contains("done"))
            qWarning("%s", child.readAllStandardError().constData());
        return child.exitCode() == 0 ? timer.nsecsElapsed() / 1000 : -1;
    }

    // Starts the child, waits for "ready", kills it after `delay` µs (if still running).
    static bool runAndKill(const QStringList& arguments, qint64 delay)
    {
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + u"/okuvan_archive_crash_child"_s, arguments);
        if (!child.waitForReadyRead(60000))
            return false;
        QThread::usleep(quint64(delay));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(60000);
        return true;
    }

private slots:
    void initTestCase()
    {
        const quint32 seed = qEnvironmentVariableIsSet("OKUVAN_CRASH_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("OKUVAN_CRASH_SEED"))
                                 : QRandomGenerator::system()->generate();
        m_random.seed(seed);
        qInfo("kill moments drawn with OKUVAN_CRASH_SEED=%u", seed);
        // The library: a small demo school behind a database password.
        m_library = DataFolder(QDir(m_templates.path()).filePath(u"library"_s));
        QDir().mkpath(m_library.path());
        DemoLibrary::create(m_library, DemoLibrary::Size::Small, u"okul şifresi"_s);
        m_before = startedFingerprint(m_library);

        // What the close leaves: run in this process on a copy.
        const DataFolder closed(QDir(m_templates.path()).filePath(u"closed"_s));
        copyLibrary(m_library, closed);
        {
            Database db = Database::open(closed.mainDatabasePath(), u"okul şifresi"_s);
            const Clock::Fixed moment(crashTestCloseMoment());
            QVERIFY(PeriodClose::close(db, u"2026-2027"_s, {}).isDone());
            m_afterClose = libraryFingerprint(db);
        }
        QVERIFY(m_afterClose != m_before);

        // The copy to restore: another library with another password.
        const DataFolder other(QDir(m_templates.path()).filePath(u"other"_s));
        QDir().mkpath(other.path());
        LibraryFiles::create(other, u"yedek şifresi"_s);
        {
            Database db = Database::open(other.mainDatabasePath(), u"yedek şifresi"_s);
            for (int i = 0; i < 2000; ++i)
                db.run(
                    u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (?, 'Deniz', 'Aydın', 10, 'C')"_s,
                    {i + 1});
            // As in any library that has been started once: marked as holding upper-case branches.
            QVERIFY(!Branches::anyToUpperCase(db));
            m_chosen = QDir(m_templates.path()).filePath(u"yedek.db"_s);
            QVERIFY(DatabaseCopy::write(db, u"yedek şifresi"_s, m_chosen).isDone());
            m_afterRestore = libraryFingerprint(db);
        }
    }

    void killedOperationLeavesBeforeOrAfter_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("close") << u"close"_s;
        // From a copy with another password: the credential row changes with the file.
        QTest::newRow("restore") << u"restore"_s;
    }
    void killedOperationLeavesBeforeOrAfter()
    {
        QFETCH(QString, operation);
        const TempDataFolder work;
        const DataFolder folder = work.folder();
        QStringList arguments{operation, folder.path()};
        if (operation == u"restore")
            arguments << m_chosen << u"yedek şifresi"_s;
        const QString& afterwards = operation == u"close" ? m_afterClose : m_afterRestore;
        copyLibrary(m_library, folder);
        const qint64 duration = fullRun(arguments);
        QVERIFY(duration > 0);
        // After a restore the credential row follows the file: the library starts with the copy's
        // password.
        QCOMPARE(startedFingerprint(folder), afterwards);
        int before = 0, after = 0;
        for (int i = 0; i < kills(); ++i) {
            QDir(folder.path()).removeRecursively();
            copyLibrary(m_library, folder);
            QVERIFY(runAndKill(arguments, m_random.bounded(duration * 3 / 2 + 1)));
            const QString found = startedFingerprint(folder);
            QVERIFY2(found == m_before || found == afterwards, qPrintable(found.left(200)));
            ++(found == m_before ? before : after);
        }
        qInfo("%s: %d kills, %d before, %d after (the whole operation took %lld µs)", qPrintable(operation),
              kills(), before, after, duration);
    }

    void killedCopyIsCompleteOrAbsent_data()
    {
        QTest::addColumn<QStringList>("proof"); // the child's last arguments
        QTest::newRow("checked by the engine") << QStringList();
        QTest::newRow("compared with the library") << QStringList{u"compared"_s};
    }
    void killedCopyIsCompleteOrAbsent()
    {
        QFETCH(QStringList, proof);
        const TempDataFolder work;
        const DataFolder folder = work.folder();
        copyLibrary(m_library, folder);
        const QString target = QDir(work.path()).filePath(u"kopya.db"_s);
        const QStringList arguments = QStringList{u"copy"_s, folder.path(), target} + proof;
        const qint64 duration = fullRun(arguments);
        QVERIFY(duration > 0);
        int absent = 0, complete = 0;
        for (int i = 0; i < kills(); ++i) {
            QFile::remove(target);
            QVERIFY(runAndKill(arguments, m_random.bounded(duration * 3 / 2 + 1)));
            if (QFile::exists(target)) {
                DatabaseCopy::verify(target, u"okul şifresi"_s);
                QCOMPARE(libraryFingerprint(target, u"okul şifresi"_s), m_before);
                ++complete;
            } else {
                ++absent;
            }
            // The library itself is untouched by a copy.
            QCOMPARE(startedFingerprint(folder), m_before);
        }
        qInfo("copy: %d kills, %d absent, %d complete (a full copy took %lld µs)", kills(), absent, complete,
              duration);
    }
};

QTEST_GUILESS_MAIN(ArchiveCrashTest)
#include "ArchiveCrashTest.moc"
