#include "AdminLock.h"
#include "Clock.h"
#include "KeyTyping.h"
#include "MainWindowFixture.h"
#include "OperationsPanel.h"
#include "RowModel.h"
#include "SafetyCopies.h"
#include "SettingsSubPanels.h"
#include "StocktakeWidget.h"
#include "TestLibrary.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;

namespace {
const QString password = u"gizli"_s;
const QDateTime countDay(QDate(2026, 12, 14), QTime(9, 0));

// A small shelf: two copies of one book, one copy lent of another, one book with a 12-digit
// number (its label carries 13 digits).
void fillShelf(Database& db)
{
    TestLibrary library(db);
    library.addBook(u"100"_s, u"Çalıkuşu"_s, 2, 2);
    library.addBook(u"101"_s, u"Kürk Mantolu Madonna"_s, 1, 0);
    library.addBook(u"123456789012"_s, u"Sefiller"_s, 1, 1);
    library.addStudent(7, u"Ayşe"_s, u"Yılmaz"_s);
    library.addOpenLoanOf(7, u"101"_s, u"Kürk Mantolu Madonna"_s);
}

// Fills the shelf, sets an administrator password and opens the stocktake sub-panel through the
// hub behind the lock.
StocktakeWidget* openStocktake(MainWindowFixture& app, bool fill = true)
{
    if (fill) {
        fillShelf(app.database());
        app.setAdministratorPassword(password);
    }
    app.dialogs().answerPassword(password);
    app.clickTile(Tile::Operations); // unlocks
    app.clickTile(Tile::Operations); // opens
    app.clickHubEntry(u"  Kitap Sayımı"_s);
    StocktakeSubPanel* sub = app.operationsPanel().stocktakeSubPanel();
    return sub->isVisible() ? sub->stocktake() : nullptr;
}

qint64 owned(Database& db, const QString& number)
{
    return db.scalar(u"SELECT ADET FROM KTAPLAR WHERE NUMARASI = ?"_s, {number}).toLongLong();
}

QString column(const RowModel& rows, int row, const QString& name)
{
    return rows.text(row, name);
}
} // namespace

class StocktakeWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void shelfScannedAsAScannerTypesIt();
    void startRefusalsPointAtTheirField_data();
    void startRefusalsPointAtTheirField();
    void writeOffAsksAndCopiesFirst_data();
    void writeOffAsksAndCopiesFirst();
};

