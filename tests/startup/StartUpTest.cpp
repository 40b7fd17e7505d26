#include "StartUp.h"

#include "AdminLock.h"
#include "Branches.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "Database.h"
#include "DbError.h"
#include "DemoLibrary.h"
#include "Launcher.h"
#include "LibraryFiles.h"
#include "MainWindow.h"
#include "QtDialogs.h"
#include "SafetyCopies.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SingleWindow.h"
#include "StartUpCheck.h"
#include "TempLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
Connection connectOrFail(const DataFolder& folder)
{
    auto outcome = StartUp::connect(folder);
    if (auto* failure = std::get_if<StartUp::Failure>(&outcome))
        qFatal("start-up failed: %s", qPrintable(failure->message));
    return std::move(std::get<Connection>(outcome));
}

QString failureOf(const DataFolder& folder)
{
    auto outcome = StartUp::connect(folder);
    auto* failure = std::get_if<StartUp::Failure>(&outcome);
    return failure ? failure->message : QString();
}

// OKUVAN_NETWORK_SHARE=1 while it lives: every folder counts as a network share.
struct NetworkShareForced
{
    NetworkShareForced() { qputenv("OKUVAN_NETWORK_SHARE", "1"); }
    ~NetworkShareForced() { qunsetenv("OKUVAN_NETWORK_SHARE"); }
};

