#include "ArchivePanel.h"
#include "BooksPanel.h"
#include "Clock.h"
#include "ForbiddenTargets.h"
#include "KeyTyping.h"
#include "LinkLabel.h"
#include "MainWindowFixture.h"
#include "ReadingChartsWindow.h"
#include "ReportsPanel.h"
#include "SafetyCopies.h"
#include "StudentsPanel.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Entry = ReportsPanel::Entry;
using ArchiveEntry = ArchivePanel::Entry;

namespace {

// The real window on a small school: two classes of two branches, some returned loans, two
// archived periods.
struct Window
{
    MainWindowFixture app;

    Window()
    {
        Database& db = app.database();
        db.run(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (103, 'Can', 'Demir', 5, 'A'), "
            u"(101, 'Ali', 'Kaya', 5, 'A'), (102, 'Ayşe', 'O''Brien', 5, 'B'), (201, 'Elif', 'Şahin', 6, 'C')"_s);
        db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES ('1', 'Kaşağı', 1, 1), "
               u"('2', 'Martı', 1, 1), ('2', 'Momo', 2, 2), ('3', 'Heidi', 1, 1)"_s);
        db.run(
            u"INSERT INTO ODNCVERLN (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH) "
            u"VALUES "
            u"(102, 'Ayşe', 'O''Brien', 5, 'B', '1', 'Kaşağı', '2026-10-05 09:00:00', '2026-10-09 "
            u"09:00:00'), "
            u"(102, 'Ayşe', 'O''Brien', 5, 'B', '2', 'Martı', '2026-09-01 09:00:00', '2026-09-03 09:00:00')"_s);
        db.run(u"INSERT INTO YEDEKYIL VALUES (101, 'Ali', 'Kaya', 4, 'A', '1', 'Kaşağı', '2024-2025'), "
               u"(102, 'Ayşe', 'O''Brien', 4, 'B', '2', 'Martı', '2024-2025'), "
               u"(101, 'Ali', 'Kaya', 3, 'A', '3', 'Heidi', '2023-2024'), "
               u"(900, 'Eski', 'Mezun', 8, 'D', '3', 'Heidi', '2023-2024')"_s);
        // The students panel read its list when the window was built; the books panel reads
        // its own when it first opens.
        qobject_cast<StudentsPanel*>(app.window().studentsPanel())->rereadList();
        app.clickTile(MainWindow::Tile::Reports);
    }

    ReportsPanel* reports() const { return qobject_cast<ReportsPanel*>(app.window().reportsPanel()); }
    ArchivePanel* archive() const { return qobject_cast<ArchivePanel*>(app.window().archivePanel()); }

    static QStringList items(QComboBox* picker)
    {
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts << picker->itemText(i);
        return texts;
    }

    static void pick(QComboBox* picker, const QString& text)
    {
        const int index = picker->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        picker->setCurrentIndex(index);
    }

    static void retype(QComboBox* picker, const QString& text)
    {
        picker->lineEdit()->selectAll();
        QTest::keyClick(picker->lineEdit(), Qt::Key_Backspace);
        if (!text.isEmpty())
            KeyTyping::type(picker->lineEdit(), text);
    }

    static QString column(const RowModel& rows, const QString& name)
    {
        QStringList texts;
        for (int r = 0; r < rows.rowCount(); ++r)
            texts << rows.text(r, name);
        return texts.join(u' ');
    }

    static void clickRow(QTableView* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static void click(LinkLabel* link) { QTest::mouseClick(link, Qt::LeftButton); }

    QString lastReport() const
    {
        const auto& reports = const_cast<Window*>(this)->app.dialogs().reports();
        return reports.isEmpty() ? QString() : reports.last().layout;
    }
};

} // namespace

class ReportPanelsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void openingRebuildsThePickers()
    {
        Window w;
        ReportsPanel* panel = w.reports();
        QVERIFY(panel->isVisible());
        QCOMPARE(Window::items(panel->classPicker()), (QStringList{u"5"_s, u"6"_s}));
        QCOMPARE(Window::items(panel->branchPicker()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QVERIFY(panel->classPicker()->currentText().isEmpty());

        w.app.database().run(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (301, 'Deniz', 'Ak', 7, 'D')"_s);
        Window::pick(panel->classPicker(), u"5"_s);
        w.app.clickTile(MainWindow::Tile::Reports);
        QCOMPARE(Window::items(panel->classPicker()), (QStringList{u"5"_s, u"6"_s, u"7"_s}));
        QCOMPARE(Window::items(panel->branchPicker()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
        QVERIFY(panel->classPicker()->currentText().isEmpty());
        QCOMPARE(panel->gridRows().rowCount(), 0);
    }

    void classThenBranchNarrowTheGrid()
    {
        Window w;
        ReportsPanel* panel = w.reports();
        // A branch alone leaves the grid as it is.
        Window::pick(panel->branchPicker(), u"A"_s);
        QCOMPARE(panel->gridRows().rowCount(), 0);

        Window::retype(panel->classPicker(), u"5"_s);
        QCOMPARE(Window::column(panel->gridRows(), u"NUMARA"_s), u"101 102 103"_s);
        QVERIFY(panel->branchPicker()->currentText().isEmpty());
        QCOMPARE(Window::items(panel->branchPicker()), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(panel->grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(panel->grid()->model()->headerData(0, Qt::Horizontal).toString(), u"NUM"_s);

        Window::pick(panel->branchPicker(), u"A"_s);
        QCOMPARE(Window::column(panel->gridRows(), u"NUMARA"_s), u"101 103"_s);
        Window::retype(panel->branchPicker(), {});
        QCOMPARE(Window::column(panel->gridRows(), u"NUMARA"_s), u"101 102 103"_s);

        // A class typed by hand that is not a number shows no student and, at a link, says why.
        Window::retype(panel->classPicker(), u"5a"_s);
        QCOMPARE(panel->gridRows().rowCount(), 0);
        Window::click(panel->entry(Entry::ClassList));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Sınıf yalnızca rakamlardan oluşmalıdır."_s);
        QVERIFY(w.app.dialogs().reports().isEmpty());
    }

    void selectedStudentLivesUntilAPickerChanges()
    {
        Window w;
        ReportsPanel* panel = w.reports();
        Window::pick(panel->classPicker(), u"5"_s);
        Window::clickRow(panel->grid(), 1);
        QCOMPARE(panel->selectedStudent(), u"102"_s);

        // Closed and opened again: the grid is empty but the student is still the one picked.
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        w.app.clickTile(MainWindow::Tile::Reports);
        QCOMPARE(panel->gridRows().rowCount(), 0);
        QCOMPARE(panel->selectedStudent(), u"102"_s);
        Window::click(panel->entry(Entry::SelectedStudent));
        QCOMPARE(w.lastReport(), u"ogrlist"_s);
        const ReportRows& rows = w.app.dialogs().reports().last().rows;
        QCOMPARE(rows.rows.size(), 2);
        QCOMPARE(rows.rows.first().at(rows.columnIndex(u"KTPAD"_s)).toString(), u"Martı"_s); // lent first

        Window::pick(panel->classPicker(), u"6"_s);
        QVERIFY(panel->selectedStudent().isEmpty());
        Window::click(panel->entry(Entry::SelectedStudent));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Lütfen Öğrenciyi Seçiniz"_s);

        // A double click is the link: a student who read nothing gets the empty-result message.
        Window::clickRow(panel->grid(), 0);
        QTest::mouseDClick(panel->grid()->viewport(), Qt::LeftButton, {},
                           panel->grid()->visualRect(panel->gridRows().index(0, 0)).center());
        QCOMPARE(panel->selectedStudent(), u"201"_s);
        QCOMPARE(w.app.dialogs().lastMessage(), u"Öğrencinin okuyup iade ettiği kitap yoktur"_s);

        // Ctrl+Delete deletes nothing.
        QTest::keyClick(panel->grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(w.app.database().scalar(u"SELECT count(*) FROM OGRNCLR"_s).toInt(), 4);
    }

    void doubleClickOutsideARowIsTheSelectedStudentLink()
    {
        Window w;
        ReportsPanel* panel = w.reports();
        QWidget* viewport = panel->grid()->viewport();
        const QPoint belowTheRows(20, viewport->height() - 10);
        QCOMPARE(panel->gridRows().rowCount(), 0);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, belowTheRows);
        QCOMPARE(w.app.dialogs().lastMessage(), u"Lütfen Öğrenciyi Seçiniz"_s);

        Window::pick(panel->classPicker(), u"5"_s);
        Window::clickRow(panel->grid(), 1);
        QCOMPARE(panel->selectedStudent(), u"102"_s);
        QVERIFY(!panel->grid()->indexAt(belowTheRows).isValid());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, belowTheRows);
        QCOMPARE(w.lastReport(), u"ogrlist"_s);
        QCOMPARE(panel->selectedStudent(), u"102"_s);
    }

    // The notices follow the pickers: the chosen class, its branch, or the whole school.
    void noticesFollowTheChosenClass()
    {
        Window w;
        w.app.database().run(
            u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) VALUES "
            u"(101, 'Ali', 'Kaya', 5, 'A', '3', 'Heidi', '2026-11-01 09:00:00'), "
            u"(201, 'Elif', 'Şahin', 6, 'C', '2', 'Momo', '2026-11-02 09:00:00')"_s);
        const Clock::Fixed clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        ReportsPanel* panel = w.reports();
        const auto students = [&w] {
            QStringList numbers;
            const ReportRows& rows = w.app.dialogs().reports().last().rows;
            for (const QVariantList& row : rows.rows)
                numbers << row.at(rows.columnIndex(u"OGRNMR"_s)).toString();
            return numbers.join(u' ');
        };
        Window::click(panel->entry(Entry::Notices));
        QCOMPARE(w.lastReport(), u"gecikmebildirim"_s);
        QCOMPARE(students(), u"101 201"_s);
        Window::pick(panel->classPicker(), u"6"_s);
        Window::click(panel->entry(Entry::Notices));
        QCOMPARE(students(), u"201"_s);
        Window::pick(panel->classPicker(), u"5"_s);
        Window::pick(panel->branchPicker(), u"B"_s);
        Window::click(panel->entry(Entry::Notices));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Sınıfta iade süresi geçen kitap yoktur"_s);
        Window::click(panel->entry(Entry::Overdue));
        QCOMPARE(w.lastReport(), u"iadedilmeyen"_s);
        QVERIFY(w.app.dialogs().reports().last().rows.rows.isEmpty());
    }

    void dayCountIsKeptAcrossARestart()
    {
        Window w;
        const auto retype = [&w](const QString& text) {
            QLineEdit* field = w.reports()->dayCountField();
            field->setFocus();
            field->selectAll();
            KeyTyping::type(field, text);
            return field;
        };
        const auto storedAfterARestart = [&w] {
            if (!w.app.restart())
                return u"no restart"_s;
            w.app.clickTile(MainWindow::Tile::Reports);
            return w.reports()->dayCountField()->text();
        };
        QCOMPARE(w.reports()->dayCountField()->text(), u"15"_s);
        // Typed digit by digit, "3651" passes through "365": nothing is kept on the way, and
        // the whole of it is no day count.
        retype(u"3651"_s);
        Window::click(w.reports()->entry(Entry::Overdue));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Gün sayısı çok büyük: en çok 3650 olabilir."_s);
        QCOMPARE(storedAfterARestart(), u"15"_s);

        // Using the link keeps a valid one.
        retype(u"30"_s);
        Window::click(w.reports()->entry(Entry::Overdue));
        QCOMPARE(w.lastReport(), u"iadedilmeyen"_s);
        QCOMPARE(storedAfterARestart(), u"30"_s);

        // So does leaving the field (Enter moves on to the next field).
        QTest::keyClick(retype(u"45"_s), Qt::Key_Return);
        QCOMPARE(storedAfterARestart(), u"45"_s);
    }

    void bookAndStudentListsPrintWhatTheirPanelsHold()
    {
        Window w;
        const auto titles = [&w] {
            const ReportRows& rows = w.app.dialogs().reports().last().rows;
            QStringList texts;
            for (const QVariantList& row : rows.rows)
                texts << row.at(rows.columnIndex(u"KTPADI"_s)).toString();
            return texts.join(u' ');
        };
        w.app.database().run(u"UPDATE KTAPLAR SET YAZAR = CASE KTPADI WHEN 'Kaşağı' THEN 'Ömer Seyfettin' "
                             u"WHEN 'Martı' THEN 'Richard Bach' WHEN 'Momo' THEN 'Michael Ende' "
                             u"ELSE 'Johanna Spyri' END"_s);
        Window::click(w.reports()->entry(Entry::Books));
        QCOMPARE(titles(), u"Kaşağı Martı Momo Heidi"_s);

        // The books panel searched by author: its list is in author order, and so is the report.
        w.app.clickTile(MainWindow::Tile::Books);
        auto* books = qobject_cast<BooksPanel*>(w.app.window().booksPanel());
        books->openSearch();
        books->findChild<QComboBox*>(u"searchFieldComboBox"_s)->setCurrentText(u"Yazarı"_s);
        KeyTyping::type(books->findChild<QLineEdit*>(u"searchValueEdit"_s), u"M"_s);
        w.app.clickTile(MainWindow::Tile::Reports);
        Window::click(w.reports()->entry(Entry::Books));
        QCOMPARE(w.lastReport(), u"ktplist"_s);
        QCOMPARE(titles(), u"Heidi Momo Kaşağı Martı"_s);

        // Updating narrows the books panel's list to the books of one number: the report too.
        w.app.clickTile(MainWindow::Tile::Books);
        books->openSearch();
        books->findChild<QComboBox*>(u"searchFieldComboBox"_s)->setCurrentText(u"Numara"_s);
        KeyTyping::type(books->findChild<QLineEdit*>(u"searchValueEdit"_s), u"2"_s);
        books->closeSearch();
        books->startUpdate();
        QCOMPARE(books->list().count(), 2);
        w.app.clickTile(MainWindow::Tile::Reports);
        Window::click(w.reports()->entry(Entry::Books));
        QCOMPARE(titles(), u"Martı Momo"_s);

        Window::click(w.reports()->entry(Entry::Students));
        QCOMPARE(w.lastReport(), u"ogrencilist"_s);
        const ReportRows& rows = w.app.dialogs().reports().last().rows;
        QCOMPARE(rows.rows.size(), 4);
        QVERIFY(rows.columnIndex(u"RESM"_s) < 0);
    }

    void closingRules()
    {
        Window w;
        MainWindow& window = w.app.window();
        QTest::mouseClick(w.reports()->closeButton(), Qt::LeftButton);
        QVERIFY(w.app.visiblePanels().empty());
        QCOMPARE(window.openPanelMarker(), u"0"_s);
        QVERIFY(window.preview(MainWindow::Tile::Reports)->isHidden());

        // The archive close leaves the marker and the preview, and does not bring reports back.
        w.app.clickTile(MainWindow::Tile::Reports);
        Window::click(w.reports()->entry(Entry::Archive));
        QVERIFY(w.archive()->isVisible());
        QVERIFY(w.reports()->isHidden());
        Window::pick(w.archive()->periodPicker(), u"2024-2025"_s);
        Window::clickRow(w.archive()->grid(), 0);
        QCOMPARE(w.archive()->nameCaption()->text(), u"Ali Kaya"_s);
        QTest::mouseClick(w.archive()->closeButton(), Qt::LeftButton);
        QVERIFY(w.app.visiblePanels().empty());
        QCOMPARE(window.openPanelMarker(), u"1"_s);
        QVERIFY(window.preview(MainWindow::Tile::Reports)->isVisible());
        QVERIFY(w.archive()->selectedStudent().isEmpty());
        QVERIFY(w.archive()->nameCaption()->text().isEmpty());
        QVERIFY(w.archive()->periodPicker()->currentText().isEmpty());
        QCOMPARE(w.archive()->gridRows().rowCount(), 0);
    }

    void archiveGridFollowsThePickers()
    {
        Window w;
        Window::click(w.reports()->entry(Entry::Archive));
        ArchivePanel* panel = w.archive();
        QCOMPARE(Window::items(panel->periodPicker()), (QStringList{u"2024-2025"_s, u"2023-2024"_s}));
        QCOMPARE(Window::items(panel->classPicker()), (QStringList{u"3"_s, u"4"_s, u"8"_s}));
        QCOMPARE(Window::items(panel->branchPicker()), (QStringList{u"A"_s, u"B"_s, u"D"_s}));

        Window::pick(panel->periodPicker(), u"2023-2024"_s);
        QCOMPARE(Window::column(panel->gridRows(), u"OGRNMR"_s), u"101 900"_s);
        QVERIFY(panel->grid()->isColumnHidden(3));
        Window::pick(panel->classPicker(), u"8"_s);
        QCOMPARE(Window::column(panel->gridRows(), u"OGRNMR"_s), u"900"_s);
        Window::clickRow(panel->grid(), 0);
        QCOMPARE(panel->selectedStudent(), u"900"_s);

        // A new period clears class and branch; the selected student stays.
        Window::pick(panel->periodPicker(), u"2024-2025"_s);
        QVERIFY(panel->classPicker()->currentText().isEmpty());
        QCOMPARE(Window::column(panel->gridRows(), u"OGRNMR"_s), u"101 102"_s);
        QCOMPARE(panel->selectedStudent(), u"900"_s);
        // A branch without a class is cleared again.
        Window::pick(panel->branchPicker(), u"B"_s);
        QVERIFY(panel->branchPicker()->currentText().isEmpty());
        QCOMPARE(Window::column(panel->gridRows(), u"OGRNMR"_s), u"101 102"_s);
        Window::click(panel->entry(ArchiveEntry::SelectedStudent));
        QCOMPARE(w.lastReport(), u"Arsivogr"_s);
        QVERIFY(w.app.dialogs().reports().last().rows.rows.isEmpty());

        Window::retype(panel->periodPicker(), {});
        QCOMPARE(panel->gridRows().rowCount(), 0);
        Window::click(panel->entry(ArchiveEntry::AllStudents));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Lütfen Dönemi Seçiniz"_s);
    }

    // The safety copy before the deletion takes seconds on a large library: the progress box is
    // shown as for every other mass change, and its İptal deletes nothing.
    void deletingAPeriodShowsTheSafetyCopysProgress()
    {
        Window w;
        Window::click(w.reports()->entry(Entry::Archive));
        ArchivePanel* panel = w.archive();
        const QStringList periods = Window::items(panel->periodPicker());
        QVERIFY(periods.contains(u"2023-2024"_s));
        Window::pick(panel->periodPicker(), u"2023-2024"_s);
        w.app.dialogs().cancelProgress(SafetyCopies::progressLabel(), [](qint64, qint64) { return true; });

        w.app.dialogs().answerQuestion(true);
        Window::click(panel->entry(ArchiveEntry::DeletePeriod));
        QCOMPARE(w.app.dialogs().progressLabels(), QStringList{SafetyCopies::progressLabel()});
        QVERIFY(w.app.dialogs().allAnswersUsed());
        QCOMPARE(w.app.dialogs().lastMessage(), u"Dönem silme iptal edildi"_s);
        QCOMPARE(w.app.database().scalar(u"SELECT count(*) FROM YEDEKYIL"_s).toInt(), 4);
        QCOMPARE(Window::items(panel->periodPicker()), periods);
        QVERIFY(QDir(SafetyCopies::folder(w.app.folder())).entryList(QDir::Files).isEmpty());
    }

    void deletingAPeriodAsksFirst()
    {
        Window w;
        Window::click(w.reports()->entry(Entry::Archive));
        ArchivePanel* panel = w.archive();
        Window::pick(panel->periodPicker(), u"2023-2024"_s);
        Window::clickRow(panel->grid(), 0);

        w.app.dialogs().answerQuestion(false);
        Window::click(panel->entry(ArchiveEntry::DeletePeriod));
        QCOMPARE(
            w.app.dialogs().questions().last(),
            u"Seçilen Dönem silinecek. Emin misiniz? Bu işlem geri alınamaz.\n\nSeçilen Dönem:  2023-2024"_s);
        QCOMPARE(w.app.dialogs().lastMessage(), u"Dönem silme iptal edildi"_s);
        QCOMPARE(w.app.database().scalar(u"SELECT count(*) FROM YEDEKYIL"_s).toInt(), 4);

        w.app.dialogs().answerQuestion(true);
        Window::click(panel->entry(ArchiveEntry::DeletePeriod));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Seçilen dönem silindi"_s);
        QCOMPARE(w.app.database().scalar(u"SELECT count(*) FROM YEDEKYIL"_s).toInt(), 2);
        QCOMPARE(Window::items(panel->periodPicker()), (QStringList{u"2024-2025"_s}));
        QCOMPARE(Window::items(panel->classPicker()), (QStringList{u"4"_s}));
        QVERIFY(panel->periodPicker()->currentText().isEmpty());
        QCOMPARE(panel->gridRows().rowCount(), 0);
        QCOMPARE(panel->selectedStudent(), u"101"_s);
        QCOMPARE(SafetyCopies::list(w.app.folder()).size(), 1);
        QCOMPARE(SafetyCopies::list(w.app.folder()).first().operation, u"Dönem Silme"_s);

        // A label typed by hand that names no period: nothing is asked and nothing deleted.
        Window::retype(panel->periodPicker(), u"2024%"_s);
        Window::click(panel->entry(ArchiveEntry::DeletePeriod));
        QCOMPARE(w.app.dialogs().lastMessage(),
                 u"Bu adla arşivlenmiş bir dönem yok; hiçbir kayıt silinmedi."_s);
        QCOMPARE(w.app.dialogs().questions().size(), 2);
        QCOMPARE(w.app.database().scalar(u"SELECT count(*) FROM YEDEKYIL"_s).toInt(), 2);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }
    void chartsShowTheFiguresAndAreSaved()
    {
        Window w;
        // Bars of a chart: "label=books" from the top or the left.
        const auto bars = [](QChartView* view) {
            auto* series = qobject_cast<QAbstractBarSeries*>(view->chart()->series().first());
            QBarCategoryAxis* axis = nullptr;
            for (QAbstractAxis* each : view->chart()->axes()) {
                if (auto* categories = qobject_cast<QBarCategoryAxis*>(each))
                    axis = categories;
            }
            QStringList texts;
            for (int i = 0; i < series->barSets().first()->count(); ++i)
                texts << axis->at(i) + u'=' + QString::number(series->barSets().first()->at(i));
            return texts.join(u' ');
        };
        Window::click(w.reports()->entry(Entry::Charts));
        ReadingChartsWindow* charts = w.reports()->chartsWindow();
        QVERIFY(charts && charts->isVisible());
        QCOMPARE(charts->chartCount(), 4);
        QCOMPARE(bars(charts->chart(0)), u"5 / B=2"_s);
        QCOMPARE(bars(charts->chart(2)), u"Martı=1 Kaşağı=1"_s); // the most read at the top

        QTemporaryDir dir;
        charts->showChart(2);
        w.app.dialogs().answerFile(dir.filePath(u"grafik.png"_s));
        QTest::mouseClick(charts->findChild<QPushButton*>(u"savePngButton"_s), Qt::LeftButton);
        const QImage picture(dir.filePath(u"grafik.png"_s));
        QCOMPARE(picture.size(), charts->chart(2)->size() * 2);
        w.app.dialogs().answerFile(dir.filePath(u"grafik.pdf"_s));
        QTest::mouseClick(charts->findChild<QPushButton*>(u"savePdfButton"_s), Qt::LeftButton);
        QFile pdf(dir.filePath(u"grafik.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");

        Window::click(w.reports()->entry(Entry::Archive));
        Window::click(w.archive()->entry(ArchiveEntry::Charts));
        QCOMPARE(w.app.dialogs().lastMessage(), u"Lütfen Dönemi Seçiniz"_s);
        Window::pick(w.archive()->periodPicker(), u"2023-2024"_s);
        Window::click(w.archive()->entry(ArchiveEntry::Charts));
        ReadingChartsWindow* archived = w.archive()->chartsWindow();
        QVERIFY(archived);
        QCOMPARE(archived->chartCount(), 3); // the archive keeps no dates: no months
        QCOMPARE(bars(archived->chart(0)), u"3 / A=1 8 / D=1"_s);
        QCOMPARE(bars(archived->chart(1)), u"Heidi=2"_s);
        QVERIFY(archived->windowTitle().contains(u"2023-2024"_s));
        for (const ScriptedDialogs::Shown& shown : w.app.dialogs().shown())
            QVERIFY(shown.kind != ScriptedDialogs::Kind::Critical);
    }

    // Neither picture of a chart is written onto a name that leads to the library.
    void chartsRefuseTargetsThatLeadOntoTheLibrary_data() { ForbiddenTargets::addRows(); }
    void chartsRefuseTargetsThatLeadOntoTheLibrary()
    {
        QFETCH(QString, target);
        MainWindowFixture app;
        ReadingChartsWindow charts(ReadingStatistics(app.database()), app.dialogs());
        ForbiddenTargets targets(app.folder());
        const QString path = targets.make(target);
        QVERIFY(!charts.savePng(path));
        QVERIFY2(app.dialogs().lastMessage().contains(QFileInfo(path).fileName()),
                 qPrintable(app.dialogs().lastMessage()));
        app.dialogs().clear();
        QVERIFY(!charts.savePdf(path));
        QVERIFY2(app.dialogs().lastMessage().contains(QFileInfo(path).fileName()),
                 qPrintable(app.dialogs().lastMessage()));
        QVERIFY2(targets.changes().isEmpty(), qPrintable(targets.changes()));
    }
};

QTEST_MAIN(ReportPanelsWindowTest)
#include "ReportPanelsWindowTest.moc"
