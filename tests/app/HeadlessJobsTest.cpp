#include "HeadlessJobs.h"

#include "BookList.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "Database.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "ForbiddenTargets.h"
#include "KnownLibraries.h"
#include "LibraryFiles.h"
#include "SafetyCopies.h"
#include "SheetImport.h"
#include "Stocktake.h"
#include "TempLibrary.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The jobs are run as a school's nightly script runs them: the program itself, no display.
class HeadlessJobsTest : public QObject
{
    Q_OBJECT

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run okuvan(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(OKUVAN_BINARY), arguments);
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The same job inside the test's process, where the clock can be fixed: the backup's name
    // carries the day.
    static Run inProcess(const QStringList& arguments)
    {
        Run run;
        QTextStream out(&run.out);
        QTextStream err(&run.err);
        run.exitCode = HeadlessJobs::run(QStringList{u"okuvan"_s} + arguments, out, err);
        out.flush();
        err.flush();
        return run;
    }

    static QString fixture(const QString& name)
    {
        return QStringLiteral(OKUVAN_SPREADSHEET_FIXTURES) + u'/' + name;
    }

    // The PDF's text as a reader sees it; nullopt without pdftotext.
    static std::optional<QString> pdfText(const QString& pdf)
    {
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        if (!text.waitForStarted() || !text.waitForFinished())
            return std::nullopt;
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // A library with a database password, two books, one copy of them lent and not yet back.
    static void makeLibrary(const QString& path, const QString& password = u"gizli"_s)
    {
        const DataFolder folder(path);
        LibraryFiles::create(folder, password);
        Database db = Database::open(folder.mainDatabasePath(), password);
        db.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (7, 'Ayşe', 'Işık', 5, 'A')"_s);
        db.run(
            u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES ('1', 'Martı', 2, 1), ('2', 'Sefiller', 1, 1)"_s);
        db.run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
               u"VALUES (7, 'Ayşe', 'Işık', 5, 'A', '1', 'Martı', '2026-12-01T10:00:00')"_s);
    }

private slots:
    // The program and this test keep what they remember of opened folders in a settings folder of
    // their own, never the user's.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void helpVersionAndWrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Kullanım: okuvan"_s;
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"okuvan 0."_s;
        QTest::newRow("backup without file") << QStringList{u"--backup"_s} << 2 << u"--backup bir dosya"_s;
        QTest::newRow("unknown option")
            << QStringList{u"--check"_s, u"--hızlı"_s} << 2 << u"Bilinmeyen seçenek"_s;
        QTest::newRow("two jobs") << QStringList{u"--check"_s, u"--backup"_s, u"/tmp/x"_s} << 2
                                  << u"tek iş"_s;
        QTest::newRow("report without pdf") << QStringList{u"--report"_s, u"ktplist"_s} << 2 << u"--pdf"_s;
        QTest::newRow("keep without backup")
            << QStringList{u"--check"_s, u"--keep"_s, u"3"_s} << 2 << u"--keep"_s;
        // No job word at all: still read and answered without a display.
        QTest::newRow("misspelt job")
            << QStringList{u"--bakup"_s, u"/tmp/x"_s} << 2 << u"Bilinmeyen seçenek: --bakup"_s;
        QTest::newRow("unknown option alone")
            << QStringList{u"--frobnicate"_s} << 2 << u"Bilinmeyen seçenek"_s;
        QTest::newRow("keep alone") << QStringList{u"--keep"_s, u"3"_s} << 2 << u"--keep yalnızca"_s;
        QTest::newRow("report option alone")
            << QStringList{u"--class"_s, u"3"_s} << 2 << u"--class yalnızca"_s;
        QTest::newRow("stray word") << QStringList{u"rapor"_s} << 2 << u"Bilinmeyen seçenek: rapor"_s;
        QTest::newRow("demo with a job") << QStringList{u"--check"_s, u"--demo"_s} << 2 << u"--demo"_s;
        const QString students = fixture(u"students.xlsx"_s);
        QTest::newRow("import without list") << QStringList{u"--import"_s} << 2 << u"students ya da books"_s;
        QTest::newRow("import of an unknown list")
            << QStringList{u"--import"_s, students} << 2 << u"Bilinmeyen liste türü"_s;
        QTest::newRow("import without file")
            << QStringList{u"--import"_s, u"books"_s} << 2 << u"DOSYA da verilmelidir"_s;
        QTest::newRow("import of two files")
            << QStringList{u"--import"_s, u"books"_s, students, students} << 2 << u"Bilinmeyen seçenek"_s;
        QTest::newRow("import with another job")
            << QStringList{u"--import"_s, u"students"_s, students, u"--check"_s} << 2 << u"tek iş"_s;
        QTest::newRow("sheet without import")
            << QStringList{u"--check"_s, u"--sheet"_s, u"Notlar"_s} << 2 << u"--sheet yalnızca --import"_s;
        QTest::newRow("dry run without import")
            << QStringList{u"--dry-run"_s} << 2 << u"--dry-run yalnızca"_s;
        // The file is read before any library is looked for.
        QTest::newRow("unknown sheet")
            << QStringList{u"--import"_s, u"students"_s, students, u"--sheet"_s, u"Yok"_s} << 2
            << u"\"students.xlsx\" dosyasında \"Yok\" adlı sayfa yok. Sayfalar: \"Sınıf Listesi\", \"Notlar\""_s;
    }
    void helpVersionAndWrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const Run run = okuvan(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
    }

