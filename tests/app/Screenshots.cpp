// Writes PNGs of the main window, each panel, the hub with each group open, each settings
// sub-panel beside the narrowed hub, a stocktake answering each kind of scan and its results,
// both circulation sub-panels with a pick-list, both records panels browsing, adding, updating
// and searching, the password prompt and a message box into the folder given, for a person to
// look at. Run through scripts/screenshots.
#include "AdminLock.h"
#include "ArchivePanel.h"
#include "CirculationPanel.h"
#include "ContentPanel.h"
#include "Database.h"
#include "DatabaseRestoreDialog.h"
#include "KeyTyping.h"
#include "LabelPrintingWidget.h"
#include "Launcher.h"
#include "Lending.h"
#include "LendingPanel.h"
#include "MainWindowFixture.h"
#include "OperationsHub.h"
#include "OperationsPanel.h"
#include "PeriodClose.h"
#include "PeriodClosePreview.h"
#include "QtDialogs.h"
#include "ReadingChartsWindow.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportPreview.h"
#include "ReportsPanel.h"
#include "ReturningPanel.h"
#include "SafetyCopies.h"
#include "SettingsSubPanels.h"
#include "SheetImport.h"
#include "Statement.h"
#include "Stocktake.h"
#include "StocktakeReports.h"
#include "StocktakeWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;

