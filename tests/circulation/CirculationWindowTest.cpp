#include "CirculationPanel.h"
#include "KeyTyping.h"
#include "LendingPanel.h"
#include "MainWindowFixture.h"
#include "PickList.h"
#include "ReturningPanel.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The real window on a small library of its own: two students, three books, nothing lent.
struct Window
{
    MainWindowFixture app;

    Window()
    {
        Database& db = app.database();
        db.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (12, 'Ali', 'Yılmaz', 9, 'A'), "
               u"(15, 'Ayşe', 'Demir', 10, 'B')"_s);
        db.run(
            u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES ('100', 'Kuyucaklı Yusuf', 2, 2), "
            u"('100', 'İnce Memed', 2, 2), ('200', 'Irmak Kıyısında', 1, 1)"_s);
    }

    CirculationPanel* panel() const
    {
        return qobject_cast<CirculationPanel*>(app.window().circulationPanel());
    }

    void click(const QString& buttonName, QWidget* within)
    {
        auto* button = within->findChild<QPushButton*>(buttonName);
        QVERIFY2(button, qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Keys go wherever the focus is, one after the other, as from a barcode scanner.
    static void scan(const QString& keys)
    {
        for (const QChar key : keys) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            KeyTyping::type(focused, QString(key));
        }
    }

    qint64 count(const QString& table)
    {
        return app.database().scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
    }
};

} // namespace

class CirculationWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void scannerLendsAndTakesBack()
    {
        Window w;
        QVERIFY(w.panel());
        w.app.clickTile(MainWindow::Tile::Circulation);
        QVERIFY(w.panel()->isVisible());
        QVERIFY(w.panel()->chooser()->isVisible());
        QCOMPARE(w.app.window().openPanelMarker(), u"1"_s);

        w.click(u"chooseLendingButton"_s, w.panel());
        LendingPanel* lending = w.panel()->lending();
        QCOMPARE(QApplication::focusWidget(), lending->bookNumberEdit());
        Window::scan(u"200\n"_s);
        QCOMPARE(QApplication::focusWidget(), lending->studentNumberEdit());
        Window::scan(u"12\n"_s);
        QCOMPARE(
            w.app.dialogs().messages(),
            QStringList{u"Irmak Kıyısında adlı ve 200 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciye "
                        u"verildi."_s});
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(QApplication::focusWidget(), lending->bookNumberEdit());

        // A shared number: Enter goes to the pick-list, Enter there picks, Enter in the student
        // number saves.
        Window::scan(u"100\n"_s);
        QCOMPARE(QApplication::focusWidget(), lending->pickList());
        QTest::keyClick(lending->pickList(), Qt::Key_Down);
        Window::scan(u"\n"_s);
        QCOMPARE(lending->bookTitleLabel()->text(), u"İnce Memed"_s);
        QCOMPARE(QApplication::focusWidget(), lending->studentNumberEdit());
        Window::scan(u"15\n"_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 2);
        QCOMPARE(
            w.app.database().scalar(u"SELECT RAFADET FROM KTAPLAR WHERE KTPADI = 'İnce Memed'"_s).toInt(), 1);

        // Over to taking back: the book number and Enter bring the book back.
        w.click(u"returningButton"_s, lending);
        ReturningPanel* returning = w.panel()->returning();
        QVERIFY(returning->isVisible());
        QCOMPARE(QApplication::focusWidget(), returning->bookNumberEdit());
        Window::scan(u"200\n"_s);
        QCOMPARE(
            w.app.dialogs().lastMessage(),
            u"Irmak Kıyısında adlı ve 200 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciden alındı."_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(w.count(u"ODNCVERLN"_s), 1);
        QCOMPARE(QApplication::focusWidget(), returning->bookNumberEdit());

        // An empty field and Enter only move on, as everywhere in the window.
        Window::scan(u"\n"_s);
        QCOMPARE(QApplication::focusWidget(), returning->studentNumberEdit());
        Window::scan(u"15\n"_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(
            w.app.database().scalar(u"SELECT RAFADET FROM KTAPLAR WHERE KTPADI = 'İnce Memed'"_s).toInt(), 2);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    void saveKeysPassTheWindowsEnterHandling_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
    }

    void saveKeysPassTheWindowsEnterHandling()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Window w;
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseLendingButton"_s, w.panel());
        LendingPanel* lending = w.panel()->lending();
        KeyTyping::type(lending->bookNumberEdit(), u"200"_s);
        KeyTyping::type(lending->studentNumberEdit(), u"15"_s);
        lending->bookTitleEdit()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
    }

    void closesFollowTheWindowRules()
    {
        Window w;
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseLendingButton"_s, w.panel());
        LendingPanel* lending = w.panel()->lending();
        Window::scan(u"200"_s);

        // Another tile only hides the panel; the circulation tile brings back the chooser, and
        // lending still holds what was typed.
        w.app.clickTile(MainWindow::Tile::Books);
        QVERIFY(!w.panel()->isVisible());
        w.app.clickTile(MainWindow::Tile::Circulation);
        QVERIFY(w.panel()->chooser()->isVisible());
        QVERIFY(!lending->isVisible());
        QCOMPARE(lending->bookNumberEdit()->text(), u"200"_s);

        // A sub-panel's close goes back to the chooser and leaves the marker alone.
        w.click(u"chooseLendingButton"_s, w.panel());
        QTest::mouseClick(lending->closeButton(), Qt::LeftButton);
        QVERIFY(w.panel()->isVisible());
        QVERIFY(w.panel()->chooser()->isVisible());
        QCOMPARE(w.app.window().openPanelMarker(), u"1"_s);
        QVERIFY(w.app.window().preview(MainWindow::Tile::Circulation)->isVisible());

        // The chooser's close hides the panel and empties the marker.
        QTest::mouseClick(w.panel()->closeButton(), Qt::LeftButton);
        QVERIFY(!w.panel()->isVisible());
        QCOMPARE(w.app.window().openPanelMarker(), QString());
        QVERIFY(!w.app.window().preview(MainWindow::Tile::Circulation)->isVisible());
        QVERIFY(w.app.window().welcomePicture()->isVisible());
    }

    void screenshotOfTheWindowWithAPickList()
    {
        Window w;
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseReturningButton"_s, w.panel());
        w.app.database().run(
            u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
            u"VALUES (12, 'Ali', 'Yılmaz', 9, 'A', '100', 'Kuyucaklı Yusuf', '2026-11-02 10:11:12'), "
            u"(15, 'Ayşe', 'Demir', 10, 'B', '100', 'İnce Memed', '2026-11-03 09:00:00')"_s);
        Window::scan(u"100"_s);
        QVERIFY(w.panel()->returning()->isPickListShown());
        QDir().mkpath(QStringLiteral(OKUVAN_SCREENSHOT_DIR));
        QVERIFY(
            w.app.window().grab().save(QStringLiteral(OKUVAN_SCREENSHOT_DIR) + u"/window-returning.png"_s));
    }
};

QTEST_MAIN(CirculationWindowTest)
#include "CirculationWindowTest.moc"