// The librarian starts a count with Enter, scans a shelf, takes the last scan back with Ctrl+Z,
// never touching the mouse; the program is closed and started again and the count goes on.
void StocktakeWindowTest::shelfScannedAsAScannerTypesIt()
{
    Clock::Fixed fixed(countDay);
    MainWindowFixture app;
    StocktakeWidget* stocktake = openStocktake(app);
    QVERIFY(stocktake);
    QVERIFY(!stocktake->isScanning());
    QCOMPARE(stocktake->nameEdit()->text(), u"Sayım 14.12.2026"_s);
    QCOMPARE(QApplication::focusWidget(), stocktake->nameEdit());

    KeyTyping::typeAtFocus(u"\n"_s);
    QCOMPARE(app.dialogs().messages(),
             QStringList{u"\"Sayım 14.12.2026\" sayımı başladı: 3 kitaptan 3 nüsha bekleniyor."_s});
    QVERIFY(stocktake->isScanning());
    QCOMPARE(QApplication::focusWidget(), stocktake->scanEdit());
    // Added after the start: outside the count.
    TestLibrary(app.database()).addBook(u"102"_s, u"Yaban"_s, 1, 1);

    struct Scan
    {
        QString typed, title, answer;
        ScanKind kind;
        int counted;
    };
    const QList<Scan> shelf{
        {u"100"_s, u"Çalıkuşu"_s, u"1 / 2"_s, ScanKind::Counted, 1},
        {u"1234567890128"_s, u"Sefiller"_s, u"1 / 1"_s, ScanKind::Counted, 2},
        {u"100"_s, u"Çalıkuşu"_s, u"2 / 2"_s, ScanKind::Counted, 3},
        {u"999"_s, u"Okunan: 999"_s, u"Bu numara kütüphanede yok"_s, ScanKind::Unknown, 3},
        {u"101"_s, u"Kürk Mantolu Madonna"_s, u"Fazla: rafta beklenenden çok"_s, ScanKind::Surplus, 4},
        {u"102"_s, u"Yaban"_s, u"Sayım kapsamı dışında"_s, ScanKind::OutsideScope, 4},
    };
    for (int i = 0; i < shelf.size(); ++i) {
        const Scan& scan = shelf.at(i);
        KeyTyping::typeAtFocus(scan.typed + u"\n"_s);
        QCOMPARE(stocktake->answerTitleLabel()->text(), scan.title);
        QCOMPARE(stocktake->answerLabel()->text(), scan.answer);
        QVERIFY(
            stocktake->answerLabel()->styleSheet().contains(StocktakeWidget::answerColour(scan.kind).name()));
        QVERIFY(stocktake->scanEdit()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), stocktake->scanEdit());
        QCOMPARE(stocktake->scans()->rowCount(), i + 1);
        QCOMPARE(column(*stocktake->scans(), 0, u"OKUNAN"_s), scan.typed);
        QCOMPARE(column(*stocktake->scans(), 0, u"CEVAP"_s), scan.answer);
        QVERIFY2(
            stocktake->totalsLabel()->text().startsWith(u"Sayılan: %1   Beklenen: 3"_s.arg(scan.counted)),
            qPrintable(stocktake->totalsLabel()->text()));
    }
    QCOMPARE(app.dialogs().messages().size(), 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(app.dialogs().messages().size(), 2);
    QCOMPARE(app.dialogs().lastMessage(), u"Okuma geri alındı: 102"_s);
    QCOMPARE(QApplication::focusWidget(), stocktake->scanEdit());
    QVERIFY(!column(*stocktake->scans(), 0, u"GERIALINDI"_s).isEmpty());
    QVERIFY(column(*stocktake->scans(), 1, u"GERIALINDI"_s).isEmpty());
    const QString totals = stocktake->totalsLabel()->text();
    QTest::mouseClick(stocktake->resultsButton(), Qt::LeftButton);
    QCOMPARE(app.dialogs().reports().size(), 1);
    QCOMPARE(app.dialogs().reports().first().title, u"Kitap Sayımı Sonuçları"_s);
    QCOMPARE(QApplication::focusWidget(), stocktake->scanEdit());
    QVERIFY(app.dialogs().unexpected().isEmpty());

    // Closed and started again: the count resumes with every scan.
    QVERIFY(app.restart());
    stocktake = openStocktake(app, false);
    QVERIFY(stocktake);
    QVERIFY(stocktake->isScanning());
    QCOMPARE(QApplication::focusWidget(), stocktake->scanEdit());
    QVERIFY(stocktake->sessionLabel()->text().contains(u"Sayım 14.12.2026"_s));
    QCOMPARE(stocktake->scans()->rowCount(), shelf.size());
    for (int i = 0; i < shelf.size(); ++i)
        QCOMPARE(column(*stocktake->scans(), i, u"OKUNAN"_s), shelf.at(shelf.size() - 1 - i).typed);
    QVERIFY(!column(*stocktake->scans(), 0, u"GERIALINDI"_s).isEmpty());
    QCOMPARE(stocktake->totalsLabel()->text(), totals);
    KeyTyping::typeAtFocus(u"100\n"_s);
    QCOMPARE(stocktake->answerLabel()->text(), u"Fazla: rafta beklenenden çok"_s);
}