// Makes a file unwritable even for root (the immutable attribute); false where that is not possible.
bool setImmutable(const QString& path, bool on)
{
    return QProcess::execute(u"chattr"_s, {on ? u"+i"_s : u"-i"_s, path}) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

class StartUpTest : public QObject
{
    Q_OBJECT

private slots:
    // What the program remembers of the folders it opened goes to settings of the test's own, in
    // this process and in the programs it starts.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void firstRunCreatesBothFilesAndASecondStartOpensThem()
    {
        TempDataFolder temp;
        const DataFolder folder(temp.path() + u"/yeni/klasör"_s); // not there yet
        {
            Connection connection = connectOrFail(folder);
            QVERIFY(QFile::exists(folder.mainDatabasePath()));
            QVERIFY(QFile::exists(folder.credentialStorePath()));
            QCOMPARE(connection.databasePassword, QString());
            QCOMPARE(connection.settings.title, u"Okul Kütüphanesi"_s);
            QCOMPARE(connection.settings.administratorPassword, QString());
            QCOMPARE(connection.settings.dayCount, u"15"_s);
            Settings::writeTitle(connection.main, u"Atatürk Ortaokulu\nKütüphanesi"_s);
        }
        Connection again = connectOrFail(folder);
        QCOMPARE(again.settings.title, u"Atatürk Ortaokulu\nKütüphanesi"_s);
        QCOMPARE(again.main.scalar(u"SELECT count(*) FROM AYARLAR"_s).toInt(), 1);
    }

    // A library kept before branches went in upper case: "c" beside "C" and "i" beside "İ" are
    // mended at the next start in every table that holds a branch, after one safety copy; a
    // library with nothing to mend gets no copy.
    void mixedCaseBranchesAreUpperCasedOnceAtStart()
    {
        TempDataFolder temp;
        LibraryFiles::create(temp.folder(), u"şifre"_s);
        const auto branches = [](Database& db) {
            QStringList found;
            for (const QString& sql :
                 {u"SELECT SUBE FROM OGRNCLR"_s, u"SELECT OGRSB FROM ODNCVERLNGEC"_s,
                  u"SELECT OGRSB FROM ODNCVERLN"_s, u"SELECT OGRSB FROM YEDEKYIL"_s,
                  u"SELECT SUBE FROM OGRNCLRYEDEK"_s, u"SELECT OGRSB FROM ODNCYEDEK"_s}) {
                QStringList column;
                Statement rows = db.prepare(sql + u" ORDER BY rowid"_s);
                while (rows.step())
                    column << rows.text(0);
                found << column.join(u',');
            }
            return found.join(u' ');
        };
        {
            Database db = Database::open(temp.folder().mainDatabasePath(), u"şifre"_s);
            db.run(
                u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES "
                u"(1, 'A', 'B', 5, 'C'), (2, 'A', 'B', 5, 'c'), (3, 'A', 'B', 5, 'i'), (4, 'A', 'B', 5, 'İ')"_s);
            for (const QString& table : {u"ODNCVERLNGEC"_s, u"ODNCVERLN"_s, u"YEDEKYIL"_s, u"ODNCYEDEK"_s})
                db.run(
                    u"INSERT INTO %1 (OGRNMR, OGRSNF, OGRSB) VALUES (2, 5, 'c'), (3, 5, 'i'), (9, 5, 'ı')"_s
                        .arg(table));
            db.run(u"INSERT INTO OGRNCLRYEDEK (NUMARA, SINIF, SUBE) VALUES (2, 5, 'c'), (3, 5, 'i')"_s);
        }
        {
            Connection connection = connectOrFail(temp.folder());
            QCOMPARE(branches(connection.main), u"C,C,İ,İ C,İ,I C,İ,I C,İ,I C,İ C,İ,I"_s);
            QCOMPARE(SafetyCopies::list(temp.folder()).size(), 1);
            QCOMPARE(SafetyCopies::list(temp.folder()).first().operation, u"Şube Düzeltme"_s);
            Database copy = Database::open(SafetyCopies::list(temp.folder()).first().path, u"şifre"_s);
            QCOMPARE(branches(copy), u"C,c,i,İ c,i,ı c,i,ı c,i,ı c,i c,i,ı"_s);
            // Later starts skip the scan: the library is marked; the copy from before is not.
            QVERIFY(!Branches::anyToUpperCase(connection.main));
            QVERIFY(Branches::anyToUpperCase(copy));
        }
        // Nothing left to mend: no second copy.
        Connection again = connectOrFail(temp.folder());
        QCOMPARE(SafetyCopies::list(temp.folder()).size(), 1);
    }

    void opensALibraryWithADatabasePassword()
    {
        TempDataFolder temp;
        LibraryFiles::create(temp.folder(), u"kütüphane 2026"_s);
        Connection connection = connectOrFail(temp.folder());
        QCOMPARE(connection.databasePassword, u"kütüphane 2026"_s);
        // The file really is encrypted: it does not open without the key.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(temp.folder().mainDatabasePath(), QString()));
    }

    void namesTheFileAndTheCauseOfEveryFailure_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("file");
        QTest::newRow("credential store missing")
            << u"remove-credentials"_s << u"Şifre deposu bulunamadı"_s << u"OKUVAN.db"_s;
        QTest::newRow("main database missing")
            << u"remove-main"_s << u"Ana veritabanı bulunamadı"_s << u"OKUVNMDB.db"_s;
        QTest::newRow("credential store unreadable")
            << u"garble-credentials"_s << u"Şifre deposu okunamadı"_s << u"OKUVAN.db"_s;
        QTest::newRow("stored password damaged")
            << u"damage-stored"_s << u"Şifre deposundaki kayıt çözülemedi"_s << u"OKUVAN.db"_s;
        QTest::newRow("password rejected")
            << u"wrong-password"_s << u"şifre kabul edilmedi"_s << u"OKUVNMDB.db"_s;
        QTest::newRow("table missing")
            << u"drop-table"_s << u"eksik tablo var (Barkod)"_s << u"OKUVNMDB.db"_s;
        QTest::newRow("settings row missing")
            << u"empty-settings"_s << u"ayar satırı (AYARLAR) yok"_s << u"OKUVNMDB.db"_s;
    }

    void namesTheFileAndTheCauseOfEveryFailure()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QFETCH(QString, file);
        TempDataFolder temp;
        const DataFolder folder = temp.folder();
        LibraryFiles::create(folder);
        if (damage == u"remove-credentials") {
            QFile::remove(folder.credentialStorePath());
        } else if (damage == u"remove-main") {
            QFile::remove(folder.mainDatabasePath());
        } else if (damage == u"garble-credentials") {
            writeFile(folder.credentialStorePath(), QByteArray(4096, 'z'));
        } else if (damage == u"damage-stored") {
            Database store = Database::open(folder.credentialStorePath(), CredentialStore::fileKey());
            store.run(u"UPDATE okvnsfr SET SIFRE = ?"_s, {u"bozuk"_s});
        } else if (damage == u"wrong-password") {
            CredentialStore::open(folder.credentialStorePath()).storeDatabasePassword(u"başka"_s);
        } else if (damage == u"drop-table") {
            Database::open(folder.mainDatabasePath(), QString()).exec(u"DROP TABLE Barkod"_s);
        } else if (damage == u"empty-settings") {
            Database::open(folder.mainDatabasePath(), QString()).exec(u"DELETE FROM AYARLAR"_s);
        }

        const QString message = failureOf(folder);
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(message.contains(file), qPrintable(message));

        // The program shows that one message and exits non-zero; it never builds a new library
        // over half of an old one.
        ScriptedDialogs dialogs;
        const int exitCode = Launcher::run({u"okuvan"_s, u"--data-dir"_s, folder.path()}, dialogs);
        QVERIFY(exitCode != 0);
        QCOMPARE(dialogs.messages(), QStringList{message});
        QCOMPARE(QFile::exists(folder.mainDatabasePath()), damage != u"remove-main");
        QCOMPARE(QFile::exists(folder.credentialStorePath()), damage != u"remove-credentials");
    }

    // Busy, read-only and a rejected password are different causes with different remedies; none
    // of them changes a file.
    void tellsBusyReadOnlyAndRejectedApart_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("notExpected");
        QTest::newRow("held by another program")
            << u"busy"_s
            << QStringList{u"Ana veritabanı şu anda başka bir program tarafından kullanılıyor"_s,
                           u"OKUVNMDB.db"_s, u"hiçbir şey değiştirilmedi"_s}
            << u"şifre"_s;
        QTest::newRow("read-only file")
            << u"read-only"_s
            << QStringList{u"Ana veritabanı açılamadı, dosyaya ya da klasörüne yazılamıyor"_s,
                           u"OKUVNMDB.db"_s, u"salt okunur"_s}
            << u"şifre"_s;
        QTest::newRow("password rejected")
            << u"wrong-password"_s << QStringList{u"Ana veritabanı açılamadı, şifre kabul edilmedi"_s}
            << u"kullanılıyor"_s;
        QTest::newRow("read-only folder") << u"read-only-folder"_s
                                          << QStringList{u"Kütüphane klasörüne yazılamıyor"_s,
                                                         u"yazma izni"_s, u"hiçbir şey değiştirilmedi"_s}
                                          << u"Şifre deposu"_s;
    }

    void tellsBusyReadOnlyAndRejectedApart()
    {
        QFETCH(QString, cause);
        QFETCH(QStringList, expected);
        QFETCH(QString, notExpected);
        TempDataFolder temp;
        const DataFolder folder = temp.folder();
        LibraryFiles::create(folder);
        std::optional<Database> holder;
        if (cause == u"busy") {
            // As a backup program holding the file would.
            holder.emplace(Database::open(folder.mainDatabasePath(), QString()));
            holder->exec(
                u"PRAGMA journal_mode = DELETE; PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"_s);
        } else if (cause == u"read-only") {
            if (!setImmutable(folder.mainDatabasePath(), true))
                QSKIP("chattr +i is not possible here");
        } else if (cause == u"read-only-folder") {
            if (!setImmutable(folder.path(), true))
                QSKIP("chattr +i is not possible here");
        } else {
            CredentialStore::open(folder.credentialStorePath()).storeDatabasePassword(u"başka"_s);
        }
        const QString message = failureOf(folder);
        if (cause == u"read-only")
            setImmutable(folder.mainDatabasePath(), false);
        if (cause == u"read-only-folder")
            setImmutable(folder.path(), false);
        for (const QString& part : expected)
            QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY2(!message.contains(notExpected), qPrintable(message));
        QVERIFY2(!message.contains(u"database is locked"), qPrintable(message));
        holder.reset();
        // Nothing was changed: the library opens as before once the cause is gone.
        if (cause == u"wrong-password")
            CredentialStore::open(folder.credentialStorePath()).storeDatabasePassword(QString());
        Connection connection = connectOrFail(folder);
        QCOMPARE(connection.settings.title, u"Okul Kütüphanesi"_s);
    }

    // A library on a network share is held by one computer: the second gets a clear message and
    // changes nothing; the first keeps working, without WAL.
    // A safety copy killed midway leaves its ".part" behind; the start removes it once it has been
    // left alone for a while, but not one that another process may still be writing.
    void startRemovesLeftoverSafetyCopies_data()
    {
        QTest::addColumn<int>("untouchedFor"); // seconds
        QTest::addColumn<bool>("removed");
        QTest::newRow("a day") << 86400 << true;
        QTest::newRow("eleven minutes") << 660 << true;
        QTest::newRow("nine minutes") << 540 << false;
        QTest::newRow("being written") << 0 << false;
    }
    void startRemovesLeftoverSafetyCopies()
    {
        QFETCH(int, untouchedFor);
        QFETCH(bool, removed);
        TempDataFolder temp;
        (void)connectOrFail(temp.folder()); // a library
        const QDateTime now(QDate(2026, 12, 12), QTime(8, 30, 0));
        const Clock::Fixed clock(now);
        const QDir copies(SafetyCopies::folder(temp.folder()));
        QVERIFY(QDir().mkpath(copies.path()));
        const QString part = copies.filePath(u"2026-12-11 16.10.00 Dönem Kapatma.db.part"_s);
        const QString kept = copies.filePath(u"2026-12-11 16.00.00 Öğrenci Listesi Silme.db"_s);
        QVERIFY(writeFileModifiedAt(part, now.addSecs(-untouchedFor)));
        QVERIFY(writeFileModifiedAt(kept, now.addSecs(-86400)));

        (void)connectOrFail(temp.folder());
        QCOMPARE(QFile::exists(part), !removed);
        QVERIFY(QFile::exists(kept));
    }

    void aSecondComputerIsToldTheLibraryIsOpenElsewhere()
    {
        NetworkShareForced network;
        TempDataFolder temp;
        const DataFolder folder = temp.folder();
        {
            Connection first = connectOrFail(folder);
            QCOMPARE(first.main.scalar(u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
            QVERIFY(!QFile::exists(folder.mainDatabasePath() + u"-wal"_s));
            const QString message = failureOf(folder);
            QVERIFY2(message.contains(u"başka bir bilgisayarda açık"_s), qPrintable(message));
            QVERIFY2(message.contains(u"hiçbir şey değiştirilmedi"_s), qPrintable(message));
            Settings::writeTitle(first.main, u"Birinci masa"_s);
            QCOMPARE(Settings::read(first.main)->title, u"Birinci masa"_s);
        }
        Connection second = connectOrFail(folder);
        QCOMPARE(second.settings.title, u"Birinci masa"_s);
        QCOMPARE(second.main.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    }

    // Without a display nobody would answer the box: the message goes to standard error and the
    // program exits.
    void aStartUpFailureWithoutADisplayGoesToStandardError()
    {
        TempDataFolder temp;
        LibraryFiles::create(temp.folder());
        QFile::remove(temp.folder().mainDatabasePath());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(OKUVAN_EXECUTABLE), {u"--data-dir"_s, temp.path()});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(error.contains(u"Ana veritabanı bulunamadı"_s), qPrintable(error));
    }

    // Reached through a symbolic link the folder is the same library: the second window says so,
    // creates nothing, and the first is asked to come forward.
    void aSecondWindowOfTheSameLibraryIsRefused()
    {
        TempDataFolder temp;
        const std::unique_ptr<SingleWindow> first = SingleWindow::claim(temp.path());
        QVERIFY(first);
        QSignalSpy raised(first.get(), &SingleWindow::raiseRequested);
        const QString link = temp.path() + u"-bağlantı"_s;
        QVERIFY(QFile::link(temp.path(), link));
        ScriptedDialogs dialogs;
        const int exitCode = Launcher::run({u"okuvan"_s, u"--data-dir"_s, link}, dialogs);
        QFile::remove(link);
        QCOMPARE(exitCode, 1);
        QCOMPARE(dialogs.messages(), QStringList{SingleWindow::alreadyOpenMessage()});
        QVERIFY(!LibraryFiles::holds(temp.folder()));
        QTRY_COMPARE(raised.count(), 1);
    }

    // A lock with no window of this computer behind it (another computer's, on a shared folder):
    // the refusal does not claim a window was brought forward.
    void aLibraryHeldFromElsewhereIsRefusedWithoutPromisingAWindow()
    {
        TempDataFolder temp;
        const int fd =
            ::open(QFile::encodeName(temp.path() + u'/' + SingleWindow::lockFileName()).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        ScriptedDialogs dialogs;
        const int exitCode = Launcher::run({u"okuvan"_s, u"--data-dir"_s, temp.path()}, dialogs);
        ::close(fd);
        QCOMPARE(exitCode, 1);
        QCOMPARE(dialogs.messages(),
                 QStringList{SingleWindow::alreadyOpenMessage(SingleWindow::Holder::Unknown)});
        QVERIFY(!LibraryFiles::holds(temp.folder()));
    }

    // The real program: while its window is open a second claim is refused and a job without a
    // window still runs; once the process is killed, the lock it left blocks nobody.
    void jobsRunBesideAnOpenWindowAndAKilledWindowBlocksNobody()
    {
        TempDataFolder temp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(OKUVAN_EXECUTABLE), {u"--data-dir"_s, temp.path()});
        QVERIFY(window.waitForStarted());
        // The library's files are made after the lock is taken.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(temp.folder().mainDatabasePath()), 30000);
        SingleWindow::Holder holder = SingleWindow::Holder::Unknown;
        QVERIFY(!SingleWindow::claim(temp.path(), &holder));
        QCOMPARE(holder, SingleWindow::Holder::ThisComputer);

        QProcess job;
        job.setProcessEnvironment(environment);
        job.start(QStringLiteral(OKUVAN_EXECUTABLE), {u"--check"_s, u"--data-dir"_s, temp.path()});
        QVERIFY(job.waitForFinished(30000));
        QVERIFY2(job.exitCode() == 0, job.readAllStandardError().constData());

        window.kill();
        QVERIFY(window.waitForFinished(30000));
        QVERIFY(SingleWindow::claim(temp.path()));
    }

    // A library once opened in a folder, gone from it (a USB stick not plugged in): the next start
    // asks before making a new one; No leaves everything as it was, not even the folder.
    void aFolderThatHeldALibraryIsNotGivenANewOneUnasked()
    {
        TempDataFolder temp;
        const DataFolder folder(temp.path() + u"/usb-bellek"_s);
        const QStringList start{u"okuvan"_s, u"--data-dir"_s, folder.path()};
        ScriptedDialogs dialogs;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit); // closes the window once it is open
        QCOMPARE(Launcher::run(start, dialogs), 0);
        QVERIFY(LibraryFiles::holds(folder));
        QCOMPARE(dialogs.questions(), QStringList{});

        QVERIFY(QDir(folder.path()).removeRecursively());
        dialogs.answerQuestion(false);
        QCOMPARE(Launcher::run(start, dialogs), 1);
        QCOMPARE(dialogs.questions().size(), 1);
        QVERIFY2(dialogs.questions().first().contains(u"daha önce bir kütüphane açılmıştı"_s),
                 qPrintable(dialogs.questions().first()));
        QVERIFY(dialogs.questions().first().contains(QDir::toNativeSeparators(folder.path())));
        QVERIFY(!QFileInfo::exists(folder.path()));

        dialogs.answerQuestion(true);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCOMPARE(Launcher::run(start, dialogs), 0);
        QVERIFY(LibraryFiles::holds(folder));
        QVERIFY(dialogs.allAnswersUsed());
        QCOMPARE(dialogs.unexpected(), QStringList{});
    }

    // A library with a few pages overwritten past its first, where start-up reads nothing, opens;
    // the check behind the window then finds the damage and says so in Turkish. A sound library
    // gets no message.
    void theCheckBehindTheWindowReportsDamage_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << QString() << false;
        QTest::newRow("damaged") << QString() << true;
        QTest::newRow("damaged, encrypted") << u"gizli"_s << true;
    }

    void theCheckBehindTheWindowReportsDamage()
    {
        QFETCH(QString, password);
        QFETCH(bool, damaged);
        TempDataFolder temp;
        const DataFolder folder = temp.folder();
        LibraryFiles::create(folder, password);
        {
            // The backup table of loans: read by nothing at start, and last in the file.
            Database db = Database::open(folder.mainDatabasePath(), password);
            db.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                    u"INSERT INTO ODNCYEDEK (OGRNMR, OGRAD, OGRSYD, KTPNMR, KTPAD) "
                    u"SELECT i, 'Ayşe', 'Yılmaz', i, 'Kuyucaklı Yusuf ' || i FROM n"_s);
        }
        if (damaged) {
            QFile file(folder.mainDatabasePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 page = 4096;
            QVERIFY(file.size() > 40 * page);
            QVERIFY(file.seek((file.size() / page * 3 / 4) * page));
            QVERIFY(file.write(QByteArray(3 * page, '\x5a')) == 3 * page);
        }
        Connection connection = connectOrFail(folder);

        ScriptedDialogs dialogs;
        StartUpCheck check(folder.mainDatabasePath(), connection.databasePassword,
                           [&](const QString& message) { dialogs.critical(message); });
        QSignalSpy finished(&check, &StartUpCheck::finished);
        check.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QCOMPARE(finished.first().first().toStringList().isEmpty(), !damaged);
        if (damaged) {
            QCOMPARE(dialogs.messages(), QStringList{StartUpCheck::damageMessage(folder.mainDatabasePath())});
            const QString message = dialogs.messages().first();
            QVERIFY(message.contains(u"hasarlı"_s) && message.contains(u"Veritabanını Geri Yükle"_s));
            QVERIFY2(message.contains(u"okuvan --check --data-dir"_s), qPrintable(message));
        } else {
            QCOMPARE(dialogs.messages(), QStringList{});
        }
    }

    void qtsOwnDialogsSpeakTurkish()
    {
        QVERIFY(Launcher::loadTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"İptal"_s);
        // The file dialog's overwrite question (Qt's own wording differs between releases).
        const QString replace =
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
        QVERIFY2(replace.contains(u"Değiştirmek istiyor musunuz?"_s), qPrintable(replace));
        // The file dialog's type column and its dates, whatever the system's language.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), u"Klasör"_s);
        QCOMPARE(QLocale().toString(QDate(2026, 12, 13), u"d MMMM yyyy"_s), u"13 Aralık 2026"_s);
    }

    // The password prompt is wide enough for its whole title as a window manager shows it.
    void passwordPromptShowsItsWholeTitle()
    {
        QInputDialog prompt;
        QtDialogs::setUpPasswordPrompt(prompt, AdminLock::promptCaption(), AdminLock::promptText());
        prompt.show();
        const QString title = prompt.windowTitle() + u" — Okuvan"_s;
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(prompt.width() > QFontMetrics(bold).horizontalAdvance(title) + 100,
                 qPrintable(QString::number(prompt.width())));
    }

    void demoRefusesAFolderThatHoldsALibrary()
    {
        TempDataFolder temp;
        LibraryFiles::create(temp.folder());
        ScriptedDialogs dialogs;
        QVERIFY(Launcher::run({u"okuvan"_s, u"--demo"_s, u"--data-dir"_s, temp.path()}, dialogs) != 0);
        QVERIFY(dialogs.lastMessage().contains(u"zaten bir kütüphane var"));
    }

    void demoFillsARealisticLibrary()
    {
        TempDataFolder temp;
        DemoLibrary::create(temp.folder(), DemoLibrary::Size::Small);
        Connection connection = connectOrFail(temp.folder());
        Database& db = connection.main;
        const auto expected = DemoLibrary::counts(DemoLibrary::Size::Small);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM OGRNCLR"_s).toInt(), expected.students);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM KTAPLAR"_s).toInt(), expected.books);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM ODNCVERLNGEC"_s).toInt(), expected.openLoans);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM ODNCVERLN"_s).toInt(), expected.history);
        QCOMPARE(db.scalar(u"SELECT count(DISTINCT DONEM) FROM YEDEKYIL"_s).toString(), u"1"_s);
        QCOMPARE(db.scalar(u"SELECT min(SINIF) || '-' || max(SINIF) FROM OGRNCLR"_s).toString(), u"5-8"_s);
        QVERIFY(
            db.scalar(
                  u"SELECT count(*) FROM (SELECT NUMARASI FROM KTAPLAR GROUP BY NUMARASI HAVING count(*) > 1)"_s)
                .toInt() > 0);
        // Shelf counts agree with the open loans.
        QCOMPARE(db.scalar(u"SELECT sum(ADET) - sum(RAFADET) FROM KTAPLAR"_s).toInt(), expected.openLoans);
    }

    void mainWindowShowsTheTitleOnSeveralLines()
    {
        TempDataFolder temp;
        Connection connection = connectOrFail(temp.folder());
        connection.settings.title = u"Cumhuriyet Ortaokulu\nKütüphanesi"_s;
        ScriptedDialogs dialogs;
        MainWindow window(connection, dialogs);
        QCOMPARE(window.size(), QSize(875, 544));
        QCOMPARE(window.windowTitle(), u"Okuvan"_s);
        QCOMPARE(window.titleText(), u"Cumhuriyet Ortaokulu\nKütüphanesi"_s);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
