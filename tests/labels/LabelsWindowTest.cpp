/*
 * Drives the real main window through MainWindowFixture to test the barcode sub-panel of the
 * operations panel. Each test opens the sub-panel through the hub, types or clicks in
 * LabelPrintingWidget, and checks the dialogs the fixture recorded (messages and report previews),
 * the Barkod table, the field contents and the focus. The fixture answers dialogs from answers
 * queued in advance, so a test must queue them before the click that opens the dialog. Other slots
 * check which sub-panels stay open when other hub entries run, and a restart that must propose the
 * next start number.
 */
#include "KeyTyping.h"
#include "LabelPrintingWidget.h"
#include "MainWindowFixture.h"
#include "OperationsHub.h"
#include "OperationsPanel.h"
#include "SettingsSubPanels.h"
#include "TestLibrary.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;

namespace {
// The leading blanks belong to the hub entry's text and must match exactly for clickHubEntry to
// find it.
const QString barcodeEntry = u"  Barkod Yazdırma"_s;

// Opens the operations panel and the barcode sub-panel through the hub, as the librarian does.
LabelPrintingWidget* openLabels(MainWindowFixture& app)
{
    app.clickTile(Tile::Operations);
    app.clickHubEntry(barcodeEntry);
    BarcodeSubPanel* sub = app.operationsPanel().barcodeSubPanel();
    // Returns null when the sub-panel did not open, so callers can fail with QVERIFY instead of
    // dereferencing.
    return sub->isVisible() ? sub->labels() : nullptr;
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList codesInTable(MainWindowFixture& app)
{
    QStringList codes;
    // Ordering by rowid lists the codes in the order they were inserted.
    Statement query = app.database().prepare(u"SELECT Barkod FROM Barkod ORDER BY rowid"_s);
    while (query.step())
        codes << query.text(0);
    return codes;
}

QStringList firstColumn(const ReportRows& rows)
{
    QStringList values;
    for (const QVariantList& row : rows.rows)
        values << row.at(0).toString();
    return values;
}
} // namespace

class LabelsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void bothButtonsAskForTheCountFirst();
    void refusedPrefixKeepsFieldsAndTable();
    void runIsShownAndTheFieldsEmptiedAfterThePreview();
    void nextNumberIsProposedAfterARestart();
    void bookLabelsPrintTheBooksPanelList();
    void otherOperationsLeaveTheSubPanelOpen_data();
    void otherOperationsLeaveTheSubPanelOpen();
};

void LabelsWindowTest::otherOperationsLeaveTheSubPanelOpen_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("close") << u"  Dönem Kapat / Arşivle"_s;
    QTest::newRow("loan-history backup") << u"  Ödünç Kitap Bilgisi Yedekle"_s;
    QTest::newRow("book import") << u"  Excelden Kitap Listesi Al"_s;
    QTest::newRow("student import") << u"  Excelden Öğrenci Listesi Al"_s;
}

// The close, the loan-history backup and the imports hide the title and password sub-panels;
// a barcode sub-panel in use stays open beside the narrowed hub.
void LabelsWindowTest::otherOperationsLeaveTheSubPanelOpen()
{
    QFETCH(QString, entry);
    MainWindowFixture app;
    LabelPrintingWidget* labels = openLabels(app);
    QVERIFY(labels);
    // The entry is clicked twice (with the barcode sub-panel and then with the title sub-panel
    // open), so one answer for each dialog the four entries can raise is queued per click.
    for (int time = 0; time < 2; ++time) {
        app.dialogs().answerDialog([](QDialog&) { return false; }); // the close's preview: cancelled
        app.dialogs().answerQuestion(false);                        // the backup's question: no
        app.dialogs().answerFile({});                               // the import's file: none
    }
    app.clickHubEntry(entry);
    QVERIFY(app.operationsPanel().barcodeSubPanel()->isVisible());
    QVERIFY(!app.operationsPanel().hub()->isFullWidth());

    // With the title sub-panel open instead, it is hidden and the hub widened.
    app.clickHubEntry(u"  Başlığı Değiştir"_s);
    QVERIFY(app.operationsPanel().titleSubPanel()->isVisible());
    app.clickHubEntry(entry);
    QVERIFY(app.operationsPanel().titleSubPanel()->isHidden());
    QVERIFY(app.operationsPanel().barcodeSubPanel()->isHidden());
    QVERIFY(app.operationsPanel().hub()->isFullWidth());
}

// With every field empty, both buttons stop at the count message before any other check, open no
// preview, and leave the focus on the count field.
void LabelsWindowTest::bothButtonsAskForTheCountFirst()
{
    MainWindowFixture app;
    LabelPrintingWidget* labels = openLabels(app);
    QVERIFY(labels);
    QVERIFY(!app.operationsPanel().hub()->isFullWidth());
    click(labels->randomPrintButton());
    click(labels->sequentialPrintButton());
    QCOMPARE(app.dialogs().messages(), (QStringList{u"Lütfen üretilecek kod sayısını giriniz"_s,
                                                    u"Lütfen üretilecek kod sayısını giriniz"_s}));
    QVERIFY(app.dialogs().reports().isEmpty());
    QVERIFY(labels->countEdit()->hasFocus());
}