    void checkReportsAGoodLibraryAndItsShelfCountWarnings()
    {
        TempDataFolder temp;
        makeLibrary(temp.path());
        Run run = okuvan({u"--check"_s, u"--data-dir"_s, temp.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(u"Sonuç: kütüphane sağlam."_s), qPrintable(run.out));
        QVERIFY(!run.out.contains(u"Uyarı"_s));

        // A shelf count that disagrees with the copies and the open loans is a warning, not a failure.
        Database db = Database::open(temp.folder().mainDatabasePath(), u"gizli"_s);
        db.run(u"UPDATE KTAPLAR SET RAFADET = 2 WHERE NUMARASI = '1'"_s);
        run = okuvan({u"--check"_s, u"--data-dir"_s, temp.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(
            run.out.contains(
                u"Uyarı: 1 numaralı \"Martı\" kitabının raf adedi 2, olması gereken 1 (adet 2, ödünçte 1)."_s),
            qPrintable(run.out));
    }

    void jobsFailOnAMissingFolderAWrongPasswordAndADamagedFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing folder") << u"missing"_s << u"Veri klasörü bulunamadı"_s;
        QTest::newRow("empty folder") << u"empty"_s << u"Bu klasörde kütüphane yok"_s;
        QTest::newRow("library gone from where a window opened it")
            << u"emptied"_s << u"daha önce bir kütüphane açılmıştı"_s;
        QTest::newRow("wrong password") << u"password"_s << u"şifre"_s;
        QTest::newRow("bytes overwritten") << u"bytes"_s << u"hasarlı"_s;
        QTest::newRow("table missing") << u"table"_s << u"eksik tablo"_s;
    }
    void jobsFailOnAMissingFolderAWrongPasswordAndADamagedFile()
    {
        QFETCH(QString, damage);
        QFETCH(QString, says);
        TempDataFolder temp;
        QString dataDir = temp.path() + u"/kütüphane"_s;
        QDir().mkpath(dataDir);
        if (damage == u"missing") {
            dataDir += u"/yok"_s;
        } else if (damage != u"empty") {
            makeLibrary(dataDir);
        }
        const DataFolder folder(dataDir);
        if (damage == u"password") {
            // The credential store of another library: it holds a password this file refuses.
            const QString other = temp.path() + u"/başka"_s;
            QDir().mkpath(other);
            makeLibrary(other, u"başka şifre"_s);
            QFile::remove(folder.credentialStorePath());
            QVERIFY(QFile::copy(DataFolder(other).credentialStorePath(), folder.credentialStorePath()));
        } else if (damage == u"bytes") {
            QFile file(folder.mainDatabasePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2 + 100);
            file.write("okuvan-hasar-okuvan-hasar");
        } else if (damage == u"table") {
            Database db = Database::open(folder.mainDatabasePath(), u"gizli"_s);
            db.exec(u"DROP TABLE YEDEKYIL"_s);
        } else if (damage == u"emptied") {
            KnownLibraries::remember(folder);
            QVERIFY(QFile::remove(folder.mainDatabasePath()) && QFile::remove(folder.credentialStorePath()));
        }
        const QString copy = temp.path() + u"/yedek.db"_s;
        for (const QStringList& job : {QStringList{u"--check"_s}, QStringList{u"--backup"_s, copy}}) {
            const Run run = okuvan(job + QStringList{u"--data-dir"_s, dataDir});
            QCOMPARE(run.exitCode, 1);
            // A damaged file is found by the check, and by the backup: when it opens the library
            // (the damaged page read at start) or by its check of the copy, as the page falls.
            const bool found = run.err.contains(says, Qt::CaseInsensitive) ||
                               (damage == u"bytes" && job.first() == u"--backup" &&
                                run.err.contains(u"Yedekleme işlemi iptal edildi"_s));
            QVERIFY2(found, qPrintable(job.first() + u": "_s + run.err));
            QVERIFY(!QFile::exists(copy));
        }
        QVERIFY(damage != u"missing" || !QFileInfo::exists(dataDir)); // a job never creates a library
    }

    void reportJobsWriteAPdfOrSayWhyNot_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("book list") << QStringList{u"--report"_s, u"ktplist"_s} << 0 << u"Rapor yazıldı"_s;
        QTest::newRow("class list") << QStringList{u"--report"_s, u"snflist"_s, u"--class"_s, u"9"_s} << 1
                                    << u"Sınıfta kitap okuyup iade eden öğrenci yoktur"_s;
        QTest::newRow("class missing")
            << QStringList{u"--report"_s, u"snflist"_s} << 1 << u"Lütfen Sınıfı Seçiniz"_s;
        QTest::newRow("class not a number")
            << QStringList{u"--report"_s, u"snflist"_s, u"--class"_s, u"5 OR 1=1"_s} << 1 << u"Sınıf"_s;
        QTest::newRow("overdue") << QStringList{u"--report"_s, u"iadedilmeyen"_s, u"--days"_s, u"0"_s} << 0
                                 << u"Rapor yazıldı"_s;
        QTest::newRow("overdue, stored day count")
            << QStringList{u"--report"_s, u"iadedilmeyen"_s} << 0 << u"Rapor yazıldı"_s;
        QTest::newRow("overdue takes no student")
            << QStringList{u"--report"_s, u"iadedilmeyen"_s, u"--student"_s, u"7"_s} << 2 << u"--student"_s;
        QTest::newRow("overdue of a class")
            << QStringList{u"--report"_s, u"iadedilmeyen"_s, u"--class"_s, u"3"_s} << 0 << u"Rapor yazıldı"_s;
        QTest::newRow("notices, class without late books")
            << QStringList{u"--report"_s, u"gecikmebildirim"_s, u"--class"_s, u"6"_s, u"--days"_s, u"0"_s}
            << 1 << u"Sınıfta iade süresi geçen kitap yoktur"_s;
        QTest::newRow("notices take no period")
            << QStringList{u"--report"_s, u"gecikmebildirim"_s, u"--period"_s, u"2025"_s} << 2 << u"almaz"_s;
        QTest::newRow("book list takes no days")
            << QStringList{u"--report"_s, u"ktplist"_s, u"--days"_s, u"3"_s} << 2 << u"almaz"_s;
        QTest::newRow("student list takes no branch")
            << QStringList{u"--report"_s, u"ogrlist"_s, u"--student"_s, u"7"_s, u"--branch"_s, u"A"_s} << 2
            << u"almaz"_s;
        QTest::newRow("archive without period")
            << QStringList{u"--report"_s, u"Arsivtumogr"_s} << 1 << u"--period"_s;
        QTest::newRow("unknown report") << QStringList{u"--report"_s, u"yok"_s} << 2 << u"Bilinmeyen rapor"_s;
        QTest::newRow("stocktake without session")
            << QStringList{u"--report"_s, u"sayim"_s} << 1 << u"--session"_s;
        QTest::newRow("stocktake, no session yet")
            << QStringList{u"--report"_s, u"sayimdusum"_s, u"--session"_s, u"Sayım"_s} << 1
            << u"hiç sayım yapılmamış"_s;
        QTest::newRow("book list takes no session")
            << QStringList{u"--report"_s, u"ktplist"_s, u"--session"_s, u"Sayım"_s} << 2 << u"almaz"_s;
    }
    void reportJobsWriteAPdfOrSayWhyNot()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        TempDataFolder temp;
        makeLibrary(temp.path());
        const QString pdf = temp.path() + u"/rapor.pdf"_s;
        const Run run = okuvan(options + QStringList{u"--pdf"_s, pdf, u"--data-dir"_s, temp.path()});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
        QFile written(pdf);
        QCOMPARE(written.open(QIODevice::ReadOnly) && written.read(5) == "%PDF-", exitCode == 0);
    }