namespace {
QString g_folder;

void saveWidget(QWidget& widget, const QString& name)
{
    widget.show();
    QCoreApplication::processEvents();
    const QString path = g_folder + u"/"_s + name + u".png"_s;
    if (!widget.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    widget.hide();
}

void save(MainWindowFixture& app, const QString& name);

void click(QWidget* panel, const QString& objectName)
{
    auto* button = panel->findChild<QAbstractButton*>(objectName);
    if (!button)
        std::fprintf(stderr, "no button %s\n", qPrintable(objectName));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// A records panel browsing, adding (something typed), updating and searching. The student on
// screen has a photo, so a see-through form would show it.
void recordsPanel(MainWindowFixture& app, MainWindow::Tile tile, const QString& name, const QString& noun)
{
    app.clickTile(tile);
    QWidget* panel = tile == Tile::Students ? app.window().studentsPanel() : app.window().booksPanel();
    if (tile == Tile::Students) {
        // The demo's first student with a photo.
        const auto* photo = panel->findChild<QLabel*>(u"studentPhotoLabel"_s);
        for (int step = 0; step < 40 && photo->pixmap().isNull(); ++step)
            click(panel, u"nextStudentButton"_s);
    }
    save(app, u"08-"_s + name + u"-browse"_s);
    click(panel, u"add"_s + noun + u"Button"_s);
    if (auto* first = QApplication::focusWidget(); qobject_cast<QLineEdit*>(first))
        KeyTyping::type(first, u"1234"_s);
    save(app, u"08-"_s + name + u"-adding"_s);
    click(panel, u"cancelAddButton"_s);
    click(panel, u"update"_s + noun + u"Button"_s);
    save(app, u"08-"_s + name + u"-updating"_s);
    click(panel, u"cancelUpdateButton"_s);
    click(panel, u"find"_s + noun + u"Button"_s);
    save(app, u"08-"_s + name + u"-searching"_s);
    click(panel, u"closeSearchButton"_s);
}

// The stocktake sub-panel: the start view, then a count of the books 1 to 50 answering each kind
// of scan in turn.
void stocktakeViews(MainWindowFixture& app)
{
    app.clickHubEntry(u"  Kitap Sayımı"_s);
    StocktakeWidget* stocktake = app.operationsPanel().stocktakeSubPanel()->stocktake();
    save(app, u"12-stocktake-start"_s);
    stocktake->numberRangeRadio()->setChecked(true);
    stocktake->firstNumberEdit()->setText(u"1"_s);
    stocktake->lastNumberEdit()->setText(u"50"_s);
    QTest::mouseClick(stocktake->startButton(), Qt::LeftButton);
    // The scanner types into whatever has the focus: the window must be the active one.
    app.window().activateWindow();
    if (!QTest::qWaitForWindowActive(&app.window()))
        qWarning("the main window did not become active");
    stocktake->scanEdit()->setFocus();
    KeyTyping::typeAtFocus(u"7\n"_s);
    save(app, u"12-stocktake-counted"_s);
    // Scanned again until it is more than the shelf can hold.
    for (int i = 0; i < 12 && !stocktake->answerLabel()->text().startsWith(u"Fazla"_s); ++i)
        KeyTyping::typeAtFocus(u"7\n"_s);
    save(app, u"12-stocktake-surplus"_s);
    KeyTyping::typeAtFocus(u"987654\n"_s);
    save(app, u"12-stocktake-unknown"_s);
    KeyTyping::typeAtFocus(u"60\n"_s);
    save(app, u"12-stocktake-outside-scope"_s);
    KeyTyping::typeAtFocus(u"8\n"_s);
    save(app, u"12-stocktake-counted-again"_s);
    QTest::mouseClick(app.operationsPanel().stocktakeSubPanel()->closeButton(), Qt::LeftButton);
}

void save(MainWindowFixture& app, const QString& name)
{
    QCoreApplication::processEvents();
    const QString path = g_folder + u"/"_s + name + u".png"_s;
    if (!app.window().grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void clickRow(QTableView* grid, int row)
{
    grid->scrollTo(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

void pick(QComboBox* picker, int index)
{
    picker->setCurrentIndex(std::min(index, picker->count() - 1));
}

void saveCharts(ReadingChartsWindow* charts, const QString& name)
{
    if (!charts)
        return;
    charts->resize(900, 620);
    for (int i = 0; i < charts->chartCount(); ++i) {
        charts->showChart(i);
        QCoreApplication::processEvents();
        const QString path = g_folder + u"/%1-%2.png"_s.arg(name).arg(i + 1);
        charts->grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
    charts->close();
}

// The report panels with a class (a period) picked and a student selected, and their charts.
void reportPanelsInUse(MainWindowFixture& app)
{
    app.clickTile(Tile::Reports);
    auto* reports = qobject_cast<ReportsPanel*>(app.window().reportsPanel());
    pick(reports->classPicker(), 1);
    pick(reports->branchPicker(), 1);
    clickRow(reports->grid(), 3);
    save(app, u"03-panel-reports-in-use"_s);
    reports->activate(ReportsPanel::Entry::Charts);
    saveCharts(reports->chartsWindow(), u"03-charts-current"_s);

    reports->activate(ReportsPanel::Entry::Archive);
    auto* archive = qobject_cast<ArchivePanel*>(app.window().archivePanel());
    pick(archive->periodPicker(), 0);
    clickRow(archive->grid(), 5);
    save(app, u"03-panel-archive-in-use"_s);
    archive->activate(ArchivePanel::Entry::Charts);
    saveCharts(archive->chartsWindow(), u"03-charts-archive"_s);
    QTest::mouseClick(archive->closeButton(), Qt::LeftButton);
}

// The first value a query over the demo library gives, as text.
QString firstValue(MainWindowFixture& app, const QString& sql)
{
    Statement statement = app.database().prepare(sql);
    return statement.step() ? statement.text(0) : QString();
}

// Both circulation sub-panels with their pick-lists open: a book number two titles share at
// the lending desk, the number of the student with the most open loans when taking back.
void circulationPickLists(MainWindowFixture& app)
{
    app.clickTile(MainWindow::Tile::Circulation);
    auto* circulation = qobject_cast<CirculationPanel*>(app.window().circulationPanel());
    circulation->openLending();
    KeyTyping::type(circulation->lending()->bookNumberEdit(),
                    firstValue(app, u"SELECT NUMARASI FROM KTAPLAR GROUP BY NUMARASI HAVING COUNT(*) > 1 "
                                    u"ORDER BY COUNT(*) DESC, NUMARASI LIMIT 1"_s));
    save(app, u"03-panel-circulation-lending-pick-list"_s);
    circulation->openReturning();
    KeyTyping::type(circulation->returning()->studentNumberEdit(),
                    firstValue(app,
                               u"SELECT OGRNMR FROM ODNCVERLNGEC GROUP BY OGRNMR ORDER BY COUNT(*) DESC, "
                               u"OGRNMR LIMIT 1"_s));
    save(app, u"03-panel-circulation-returning-pick-list"_s);
    QTest::mouseClick(circulation->closeButton(), Qt::LeftButton);
}

// The student with the most open loans on the card (found through the search box) and at the
// lending desk, after a book number.
void studentLoans(MainWindowFixture& app)
{
    const QString student = firstValue(app, u"SELECT OGRNMR FROM ODNCVERLNGEC GROUP BY OGRNMR "
                                            u"ORDER BY COUNT(*) DESC, OGRNMR LIMIT 1"_s);
    app.clickTile(Tile::Students);
    QWidget* panel = app.window().studentsPanel();
    click(panel, u"findStudentButton"_s);
    pick(panel->findChild<QComboBox*>(u"searchFieldComboBox"_s), 0);
    KeyTyping::type(panel->findChild<QLineEdit*>(u"searchValueEdit"_s), student);
    click(panel, u"searchButton"_s);
    click(panel, u"closeSearchButton"_s);
    save(app, u"08-students-loans"_s);

    app.clickTile(MainWindow::Tile::Circulation);
    auto* circulation = qobject_cast<CirculationPanel*>(app.window().circulationPanel());
    circulation->openLending();
    KeyTyping::type(circulation->lending()->bookNumberEdit(),
                    firstValue(app, u"SELECT NUMARASI FROM KTAPLAR GROUP BY NUMARASI HAVING COUNT(*) = 1 "
                                    u"ORDER BY NUMARASI LIMIT 1"_s));
    KeyTyping::type(circulation->lending()->studentNumberEdit(), student);
    save(app, u"03-panel-circulation-lending-student-loans"_s);
    QTest::mouseClick(circulation->closeButton(), Qt::LeftButton);
}

// Shows a modal box of the program's own dialogs, grabs it into `name` once it is up, and
// closes it.
void grabModal(const QString& name, const std::function<void(QWidget*)>& prepare,
               const std::function<void()>& show)
{
    QTimer::singleShot(0, [name, prepare] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        prepare(box);
        const QString path = g_folder + u"/"_s + name + u".png"_s;
        box->grab().save(path);
        std::printf("%s\n", qPrintable(path));
        static_cast<QDialog*>(box)->reject();
    });
    show();
}
// The results of the count the stocktake views left open, in the program's own preview and as
// rendered pages.
void stocktakeResults(MainWindowFixture& app)
{
    Database& db = app.database();
    const auto session = Stocktake(db).openSession();
    if (!session) {
        std::fprintf(stderr, "no open stocktake\n");
        return;
    }
    const ReportRun run = StocktakeReports::results(db, *session);
    const ReportLayout* layout = ReportLayouts::find(run.layout);
    if (!run.ready() || !layout) {
        std::fprintf(stderr, "no stocktake results: %s\n", qPrintable(run.message));
        return;
    }
    QtDialogs real(&app.window());
    grabModal(
        u"12-stocktake-results-preview"_s,
        [](QWidget* preview) {
            preview->resize(1000, 760);
            QCoreApplication::processEvents();
        },
        [&] { ReportPreview::run(*layout, run.rows, real, &app.window()); });
    const QString path = g_folder + u"/12-stocktake-results.png"_s;
    if (!ReportExport::toPng(Report(*layout, run.rows), path, 100).done)
        qWarning("the stocktake results were not rendered");
    std::printf("%s\n", qPrintable(path));
}

// The return desk after a scan that finds one open loan (the focus on its save button); the lending
// desk's two questions (no copy on the shelf, a second book) and the refusal of a second close, each
// in the program's own box.
void deskAndClose(MainWindowFixture& app, QtDialogs& real)
{
    app.clickTile(MainWindow::Tile::Circulation);
    auto* circulation = qobject_cast<CirculationPanel*>(app.window().circulationPanel());
    circulation->openReturning();
    QLineEdit* scanned = circulation->returning()->bookNumberEdit();
    KeyTyping::type(scanned,
                    firstValue(app, u"SELECT KTPNMR FROM ODNCVERLNGEC GROUP BY KTPNMR HAVING COUNT(*) = 1 "
                                    u"ORDER BY KTPNMR LIMIT 1"_s));
    KeyTyping::pressReturn(scanned);
    save(app, u"11-return-desk-after-scan"_s);
    QTest::mouseClick(circulation->closeButton(), Qt::LeftButton);

    // A title whose every copy is out, lent to a student who already holds a book.
    const QString book =
        firstValue(app, u"SELECT KTPNMR FROM ODNCVERLNGEC GROUP BY KTPNMR ORDER BY COUNT(*) DESC, "
                        u"KTPNMR LIMIT 1"_s);
    const QString title =
        firstValue(app, u"SELECT KTPAD FROM ODNCVERLNGEC WHERE KTPNMR = '%1' LIMIT 1"_s.arg(book));
    app.database().run(u"UPDATE KTAPLAR SET RAFADET = 0 WHERE NUMARASI = ? AND KTPADI = ?"_s, {book, title});
    const QString holder =
        firstValue(app, u"SELECT OGRNMR FROM ODNCVERLNGEC WHERE KTPNMR <> '%1' GROUP BY OGRNMR "
                        u"ORDER BY COUNT(*) DESC, OGRNMR LIMIT 1"_s.arg(book));
    int asked = 0;
    const auto answer = [&](const QString& question) {
        grabModal(
            u"11-lending-question-%1"_s.arg(++asked), [](QWidget*) {},
            [&real, &question] { real.question(question, Dialogs::programCaption()); });
        return false; // nothing is lent
    };
    (void)Lending(app.database())
        .lend({QDate::currentDate(), BookChoice{book, title}, false, holder, book}, answer);
    // No to the first question stops there: Yes to it this time, to reach the second.
    bool first = true;
    (void)Lending(app.database())
        .lend({QDate::currentDate(), BookChoice{book, title}, false, holder, book},
              [&](const QString& question) { return std::exchange(first, false) || answer(question); });

    grabModal(
        u"11-second-close-refused"_s, [](QWidget*) {},
        [&real] { real.information(PeriodClose::alreadyArchivedMessage(u"2025-2026"_s)); });
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: okuvan_screenshots DIR\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    Launcher::loadFonts();
    Launcher::loadTranslations();

    MainWindowFixture app(MainWindowFixture::Library::SmallDemo);
    save(app, u"01-main-window"_s);
    const QStringList tileNames{u"students"_s, u"books"_s, u"circulation"_s, u"operations"_s, u"reports"_s};
    for (int i = 0; i < MainWindow::tileCount; ++i) {
        app.hoverTile(Tile(i));
        save(app, u"02-preview-"_s + tileNames[i]);
    }
    app.hoverBackdrop();
    for (int i = 0; i < MainWindow::tileCount; ++i) {
        app.clickTile(Tile(i));
        save(app, u"03-panel-"_s + tileNames[i]);
    }
    app.window().openLinkedPanel(app.window().archivePanel());
    save(app, u"03-panel-archive"_s);
    reportPanelsInUse(app);

    app.clickTile(Tile::Operations);
    OperationsPanel& operations = app.operationsPanel();
    for (size_t i = 0; i < operations.hub()->groups().size(); ++i) {
        operations.hub()->expandGroup(int(i));
        save(app, u"04-hub-group-%1"_s.arg(i + 1));
    }
    // Every sub-panel with the hub narrowed beside it, each group of the hub open in turn.
    const QList<std::pair<QString, QString>> subPanels{
        {u"  Başlığı Değiştir"_s, u"title"_s},
        {u"  Veritabanı Şifresi Değiştir"_s, u"database-password"_s},
        {u"  Yönetici Şifresi Değiştir"_s, u"admin-password"_s},
        {u"  Barkod Yazdırma"_s, u"barcode"_s}};
    for (const auto& [caption, name] : subPanels) {
        app.clickHubEntry(caption);
        save(app, u"05-subpanel-"_s + name);
    }
    // The barcode sub-panel's other pages: book labels and the sheet's calibration.
    LabelPrintingWidget* labels = operations.barcodeSubPanel()->labels();
    for (int page : {1, 2}) {
        labels->tabs()->setCurrentIndex(page);
        save(app, u"05-subpanel-barcode-%1"_s.arg(page + 1));
    }
    labels->tabs()->setCurrentIndex(0);
    for (size_t i = 0; i < operations.hub()->groups().size(); ++i) {
        operations.hub()->expandGroup(int(i));
        save(app, u"05-subpanel-narrow-hub-group-%1"_s.arg(i + 1));
    }
    stocktakeViews(app);
    stocktakeResults(app);

    // The import preview of a clean sheet and of one with problems. The demo's students 101–106
    // move aside so that the national system's list shows as it does in a new library.
    for (const char* table : {"OGRNCLR", "ODNCVERLN", "ODNCVERLNGEC"}) {
        const QString column = qstrcmp(table, "OGRNCLR") == 0 ? u"NUMARA"_s : u"OGRNMR"_s;
        app.database().run(u"UPDATE %1 SET %2 = %2 + 90000 WHERE %2 BETWEEN 101 AND 106"_s.arg(
            QString::fromLatin1(table), column));
    }
    const QDir fixtures(QStringLiteral(OKUVAN_SPREADSHEET_FIXTURES));
    const QList<std::pair<QString, QString>> imports{
        {u"books.xlsx"_s, u"  Excelden Kitap Listesi Al"_s},
        {u"student-problems.ods"_s, u"  Excelden Öğrenci Listesi Al"_s},
        {u"national-students.xls"_s, u"  Excelden Öğrenci Listesi Al"_s},
        {u"national-problems.xls"_s, u"  Excelden Öğrenci Listesi Al"_s},
        {u"teacher-students.ods"_s, u"  Excelden Öğrenci Listesi Al"_s}};
    for (const auto& [file, caption] : imports) {
        app.dialogs().answerDialog([name = file](QDialog& preview) {
            preview.show();
            if (!QTest::qWaitForWindowExposed(&preview))
                qWarning("the window was not shown");
            const QString path = g_folder + u"/09-import-preview-"_s + name.section(u'.', 0, 0) + u".png"_s;
            preview.grab().save(path);
            std::printf("%s\n", qPrintable(path));
            return false;
        });
        app.dialogs().answerFile(fixtures.filePath(file));
        app.dialogs().answerQuestion(true);
        app.clickHubEntry(caption);
    }
    // The problem list of the national system's list, as it prints.
    {
        OpenedWorkbook opened = Spreadsheets::open(fixtures.filePath(u"national-problems.xls"_s));
        auto sheet = std::get<std::unique_ptr<Workbook>>(opened)->sheet(0);
        const auto plan =
            SheetImport::check(app.database(), SheetImport::List::Students, std::get<SheetTable>(sheet));
        const auto [layout, rows] = SheetImport::problemsReport(*plan, u"national-problems.xls"_s);
        const Report report(layout, rows);
        const QString path = g_folder + u"/09-import-problems-report-national-problems.png"_s;
        if (!ReportExport::toPng(report, path, 100).done)
            qWarning("the problem list was not rendered");
        std::printf("%s\n", qPrintable(path));
    }
    QTest::mouseClick(operations.closeButton(), Qt::LeftButton);

    circulationPickLists(app);
    studentLoans(app);
    recordsPanel(app, Tile::Students, u"students"_s, u"Student"_s);
    recordsPanel(app, Tile::Books, u"books"_s, u"Book"_s);

    // The preview before a period close, with a label typed, and the choice of a copy to restore.
    {
        Database& db = app.database();
        PeriodClosePreview preview(
            [&db](const QString& label, const PeriodClose::LeavingRule& rule)
                -> std::optional<PeriodClose::Preview> { return PeriodClose::preview(db, label, rule); },
            [&db](const QString& label) -> std::optional<qint64> {
                return PeriodClose::archivedUnder(db, label);
            },
            {}, app.dialogs(), &app.window());
        preview.labelEdit()->setText(u"2025-2026"_s);
        saveWidget(preview, u"09-period-close-preview"_s);
        SafetyCopies::write(db, QString(), app.folder(), u"Dönem Kapatma"_s);
        SafetyCopies::write(db, QString(), app.folder(), u"Öğrenci Listesi Silme"_s);
        DatabaseRestoreDialog restore(SafetyCopies::list(app.folder()), QString(), app.dialogs(),
                                      &app.window());
        saveWidget(restore, u"10-database-restore"_s);
    }

    app.setAdministratorPassword(u"1234"_s);
    save(app, u"06-locked"_s);

    // The program's own password prompt, with something typed into it, and a message box.
    QtDialogs real(&app.window());
    grabModal(
        u"07-password-prompt"_s,
        [](QWidget* prompt) {
            auto* edit = prompt->findChild<QLineEdit*>();
            edit->setFocus();
            KeyTyping::type(edit, u"gizli"_s);
        },
        [&real] { real.password(AdminLock::promptCaption(), AdminLock::promptText()); });
    // The file dialog in its detailed view: the type column and the dates in Turkish whatever the
    // system's language (run with LANG=en_US.UTF-8 to see it).
    grabModal(
        u"07-file-dialog"_s,
        [](QWidget* box) {
            if (auto* dialog = qobject_cast<QFileDialog*>(box))
                dialog->setViewMode(QFileDialog::Detail);
            // The folder is read in a thread of its own.
            QEventLoop loop;
            QTimer::singleShot(800, &loop, &QEventLoop::quit);
            loop.exec();
        },
        [&real, &app] {
            real.openFile(u"Veritabanını Geri Yükle"_s, u"Okuvan veritabanı (*.db)"_s, app.folder().path());
        });
    deskAndClose(app, real);
    grabModal(
        u"07-message-box"_s, [](QWidget*) {},
        [&real] { real.critical(u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s); });
    return 0;
}