void StocktakeWindowTest::startRefusalsPointAtTheirField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("blank name") << u"  "_s << QString() << QString() << u"Sayıma bir ad verin."_s
                                << u"stocktakeNameEdit"_s;
    QTest::newRow("first not a number")
        << u"Raf A"_s << u"1a"_s << u"20"_s << u"Numara aralığının sınırları tam sayı olmalıdır."_s
        << u"stocktakeFirstNumberEdit"_s;
    QTest::newRow("last not a number")
        << u"Raf A"_s << u"1"_s << u"yirmi"_s << u"Numara aralığının sınırları tam sayı olmalıdır."_s
        << u"stocktakeLastNumberEdit"_s;
    QTest::newRow("first above last")
        << u"Raf A"_s << u"30"_s << u"20"_s << u"İlk numara son numaradan büyük olamaz."_s
        << u"stocktakeFirstNumberEdit"_s;
}

// A refused start shows why, leaves the start view as it was and puts the cursor where the fault is.
void StocktakeWindowTest::startRefusalsPointAtTheirField()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    MainWindowFixture app;
    StocktakeWidget* stocktake = openStocktake(app);
    QVERIFY(stocktake);
    stocktake->nameEdit()->setText(name);
    if (!first.isNull()) {
        stocktake->numberRangeRadio()->setChecked(true);
        stocktake->firstNumberEdit()->setText(first);
        stocktake->lastNumberEdit()->setText(last);
    }
    QTest::mouseClick(stocktake->startButton(), Qt::LeftButton);
    QCOMPARE(app.dialogs().messages(), QStringList{message});
    QVERIFY(!stocktake->isScanning());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(TestLibrary(app.database()).count(u"SAYIM"_s), 0);
}

void StocktakeWindowTest::writeOffAsksAndCopiesFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// "Eksikleri Düş" names the totals in its question; a Yes makes a safety copy, then lowers the
// counts and returns to the start view; a No writes nothing and copies nothing.
void StocktakeWindowTest::writeOffAsksAndCopiesFirst()
{
    QFETCH(bool, yes);
    Clock::Fixed fixed(countDay);
    MainWindowFixture app;
    StocktakeWidget* stocktake = openStocktake(app);
    QVERIFY(stocktake);
    KeyTyping::typeAtFocus(u"\n100\n"_s);
    app.dialogs().clear();

    app.dialogs().answerQuestion(yes);
    QTest::mouseClick(stocktake->writeOffButton(), Qt::LeftButton);
    QCOMPARE(
        app.dialogs().questions(),
        QStringList{u"\"Sayım 14.12.2026\" sayımında 2 kitaptan 2 nüsha eksik çıktı. Eksik nüshalar kitap "
                    u"ve raf sayılarından düşülsün mü?\n\nFazla nüshalar düşülmez. Önce bir güvenlik "
                    u"kopyası alınır."_s});
    const QList<SafetyCopies::Entry> copies = SafetyCopies::list(app.folder());
    if (yes) {
        QCOMPARE(app.dialogs().messages(), QStringList{u"2 kitaptan 2 eksik nüsha düşüldü."_s});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().operation, u"Sayım Düşümü"_s);
        QCOMPARE(owned(app.database(), u"100"_s), 1);
        QVERIFY(!stocktake->isScanning());
        QCOMPARE(stocktake->sessionList()->rowCount(), 1);
        QVERIFY(!stocktake->sessionList()->item(0, 3)->text().isEmpty());
        QTest::mouseClick(stocktake->sessionWrittenOffButton(), Qt::LeftButton);
        QCOMPARE(app.dialogs().reports().size(), 1);
        QCOMPARE(app.dialogs().reports().first().title, u"Sayımda Düşülen Kitaplar"_s);
        QCOMPARE(app.dialogs().reports().first().rows.rows.size(), 2);
    } else {
        QVERIFY(app.dialogs().messages().isEmpty());
        QVERIFY(copies.isEmpty());
        QCOMPARE(owned(app.database(), u"100"_s), 2);
        QVERIFY(stocktake->isScanning());
        QCOMPARE(stocktake->scans()->rowCount(), 1);
    }
    QVERIFY(app.dialogs().unexpected().isEmpty());
}

QTEST_MAIN(StocktakeWindowTest)
#include "StocktakeWindowTest.moc"