    // The notices as a reader of the PDF sees them: a book lent in 2020 is late on any day the
    // test runs.
    void noticesPdfNamesTheStudentAndTheBook()
    {
        TempDataFolder temp;
        makeLibrary(temp.path());
        Database::open(temp.folder().mainDatabasePath(), u"gizli"_s)
            .run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
                 u"VALUES (7, 'Ayşe', 'Işık', 5, 'A', '2', 'Sefiller', '2020-01-01 10:00:00')"_s);
        const QString pdf = temp.path() + u"/bildirim.pdf"_s;
        const Run run = okuvan({u"--report"_s, u"gecikmebildirim"_s, u"--class"_s, u"5"_s, u"--branch"_s,
                                u"a"_s, u"--days"_s, u"30"_s, u"--pdf"_s, pdf, u"--data-dir"_s, temp.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const std::optional<QString> shown = pdfText(pdf);
        if (!shown)
            QSKIP("pdftotext (poppler-utils) is not installed");
        for (const QString& expected : {u"Ayşe Işık"_s, u"Sefiller"_s, u"Sayın 5 / A Sınıf Öğretmeni"_s})
            QVERIFY2(shown->contains(expected), qPrintable(*shown));
    }

    // A stocktake's results as a reader of the PDF sees them; a wrong session name lists the
    // sessions there are.
    void stocktakePdfNamesTheSectionsAndTheBook()
    {
        TempDataFolder temp;
        makeLibrary(temp.path());
        {
            Database db = Database::open(temp.folder().mainDatabasePath(), u"gizli"_s);
            const Clock::Fixed clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
            Stocktake stocktake(db);
            QVERIFY(stocktake.start(u"Aralık Sayımı"_s, {}, {}).isDone());
            stocktake.scan(u"1"_s);
        }
        const QString pdf = temp.path() + u"/sayim.pdf"_s;
        const Run wrong = okuvan({u"--report"_s, u"sayim"_s, u"--session"_s, u"Ocak"_s, u"--pdf"_s, pdf,
                                  u"--data-dir"_s, temp.path()});
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains(u"Aralık Sayımı"_s), qPrintable(wrong.err));
        const Run run = okuvan({u"--report"_s, u"sayim"_s, u"--session"_s, u"Aralık Sayımı"_s, u"--pdf"_s,
                                pdf, u"--data-dir"_s, temp.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        const std::optional<QString> shown = pdfText(pdf);
        if (!shown)
            QSKIP("pdftotext (poppler-utils) is not installed");
        for (const QString& expected : {u"Kitap Sayımı Sonuçları"_s, u"Eksik Kitaplar"_s, u"Sefiller"_s,
                                        u"Ödünçteki Kitaplar"_s, u"Ayşe Işık (7), 5/A"_s})
            QVERIFY2(shown->contains(expected), qPrintable(*shown));
    }

    void backupWritesACheckedEncryptedCopyAndKeepsTheNewest()
    {
        TempDataFolder temp;
        const QString dataDir = temp.path() + u"/kütüphane"_s;
        QDir().mkpath(dataDir);
        makeLibrary(dataDir);
        const QString folder = temp.path() + u"/Okuvan Yedekleri"_s;
        QDir().mkpath(folder);
        for (const QString& old : {u"01.01.2020 OKUVNMDB.db"_s, u"02.01.2020 OKUVNMDB.db"_s,
                                   u"31.12.2019 OKUVNMDB.db"_s, u"not.txt"_s}) {
            QFile file(folder + u'/' + old);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QDateTime began(QDate(2026, 12, 12), QTime(23, 59, 59));
        const Clock::Fixed clock(began);
        // A run killed last night left its unfinished copy; another run is writing one right now;
        // a ".part" that is no backup is not ours to remove.
        QVERIFY(writeFileModifiedAt(folder + u"/11.12.2026 OKUVNMDB.db.part"_s, began.addSecs(-86400)));
        QVERIFY(writeFileModifiedAt(folder + u"/13.12.2026 OKUVNMDB.db.part"_s, began.addSecs(5)));
        QVERIFY(writeFileModifiedAt(folder + u"/film.mkv.part"_s, began.addSecs(-86400)));
        const Run run = inProcess({u"--backup"_s, folder, u"--keep"_s, u"2"_s, u"--data-dir"_s, dataDir});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(u"Yarım kalmış yedek silindi: 11.12.2026 OKUVNMDB.db.part"_s),
                 qPrintable(run.out));
        const QString today = u"12.12.2026 OKUVNMDB.db"_s;
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"02.01.2020 OKUVNMDB.db"_s, today, u"13.12.2026 OKUVNMDB.db.part"_s,
                              u"film.mkv.part"_s, u"not.txt"_s}));
        DatabaseCopy::verify(folder + u'/' + today, u"gizli"_s);
        Database copy = Database::open(folder + u'/' + today, u"gizli"_s);
        QCOMPARE(copy.scalar(u"SELECT count(*) FROM ODNCVERLNGEC"_s).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            Database::open(folder + u'/' + today, QString()).scalar(u"SELECT count(*) FROM KTAPLAR"_s));
    }

    // A backup named like the library's own database is refused; the library stays as it was.
    void backupNeverWritesOverTheLibrary()
    {
        TempDataFolder temp;
        makeLibrary(temp.path());
        const QString own = temp.path() + u'/' + DataFolder::mainDatabaseName();
        const Run run = okuvan({u"--backup"_s, own, u"--data-dir"_s, temp.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(u"Yedekleme işlemi iptal edildi"_s));
        Database library = Database::open(own, u"gizli"_s);
        QCOMPARE(library.scalar(u"SELECT count(*) FROM KTAPLAR"_s).toInt(), 2);
    }

    // The nightly backup and a technician's check beside an open window (played here by this
    // process's connection): the window keeps writing into the live log, and what it writes
    // afterwards is seen by the next process.
    void jobsBesideAnOpenWindowLeaveItsLogAlone()
    {
        TempDataFolder temp;
        makeLibrary(temp.path());
        Database window = Database::open(temp.folder().mainDatabasePath(), u"gizli"_s);
        window.run(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (8, 'Ali', 'Kaya', 5, 'A')"_s);
        const QString log = window.path() + u"-wal"_s;
        const auto inode = [&log] {
            struct stat info
            {
            };
            return ::stat(QFile::encodeName(log).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        const ino_t before = inode();
        QVERIFY(before != 0);
        const QString copy = QDir(temp.path()).filePath(u"gece.db"_s);
        QCOMPARE(okuvan({u"--backup"_s, copy, u"--data-dir"_s, temp.path()}).exitCode, 0);
        QCOMPARE(okuvan({u"--check"_s, u"--data-dir"_s, temp.path()}).exitCode, 0);
        QCOMPARE(inode(), before);
        window.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (9, 'Can', 'Ak', 5, 'A')"_s);
        const Run check = okuvan({u"--check"_s, u"--data-dir"_s, temp.path()});
        QVERIFY2(check.out.contains(u"Öğrenci: 3,"_s), qPrintable(check.out));
        // The backup holds what the window had saved before it.
        QCOMPARE(Database::open(copy, u"gizli"_s).scalar(u"SELECT count(*) FROM OGRNCLR"_s).toInt(), 2);
    }

    // Neither job writes onto a name that leads to the library: exit 1, the reason on stderr.
    void jobsNeverWriteOntoTheLibrary_data() { ForbiddenTargets::addRows(); }
    void jobsNeverWriteOntoTheLibrary()
    {
        QFETCH(QString, target);
        TempDataFolder temp;
        makeLibrary(temp.path());
        // The first open turns the credential store to WAL mode; later ones leave it as it is.
        QCOMPARE(okuvan({u"--check"_s, u"--data-dir"_s, temp.path()}).exitCode, 0);
        ForbiddenTargets targets(temp.folder());
        const QString path = targets.make(target);
        QList<QStringList> jobs = {{u"--report"_s, u"ktplist"_s, u"--pdf"_s, path}};
        // A folder given to --backup is where the dated copy goes, not a target.
        if (target != u"folder")
            jobs.append({u"--backup"_s, path});
        for (const QStringList& job : jobs) {
            const Run run = okuvan(job + QStringList{u"--data-dir"_s, temp.path()});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QFileInfo(path).fileName()),
                     qPrintable(job.first() + u": "_s + run.err));
            QVERIFY2(targets.changes().isEmpty(), qPrintable(job.first() + u": "_s + targets.changes()));
        }
    }

    // An import run beside an open window (this process's connection): stored in one go, or
    // nothing stored and no safety copy made; the window sees the rows and goes on writing.
    void importStoresTheSheetOrSaysWhyNot_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<bool>("safetyCopy");
        const QString students = fixture(u"students.xlsx"_s);
        QTest::newRow("students, first of two sheets")
            << QStringList{u"students"_s, students} << 0
            << u"ilk sayfa \"Sınıf Listesi\" alındı"_s + u"|3 öğrenci kaydedildi."_s << u"OGRNCLR"_s << 4
            << true;
        QTest::newRow("students, the sheet named")
            << QStringList{u"students"_s, students, u"--sheet"_s, u"notlar"_s} << 0
            << u"1 öğrenci kaydedildi."_s << u"OGRNCLR"_s << 2 << true;
        QTest::newRow("books") << QStringList{u"books"_s, fixture(u"books.xls"_s)} << 0
                               << u"Liste alma işlemi tamamlandı.|4 kitap kaydedildi."_s << u"KTAPLAR"_s << 6
                               << true;
        QTest::newRow("dry run") << QStringList{u"students"_s, fixture(u"students.csv"_s), u"--dry-run"_s}
                                 << 0 << u"3 öğrenci kaydedilebilir"_s << u"OGRNCLR"_s << 1 << false;
        QTest::newRow("problems") << QStringList{u"students"_s, fixture(u"student-problems.ods"_s)} << 1
                                  << u"sorun var; liste alınmadı"_s << u"OGRNCLR"_s << 2 << false;
        QTest::newRow("problems, dry run")
            << QStringList{u"students"_s, fixture(u"student-problems.csv"_s), u"--dry-run"_s} << 1
            << u"sorun var; liste alınmadı"_s << u"OGRNCLR"_s << 2 << false;
        // A trigger of the library's plays an engine failing midway: the whole list rolls back.
        QTest::newRow("engine failure") << QStringList{u"students"_s, fixture(u"students.ods"_s)} << 1
                                        << u"kayıt reddedildi|Liste alınmadı."_s << u"OGRNCLR"_s << 1 << true;
        QTest::newRow("damaged file")
            << QStringList{u"books"_s, fixture(u"damaged.xlsx"_s)} << 1
            << u"\"damaged.xlsx\" dosyası okunamadı"_s << u"KTAPLAR"_s << 2 << false;
        QTest::newRow("missing file") << QStringList{u"books"_s, fixture(u"yok.xlsx"_s)} << 1
                                      << u"\"yok.xlsx\" dosyası okunamadı"_s << u"KTAPLAR"_s << 2 << false;
    }
    void importStoresTheSheetOrSaysWhyNot()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(QString, table);
        QFETCH(int, rowsAfter);
        QFETCH(bool, safetyCopy);
        TempDataFolder temp;
        makeLibrary(temp.path());
        Database window = Database::open(temp.folder().mainDatabasePath(), u"gizli"_s);
        const bool problems = options.at(1).contains(u"problems"_s);
        // The problem file's number 1001 is taken in the library.
        if (problems)
            window.run(
                u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (1001, 'Ali', 'Kaya', 5, 'A')"_s);

        if (QByteArray(QTest::currentDataTag()) == "engine failure")
            window.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON OGRNCLR WHEN NEW.NUMARA = 1003 "
                        u"BEGIN SELECT RAISE(ABORT, 'kayıt reddedildi'); END"_s);

        // The books panel's list, kept by the window between openings.
        BookList books(window);
        books.openStandard();
        const int booksBefore = books.count();

        const Run run =
            okuvan(QStringList{u"--import"_s} + options + QStringList{u"--data-dir"_s, temp.path()});
        QCOMPARE(run.exitCode, exitCode);
        // Another process's import is seen at the next opening.
        books.openStandard();
        QCOMPARE(books.count(), window.scalar(u"SELECT count(*) FROM KTAPLAR"_s).toInt());
        if (table == u"KTAPLAR"_s && exitCode == 0) {
            QCOMPARE(books.fullReads(), 2);
            QVERIFY(books.count() > booksBefore);
        }
        for (const QString& part : says.split(u'|'))
            QVERIFY2((run.out + run.err).contains(part), qPrintable(run.out + run.err));
        if (problems) {
            // Every problem the window's import would list, one line each.
            const auto opened = Spreadsheets::open(options.at(1));
            const SheetTable sheet =
                std::get<SheetTable>(std::get<std::unique_ptr<Workbook>>(opened)->sheet(0));
            const auto plan = SheetImport::check(window, SheetImport::List::Students, sheet);
            QVERIFY(plan && !plan->writable());
            for (const QString& line : SheetImport::problemLines(*plan))
                QVERIFY2(run.err.split(u'\n').contains(line), qPrintable(line + u"\n"_s + run.err));
        }
        QCOMPARE(window.scalar(u"SELECT count(*) FROM "_s + table).toInt(), rowsAfter);
        const QList<SafetyCopies::Entry> copies = SafetyCopies::list(temp.folder());
        QCOMPARE(copies.size(), safetyCopy ? 1 : 0);
        QVERIFY(!safetyCopy || copies.first().operation == u"Excelden Alma"_s);
        window.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (9, 'Can', 'Ak', 5, 'A')"_s);
        const Run check = okuvan({u"--check"_s, u"--data-dir"_s, temp.path()});
        QVERIFY2(check.out.contains(u"Sonuç: kütüphane sağlam"_s), qPrintable(check.out + check.err));
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(HeadlessJobsTest)
#include "HeadlessJobsTest.moc"