void LabelsWindowTest::refusedPrefixKeepsFieldsAndTable()
{
    MainWindowFixture app;
    // A code already in the table must still be there, alone, after the refused run.
    TestLibrary(app.database()).db().run(u"INSERT INTO Barkod VALUES ('8690000000074')"_s);
    LabelPrintingWidget* labels = openLabels(app);
    QVERIFY(labels);
    KeyTyping::type(labels->prefixEdit(), u"86Ç"_s);
    KeyTyping::type(labels->countEdit(), u"3"_s);
    KeyTyping::type(labels->startNumberEdit(), u"7"_s);
    click(labels->sequentialPrintButton());
    QCOMPARE(app.dialogs().lastMessage(), u"Ülke kodu veya kurum kodu yalnızca rakamlardan oluşmalıdır."_s);
    QCOMPARE(labels->prefixEdit()->text(), u"86Ç"_s);
    QCOMPARE(labels->countEdit()->text(), u"3"_s);
    QCOMPARE(labels->startNumberEdit()->text(), u"7"_s);
    QVERIFY(labels->prefixEdit()->hasFocus());
    QCOMPARE(codesInTable(app), QStringList{u"8690000000074"_s});
    QVERIFY(app.dialogs().reports().isEmpty());
}

void LabelsWindowTest::runIsShownAndTheFieldsEmptiedAfterThePreview()
{
    MainWindowFixture app;
    LabelPrintingWidget* labels = openLabels(app);
    QVERIFY(labels);
    KeyTyping::type(labels->prefixEdit(), u"869"_s);
    KeyTyping::type(labels->countEdit(), u"3"_s);
    KeyTyping::type(labels->startNumberEdit(), u"98"_s);
    // Four used places must be passed on to the preview and then reset to 0 together with the
    // emptied fields.
    labels->usedLabelsSpin()->setValue(4);
    click(labels->sequentialPrintButton());
    QVERIFY(app.dialogs().messages().isEmpty());
    QCOMPARE(app.dialogs().reports().size(), 1);
    const auto& shown = app.dialogs().reports().last();
    // Sequential and random runs preview with different layout names, and the random run's two
    // codes replace the three in the table.
    QCOMPARE(shown.layout, u"Barkodsrlyaz"_s);
    const QStringList codes{u"8690000000982"_s, u"8690000000999"_s, u"8690000001002"_s};
    QCOMPARE(firstColumn(shown.rows), codes);
    QCOMPARE(codesInTable(app), codes);
    for (QLineEdit* edit : {labels->prefixEdit(), labels->countEdit(), labels->startNumberEdit()})
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(labels->usedLabelsSpin()->value(), 0);

    // A random run replaces the sheet's codes.
    KeyTyping::type(labels->prefixEdit(), u"869"_s);
    KeyTyping::type(labels->countEdit(), u"2"_s);
    click(labels->randomPrintButton());
    QCOMPARE(app.dialogs().reports().last().layout, u"Barkodyaz"_s);
    QCOMPARE(codesInTable(app).size(), 2);
    QVERIFY(labels->prefixEdit()->text().isEmpty());

    // "  Kapat" hides the sub-panel and gives the hub its width back.
    app.operationsPanel().barcodeSubPanel()->closeButton()->click();
    QVERIFY(app.operationsPanel().barcodeSubPanel()->isHidden());
    QVERIFY(app.operationsPanel().hub()->isFullWidth());
}

void LabelsWindowTest::nextNumberIsProposedAfterARestart()
{
    MainWindowFixture app;
    LabelPrintingWidget* labels = openLabels(app);
    QVERIFY(labels);
    labels->prefixEdit()->setText(u"869"_s);
    labels->countEdit()->setText(u"3"_s);
    labels->startNumberEdit()->setText(u"98"_s);
    click(labels->sequentialPrintButton());
    QVERIFY(labels->startNumberEdit()->text().isEmpty());

    // After the restart the start field is filled with 101, the next number after 98, 99 and 100,
    // while the prefix stays empty.
    QVERIFY(app.restart());
    labels = openLabels(app);
    QVERIFY(labels);
    QCOMPARE(labels->startNumberEdit()->text(), u"101"_s);
    QVERIFY(labels->prefixEdit()->text().isEmpty());
}

void LabelsWindowTest::bookLabelsPrintTheBooksPanelList()
{
    MainWindowFixture app;
    TestLibrary library(app.database());
    library.addBook(u"DEM-7"_s, u"Şeker Portakalı"_s, 1, 1);
    library.addBook(u"400638133393"_s, u"Küçük Prens"_s, 2, 1);
    // Opening the books panel first loads the list that the current-list choice counts and prints.
    app.clickTile(Tile::Books); // the books panel reads its list
    LabelPrintingWidget* labels = openLabels(app);
    QVERIFY(labels);
    labels->tabs()->setCurrentIndex(1);
    // The radio's text gives the list's book count, 2. The printed rows are one per copy, so the
    // two-copy book appears twice.
    QCOMPARE(labels->currentListRadio()->text(), u"Kitaplar panelindeki liste (2 kitap)"_s);
    click(labels->bookPrintButton());
    QCOMPARE(app.dialogs().reports().size(), 1);
    QCOMPARE(app.dialogs().reports().last().layout, u"Kitapetiket"_s);
    // One label per copy owned, numbers before other book numbers.
    QCOMPARE(firstColumn(app.dialogs().reports().last().rows),
             (QStringList{u"400638133393"_s, u"400638133393"_s, u"DEM-7"_s}));

    // A range typed instead, refused with its message.
    KeyTyping::type(labels->firstBookNumberEdit(), u"9"_s);
    KeyTyping::type(labels->lastBookNumberEdit(), u"x"_s);
    // Typing into the range fields is expected to select the range choice, so the next print reads
    // the range and refuses the last number.
    QVERIFY(labels->numberRangeRadio()->isChecked());
    click(labels->bookPrintButton());
    QCOMPARE(app.dialogs().lastMessage(), u"Son kitap numarası yalnızca rakamlardan oluşmalıdır."_s);
    QCOMPARE(app.dialogs().reports().size(), 1);
}

QTEST_MAIN(LabelsWindowTest)
#include "LabelsWindowTest.moc"
