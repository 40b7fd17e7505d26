/*
 * Drives the spreadsheet import and export through the real main window, with ScriptedDialogs
 * answering every file picker, question, sheet choice, progress box and message. It then checks
 * what the library holds afterwards. ListsWindow opens the operations panel and gives each test a
 * database helper, a temporary folder and a hook for the import's preview. Each test scripts its
 * dialog answers before clicking a hub entry, and the checks that follow assume the whole
 * operation has ended by the time the click returns. Results are read back from the dialogs'
 * record, from table row counts and from the safety copies folder. The last test calls SheetExport
 * and ImportPreview directly, without the window.
 */
#include "ForbiddenTargets.h"
#include "ImportPreview.h"
#include "MainWindowFixture.h"
#include "OperationsPanel.h"
#include "SafetyCopies.h"
#include "ScriptedDialogs.h"
#include "SheetExport.h"
#include "SheetImport.h"
#include "SpreadsheetFixtures.h"
#include "SpreadsheetWork.h"
#include "StudentsPanel.h"
#include "TestLibrary.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
// Kept exactly as written, leading spaces included, because these strings are what clickHubEntry
// is given to find the entry.
const QString importStudents = u"  Excelden Öğrenci Listesi Al"_s;
const QString importBooks = u"  Excelden Kitap Listesi Al"_s;

// The real main window with the operations panel open (no administrator password).
struct ListsWindow
{
    MainWindowFixture app;
    TestLibrary rows{app.database()};
    // Dereferenced without a check, so the main window must own a SpreadsheetWork child for any
    // test here to run.
    SpreadsheetWork& work = *app.window().findChild<SpreadsheetWork*>();
    // Holds the generated class lists, saved problem lists, export targets and links; it is
    // removed with the fixture.
    QTemporaryDir dir;

    // The operations panel is opened first so that the import and export hub entries can be
    // clicked.
    ListsWindow() { app.clickTile(MainWindow::Tile::Operations); }

    // What the librarian does in the import's preview (true imports).
    void answerPreview(std::function<bool(ImportPreview&)> handler)
    {
        // Any dialog that is not the import's preview is answered with false after a warning; for
        // the preview, the handler's result is the answer, and true imports.
        app.dialogs().answerDialog([handler = std::move(handler)](QDialog& dialog) {
            auto* preview = qobject_cast<ImportPreview*>(&dialog);
            if (!preview)
                qWarning("not the import's preview: %s", qPrintable(dialog.objectName()));
            return preview && handler(*preview);
        });
    }

    // OGRNCLR is the table the student import fills; several tests compare this count before and
    // after an import.
    qint64 students() { return rows.count(u"OGRNCLR"_s); }
    qsizetype safetyCopies() const { return SafetyCopies::list(app.folder()).size(); }
    // Does nothing unless OKUVAN_SCREENSHOT_DIR is set, so ordinary runs never show or save the
    // preview.
    void shoot(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("OKUVAN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            qWarning("the window was not shown");
        widget.grab().save(QDir(folder).filePath(name + u".png"_s));
    }
    // A class list of `count` students as Turkish Excel writes a CSV.
    QString largeClassList(int count)
    {
        // Semicolon-separated with CRLF line ends. The class cycles through 1 to 12; for example,
        // n = 13 writes "13;Öğrenci;Soyadı 13;2;A", since 13 % 12 + 1 = 2.
        QString text = u"Numarası;Adı;Soyadı;Sınıfı;Şubesi\r\n"_s;
        for (int n = 1; n <= count; ++n)
            text += u"%1;Öğrenci;Soyadı %1;%2;A\r\n"_s.arg(n).arg(n % 12 + 1);
        QFile file(dir.filePath(u"sinif.csv"_s));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the list");
        // The text is written as UTF-8 so the Turkish letters in the header and rows survive.
        file.write(text.toUtf8());
        return file.fileName();
    }
};

// Enumerator order matters: cancelAtAnyStepChangesNothing compares step >= CancelAt::Preview. The
// values must therefore stay in the order the import reaches these steps.
enum class CancelAt { FileDialog, Question, SheetChoice, Reading, Checking, Preview, SafetyCopy, Writing };
} // namespace

// Registers CancelAt so it can be used as a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(CancelAt)

class SpreadsheetsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // File, question, sheet, preview, safety copy, one transaction, completion message, and the
    // students panel reads its list anew.
    void importWithoutProblemsStoresEveryRow()
    {
        ListsWindow w;
        w.app.dialogs().answerFile(fixture(u"students.xlsx"_s));
        w.app.dialogs().answerQuestion(true);
        w.app.dialogs().answerChoice(0);
        int previews = 0;
        w.answerPreview([&](ImportPreview& preview) {
            ++previews;
            // Immediately invoked so that a failing QVERIFY or QCOMPARE returns only from this
            // inner lambda; the handler still takes its screenshot and returns true.
            [&] {
                QVERIFY(preview.summaryLabel()->text().contains(u"3 satır okundu."_s));
                QCOMPARE(preview.recordsTable()->rowCount(), 3);
                QCOMPARE(preview.recordsTable()->item(0, 2)->text(), u"Ömer"_s);
                QVERIFY(preview.importButton()->isVisibleTo(&preview));
                QVERIFY(!preview.problemsTable()->isVisibleTo(&preview));
            }();
            w.shoot(preview, u"import-preview"_s);
            return true;
        });
        w.app.clickHubEntry(importStudents);

        QCOMPARE(previews, 1);
        QCOMPARE(w.app.dialogs().questions(), QStringList{u"Öğrenci listesi alınacak. Emin misiniz?"_s});
        QCOMPARE(w.app.dialogs().choiceItems(),
                 QList<QStringList>{(QStringList{u"Sınıf Listesi"_s, u"Notlar"_s})});
        // Picks the first sheet-choice dialog in the record so that its caption and prompt can be
        // checked along with the offered sheet names.
        const auto choice =
            std::find_if(w.app.dialogs().shown().begin(), w.app.dialogs().shown().end(),
                         [](const auto& shown) { return shown.kind == ScriptedDialogs::Kind::Choice; });
        QVERIFY(choice != w.app.dialogs().shown().end());
        QCOMPARE(choice->caption, u"Sayfa seçimi"_s);
        QCOMPARE(choice->text,
                 u"\"students.xlsx\" dosyasında birden çok sayfa var. Alınacak sayfayı seçiniz:"_s);
        QCOMPARE(w.app.dialogs().messages(), QStringList{u"Öğrenci listesi alma işlemi tamamlandı."_s});
        QCOMPARE(w.students(), 3);
        const auto copies = SafetyCopies::list(w.app.folder());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().operation, u"Excelden Alma"_s);
        auto* panel = qobject_cast<StudentsPanel*>(w.app.window().studentsPanel());
        QCOMPARE(panel->list().rowCount(), 3);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    // The problems are listed, printed through the report preview and saved; nothing is written
    // and no safety copy is made.
    void importWithProblemsWritesNothing()
    {
        ListsWindow w;
        w.rows.addStudent(1001, u"Ali"_s, u"Kaya"_s, 5, u"A"_s);
        // The problem list is saved here; its file answer is queued inside the preview handler,
        // just before the save button is clicked.
        const QString saved = w.dir.filePath(u"sorunlar.csv"_s);
        w.app.dialogs().answerFile(fixture(u"student-problems.ods"_s));
        w.app.dialogs().answerQuestion(true);
        w.answerPreview([&](ImportPreview& preview) {
            [&] {
                // The fixture's rows plus the existing student 1001 produce exactly five problems.
                QCOMPARE(preview.problemsTable()->rowCount(), 5);
                QCOMPARE(preview.problemsTable()->item(1, 2)->text(), u"5a"_s);
                // The refused class shows what the sheet holds, marked; a sound cell is not marked.
                QCOMPARE(preview.recordsTable()->horizontalHeaderItem(4)->text(), u"Sınıfı"_s);
                QCOMPARE(preview.recordsTable()->item(1, 4)->text(), u"5a"_s);
                QVERIFY(preview.recordsTable()->item(1, 4)->background().style() != Qt::NoBrush);
                QCOMPARE(preview.recordsTable()->item(0, 4)->background().style(), Qt::NoBrush);
                QCOMPARE(preview.problemsTable()->item(1, 3)->text(),
                         u"Sınıf yalnızca rakamlardan oluşmalıdır."_s);
                QVERIFY(!preview.importButton()->isVisibleTo(&preview));
                QVERIFY(preview.summaryLabel()->text().contains(u"5 sorun bulundu"_s));
            }();
            w.shoot(preview, u"import-problems"_s);
            // Printing goes through the report preview, which ScriptedDialogs records; the test
            // later expects exactly one report.
            preview.printButton()->click();
            w.app.dialogs().answerFile(saved);
            preview.saveButton()->click();
            // False closes the preview without importing, which is why the student count stays at
            // 1 and no safety copy appears.
            return false;
        });
        w.app.clickHubEntry(importStudents);

        QCOMPARE(w.students(), 1);
        QCOMPARE(w.safetyCopies(), 0);
        QVERIFY(w.app.dialogs().messages().isEmpty());
        const auto& reports = w.app.dialogs().reports();
        QCOMPARE(reports.size(), 1);
        // Each problem, and what to do on the line under it.
        QCOMPARE(reports.first().rows.rows.size(), 10);
        QCOMPARE(reports.first().rows.rows.at(4), (QVariantList{qint64(5), u"Numarası"_s, u"1003"_s,
                                                                u"Bu numara dosyada 4. satırda da var."_s}));
        QCOMPARE(reports.first().rows.rows.at(5).last(),
                 u"→ İki satırdan birini silin ya da numarayı düzeltin."_s);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file is semicolon-separated, with text fields quoted and the sheet row number
        // left bare.
        QVERIFY(QString::fromUtf8(file.readAll())
                    .contains(
                        u"3;\"Sınıfı\";\"5a\";\"Sınıf yalnızca rakamlardan oluşmalıdır.\";\"Sınıf ve şubeyi "
                        u"ayırın"_s));
    }

    // Whatever step is cancelled, the library keeps every row as it was and no message follows.
    void cancelAtAnyStepChangesNothing_data()
    {
        QTest::addColumn<CancelAt>("step");
        QTest::newRow("file dialog") << CancelAt::FileDialog;
        QTest::newRow("question") << CancelAt::Question;
        QTest::newRow("sheet choice") << CancelAt::SheetChoice;
        QTest::newRow("reading") << CancelAt::Reading;
        QTest::newRow("checking") << CancelAt::Checking;
        QTest::newRow("preview") << CancelAt::Preview;
        QTest::newRow("safety copy") << CancelAt::SafetyCopy;
        QTest::newRow("writing") << CancelAt::Writing;
    }
    void cancelAtAnyStepChangesNothing()
    {
        QFETCH(CancelAt, step);
        ListsWindow w;
        w.rows.addStudent(900000, u"Eski"_s, u"Öğrenci"_s);
        auto& dialogs = w.app.dialogs();
        // A generated CSV has a single sheet and raises no sheet choice, so that case uses the
        // students.ods fixture. Every other case imports 3000 generated rows.
        const QString file =
            step == CancelAt::SheetChoice ? fixture(u"students.ods"_s) : w.largeClassList(3000);
        // An empty path is how the scripted file dialog is cancelled.
        dialogs.answerFile(step == CancelAt::FileDialog ? QString() : file);
        dialogs.answerQuestion(step != CancelAt::Question);
        if (step == CancelAt::SheetChoice)
            dialogs.answerChoice(std::nullopt);
        const std::map<CancelAt, QString> progressLabels = {
            {CancelAt::Reading, u"Dosya okunuyor…"_s},
            {CancelAt::Checking, u"Satırlar denetleniyor…"_s},
            {CancelAt::SafetyCopy, u"Güvenlik kopyası alınıyor…"_s},
            {CancelAt::Writing, u"Liste kaydediliyor…"_s}};
        // A callback that always returns true presses İptal on the progress box with that label at
        // its first report. Steps not in the map set no cancel.
        if (const auto cancelled = progressLabels.find(step); cancelled != progressLabels.end())
            dialogs.cancelProgress(cancelled->second, [](qint64, qint64) { return true; });
        bool previewed = false;
        w.answerPreview([&](ImportPreview&) {
            previewed = true;
            return step != CancelAt::Preview;
        });
        w.app.clickHubEntry(importStudents);

        // Only the student 900000 added above remains, whichever step was cancelled.
        QCOMPARE(w.students(), 1);
        QVERIFY(dialogs.messages().isEmpty());
        // The preview is reached only at CancelAt::Preview or later in the enum's order.
        QCOMPARE(previewed, step >= CancelAt::Preview);
        // Cancelling while writing comes after the safety copy is made, so that copy remains;
        // every earlier cancel leaves none.
        QCOMPARE(w.safetyCopies(), step == CancelAt::Writing ? 1 : 0);
    }

    // The safety copy's box goes on reporting while the copy is checked, after its last byte is
    // written (the check is most of its time on a large library), and İptal there leaves no copy
    // behind and writes nothing.
    void safetyCopyReportsThroughItsCheck_data()
    {
        QTest::addColumn<bool>("cancelInCheck");
        QTest::newRow("completed") << false;
        QTest::newRow("cancelled in the check") << true;
    }
    void safetyCopyReportsThroughItsCheck()
    {
        QFETCH(bool, cancelInCheck);
        ListsWindow w;
        // Enough rows for the check to take a few thousand engine steps.
        w.app.database().exec(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) "
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            u"SELECT 100000 + i, 'Ad', 'Soyad', 9, 'A' FROM n"_s);
        const qint64 before = w.students();
        auto& dialogs = w.app.dialogs();
        const QString label = u"Güvenlik kopyası alınıyor…"_s;
        if (cancelInCheck) {
            // Cancels on the second report after the last byte. For reports …, 100/100, a, b: at
            // 100/100 checking stays 0 and copied becomes true, at a checking is 1, and at b
            // checking is 2, so true is returned there, inside the check.
            dialogs.cancelProgress(label, [copied = false, checking = 0](qint64 done, qint64 total) mutable {
                checking += copied ? 1 : 0;
                copied = copied || (total > 0 && done == total);
                return checking == 2;
            });
        }
        // Only ten rows are imported; the check's length comes from the 5000 rows already in the
        // library.
        dialogs.answerFile(w.largeClassList(10));
        dialogs.answerQuestion(true);
        w.answerPreview([](ImportPreview&) { return true; });
        w.app.clickHubEntry(importStudents);

        QVERIFY(dialogs.progressLabels().contains(label));
        const auto reports = dialogs.progressReports(label);
        // The first report with done == total marks the end of byte copying; every later report
        // belongs to the check.
        const auto lastByte = std::find_if(reports.begin(), reports.end(), [](const auto& report) {
            return report.total > 0 && report.done == report.total;
        });
        QVERIFY(lastByte != reports.end());
        // At least three reports from the last byte onward means that report plus two during the
        // check, matching the cancel on the second one.
        QVERIFY2(reports.end() - lastByte >= 3, "no report while the copy was checked");
        if (cancelInCheck) {
            QCOMPARE(w.students(), before);
            QVERIFY(dialogs.messages().isEmpty());
            const QDir copies(SafetyCopies::folder(w.app.folder()));
            // QDir::Hidden is included so that a hidden leftover from the cancelled copy would
            // also fail the test.
            QCOMPARE(copies.entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(dialogs.messages(), QStringList{u"Öğrenci listesi alma işlemi tamamlandı."_s});
            QCOMPARE(w.safetyCopies(), 1);
        }
    }

    // A file that cannot be read: one message naming it, and nothing else happens.
    void unreadableFileGivesOneMessage()
    {
        ListsWindow w;
        w.app.dialogs().answerFile(fixture(u"damaged.xls"_s));
        w.app.dialogs().answerQuestion(true);
        w.answerPreview([](ImportPreview&) { return true; });
        w.app.clickHubEntry(importBooks);
        QCOMPARE(w.app.dialogs().messages(),
                 QStringList{u"\"damaged.xls\" dosyası okunamadı: dosya bozuk ya da parolayla korunuyor."_s});
        // KTAPLAR is the table the book import writes; it must stay empty.
        QCOMPARE(w.rows.count(u"KTAPLAR"_s), 0);
        QCOMPARE(w.safetyCopies(), 0);
    }

    // Picking one of the library's own files is refused before the file is opened: opening and
    // closing it here would drop the window's locks on the live database.
    void libraryFilesAreNeverRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("main database") << u"OKUVNMDB.db"_s;
        QTest::newRow("its log") << u"OKUVNMDB.db-wal"_s;
        QTest::newRow("password store") << u"OKUVAN.db"_s;
        // "@link" is a marker, not a file name: the test replaces it with a link to the main
        // database.
        QTest::newRow("a link to it") << u"@link"_s;
    }
    void libraryFilesAreNeverRead()
    {
        QFETCH(QString, name);
        ListsWindow w;
        QString path = QDir(w.app.folder().path()).filePath(name);
        if (name == u"@link"_s) {
            path = w.dir.filePath(u"liste.xlsx"_s);
            // The link gets a harmless spreadsheet name in the temporary folder, so the refusal
            // has to follow the link to the database it leads to.
            QVERIFY(QFile::link(w.app.folder().mainDatabasePath(), path));
        }
        QVERIFY(QFileInfo::exists(path));
        w.app.dialogs().answerFile(path);
        w.app.dialogs().answerQuestion(true);
        w.app.clickHubEntry(importStudents);
        // The message names the file that was picked, which is the link's own name in the "@link"
        // row.
        QCOMPARE(
            w.app.dialogs().messages(),
            QStringList{u"\"%1\" dosyası okunamadı: bu dosya kütüphanenin kendi dosyalarından biri; liste "
                        u"olarak alınamaz."_s.arg(QFileInfo(path).fileName())});
        QCOMPARE(w.safetyCopies(), 0);
    }

    // The export writes the chosen file and hands it to the desktop; where nothing can open it a
    // message says where it is.
    void exportOpensTheFileOrSaysWhereItIs()
    {
        ListsWindow w;
        w.rows.addBook(u"1"_s, u"Çalıkuşu"_s, 3, 2);
        QStringList opened;
        bool desktopHasProgram = true;
        // Replaces the hand-off to the desktop; the returned flag stands for whether a program
        // could open the file, and false triggers the message about where the file is.
        w.work.setFileOpener([&](const QString& path) {
            opened.append(path);
            return desktopHasProgram;
        });
        const QString first = w.dir.filePath(u"kitaplar.xlsx"_s);
        w.app.dialogs().answerFile(first);
        w.app.clickHubEntry(u"  Kitap Listesini Excele Ver"_s);
        QCOMPARE(opened, QStringList{first});
        QVERIFY(w.app.dialogs().messages().isEmpty());
        // The one added book gives two rows when the written sheet is read back.
        QCOMPARE(readSheet(first)->rows.size(), 2);

        desktopHasProgram = false;
        const QString second = w.dir.filePath(u"ogrenciler.xlsx"_s);
        w.app.dialogs().answerFile(second);
        w.app.clickHubEntry(u"  Öğrenci Listesini Excele Ver"_s);
        QCOMPARE(
            w.app.dialogs().messages(),
            QStringList{u"Liste \"%1\" dosyasına kaydedildi. Bu bilgisayarda onu açacak bir hesap tablosu "
                        u"programı bulunamadı."_s.arg(second)});
        QVERIFY(QFile::exists(second));
    }

    // Neither the exported list nor the import's problem list is written onto a name that leads
    // to the open library.
    void listsRefuseTargetsThatLeadOntoTheLibrary_data() { ForbiddenTargets::addRows(); }
    void listsRefuseTargetsThatLeadOntoTheLibrary()
    {
        QFETCH(QString, target);
        // No operations panel is needed here: both writers are called directly, with the fixture's
        // database and a target built by ForbiddenTargets.
        MainWindowFixture app;
        ForbiddenTargets targets(app.folder());
        const QString path = targets.make(target);
        // The export must be refused, with a message that names the target file.
        const Outcome<> exported = SheetExport::write(app.database(), SheetImport::List::Books, path);
        QVERIFY2(exported.isRefused() && exported.message().contains(QFileInfo(path).fileName()),
                 qPrintable(exported.message()));
        // An empty plan is enough, since only the target is under test; the returned string has to
        // name the file.
        const QString problems = ImportPreview::saveProblems(SheetImport::Plan{}, path);
        QVERIFY2(problems.contains(QFileInfo(path).fileName()), qPrintable(problems));
        // An empty changes() means neither writer altered anything the target leads to.
        QVERIFY2(targets.changes().isEmpty(), qPrintable(targets.changes()));
    }
};

// QTEST_MAIN creates a full application, which the window, preview and screenshots need.
QTEST_MAIN(SpreadsheetsWindowTest)
#include "SpreadsheetsWindowTest.moc"
