/*
 * Drives the main window's circulation panel from end to end, the way a user at the desk would.
 * Each test builds a fresh Window, which seeds its own database, then clicks the circulation tile,
 * opens lending or returning, and types scanner-style digits and Enters at whatever widget has the
 * focus. Results are checked in three places: which widget holds the focus after each Enter, the
 * messages and questions collected by the fixture's dialogs, and row counts read straight from the
 * database. Several tests fix the clock before building the window, so the dates in messages and
 * rows are known.
 */
#include "CirculationPanel.h"
#include "Clock.h"
#include "KeyTyping.h"
#include "LendingPanel.h"
#include "LoanListRows.h"
#include "MainWindowFixture.h"
#include "PickList.h"
#include "ReturningPanel.h"
#include "StudentLoansList.h"
#include "StudentsPanel.h"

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
    // Owns the database and the window; every helper below reaches both through it.
    MainWindowFixture app;

    Window()
    {
        Database& db = app.database();
        db.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (12, 'Ali', 'Yılmaz', 9, 'A'), "
               u"(15, 'Ayşe', 'Demir', 10, 'B')"_s);
        // Two titles share number 100, so scanning 100 is ambiguous and brings up the pick-list.
        // Number 200 is unique and has one copy, so lending it once leaves its RAFADET at 0.
        db.run(
            u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES ('100', 'Kuyucaklı Yusuf', 2, 2), "
            u"('100', 'İnce Memed', 2, 2), ('200', 'Irmak Kıyısında', 1, 1)"_s);
    }

    CirculationPanel* panel() const
    {
        // Gives null if the panel is not a CirculationPanel, which is why scannerLendsAndTakesBack
        // verifies it before any use.
        return qobject_cast<CirculationPanel*>(app.window().circulationPanel());
    }

    void click(const QString& buttonName, QWidget* within)
    {
        auto* button = within->findChild<QPushButton*>(buttonName);
        // QVERIFY2 returns from this helper only: the failure is recorded with the button's name
        // and nothing is clicked, but the calling test goes on.
        QVERIFY2(button, qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    int shelfCount(const QString& title)
    {
        // Reads RAFADET of the first row with that title. An absent title gives a null value,
        // which toInt turns into 0.
        return app.database().scalar(u"SELECT RAFADET FROM KTAPLAR WHERE KTPADI = ?"_s, {title}).toInt();
    }

    qint64 count(const QString& table)
    {
        // The table name is joined into the SQL text rather than bound, so pass only the fixed
        // table names used in these tests.
        return app.database().scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
    }

    void shoot(const QString& name)
    {
        // mkpath creates the directory on first use and also succeeds when it already exists; the
        // path comes from the build's OKUVAN_SCREENSHOT_DIR macro.
        QDir().mkpath(QStringLiteral(OKUVAN_SCREENSHOT_DIR));
        QVERIFY(app.window().grab().save(QStringLiteral(OKUVAN_SCREENSHOT_DIR) + u'/' + name + u".png"_s));
    }

    // An open loan of one of the two students, as the desk writes it.
    void addOpenLoan(qint64 student, const QString& number, const QString& title, const QString& lent)
    {
        // INSERT…SELECT copies the student's columns from OGRNCLR, so an unknown student number
        // inserts nothing. KTAPLAR is left untouched, so RAFADET keeps its seeded value.
        app.database().run(
            u"INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH) "
            u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE, ?, ?, ? FROM OGRNCLR WHERE NUMARA = ?"_s,
            {number, title, lent, student});
    }
};

// Counts the mouse presses anywhere in the program while alive.
class MouseWatch : public QObject
{
public:
    // Installed on the application object, so it sees the events of every object; Qt drops the
    // filter when this object is destroyed.
    MouseWatch() { qApp->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        // Returning false lets each event go on to its target, so watching changes no behaviour.
        return false;
    }
};

} // namespace

// Each private slot is one QTest case; a slot ending in _data supplies rows to the slot of the
// same name, which runs once per row.
class CirculationWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Lends 200 to student 12 and a picked 100 to student 15, then takes both back, checking after
    // each Enter where the focus lands.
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
        KeyTyping::typeAtFocus(u"200\n"_s);
        QCOMPARE(QApplication::focusWidget(), lending->studentNumberEdit());
        KeyTyping::typeAtFocus(u"12\n"_s);
        QCOMPARE(
            w.app.dialogs().messages(),
            QStringList{u"Irmak Kıyısında adlı ve 200 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciye "
                        u"verildi."_s});
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(QApplication::focusWidget(), lending->bookNumberEdit());

        // A shared number: Enter goes to the pick-list (titles in the Turkish alphabet), Enter
        // there picks, Enter in the student number saves.
        KeyTyping::typeAtFocus(u"100\n"_s);
        QCOMPARE(QApplication::focusWidget(), lending->pickList());
        // Column 1 holds the title. Key_Down moves from row 0 to row 1, so the Enter below picks
        // Kuyucaklı Yusuf.
        QCOMPARE(lending->pickList()->model()->index(0, 1).data().toString(), u"İnce Memed"_s);
        QTest::keyClick(lending->pickList(), Qt::Key_Down);
        KeyTyping::typeAtFocus(u"\n"_s);
        QCOMPARE(lending->bookTitleLabel()->text(), u"Kuyucaklı Yusuf"_s);
        QCOMPARE(QApplication::focusWidget(), lending->studentNumberEdit());
        KeyTyping::typeAtFocus(u"15\n"_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 2);
        // Its RAFADET went from the seeded 2 to 1 with this loan.
        QCOMPARE(w.shelfCount(u"Kuyucaklı Yusuf"_s), 1);

        // Over to taking back. The scanned number finds one loan: Enter lands on the save
        // button without saving (a return cannot be undone), and the next Enter saves.
        w.click(u"returningButton"_s, lending);
        ReturningPanel* returning = w.panel()->returning();
        QVERIFY(returning->isVisible());
        QCOMPARE(QApplication::focusWidget(), returning->bookNumberEdit());
        KeyTyping::typeAtFocus(u"200\n"_s);
        QCOMPARE(returning->bookTitleLabel()->text(), u"Irmak Kıyısında"_s);
        QCOMPARE(QApplication::focusWidget(), returning->findChild<QPushButton*>(u"saveButton"_s));
        // Both the loan count and the message count are unchanged, showing that the Enter only
        // moved the focus.
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 2);
        QCOMPARE(w.app.dialogs().messages().size(), 2);
        w.shoot(u"window-returning-after-a-scan"_s);
        KeyTyping::typeAtFocus(u"\n"_s);
        QCOMPARE(
            w.app.dialogs().lastMessage(),
            u"Irmak Kıyısında adlı ve 200 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciden alındı."_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
        // ODNCVERLNGEC drops from 2 to 1 while ODNCVERLN gains its first row.
        QCOMPARE(w.count(u"ODNCVERLN"_s), 1);
        QCOMPARE(QApplication::focusWidget(), returning->bookNumberEdit());

        // By student number: Enter moves on to the button; Ctrl+Enter saves as well.
        KeyTyping::typeAtFocus(u"\n15\n"_s);
        // The leading Enter in the empty book number moves on, so 15 lands in the student number
        // and finds that student's single loan.
        QCOMPARE(returning->bookTitleLabel()->text(), u"Kuyucaklı Yusuf"_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
        // Sent to the save button, which has the focus after the Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 0);
        // Back to the seeded 2 once both of its loans are closed.
        QCOMPARE(w.shelfCount(u"Kuyucaklı Yusuf"_s), 2);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    // The student's card, opened after the desk, shows what the desk wrote.
    void cardFollowsLendingAndReturning()
    {
        // Built before Window and destroyed after it, so the whole test sees 20 November 2026
        // 09:30. That is the date expected in the card's loan row.
        const Clock::Fixed today(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
        Window w;
        auto* students = qobject_cast<StudentsPanel*>(w.app.window().studentsPanel());
        // Uses qFail rather than QVERIFY because this lambda returns a value and QVERIFY expands
        // to a bare return. qFail records the failure and the rows are still returned.
        const auto cardOf12 = [&] {
            w.app.clickTile(MainWindow::Tile::Students);
            if (students->currentNumber() != 12) // the first of the list
                QTest::qFail("student 12 is not shown", __FILE__, __LINE__);
            // Loan rows come first and the label text last, so a student with no loans gives a
            // one-item list.
            return loanListRows(students->loansList()) << students->readingFiguresLabel()->text();
        };
        QCOMPARE(cardOf12(), QStringList{u"Bu dönem okuduğu kitap: 0     Önceki dönemlerde: 0"_s});

        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseLendingButton"_s, w.panel());
        KeyTyping::typeAtFocus(u"200\n12\n"_s);
        QCOMPARE(cardOf12(), (QStringList{u"200|Irmak Kıyısında|20.11.2026|"_s,
                                          u"Bu dönem okuduğu kitap: 0     Önceki dönemlerde: 0"_s}));

        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseReturningButton"_s, w.panel());
        KeyTyping::typeAtFocus(u"200\n\n"_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 0);
        // After the return the loan row is gone, and the first figure of the label goes from 0 to
        // 1.
        QCOMPARE(cardOf12(), QStringList{u"Bu dönem okuduğu kitap: 1     Önceki dönemlerde: 0"_s});
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    // An unknown number is named as such, and stays selected so that the next scan replaces it
    // instead of being appended to it.
    void wrongScanIsNamedAndReplaced_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::addColumn<QString>("message");
        // The same wrong number is tried on each desk; only the message differs.
        QTest::newRow("lending") << false << u"Bu numarada kitap bulunamadı: 99999"_s;
        QTest::newRow("returning") << true << u"Bu numarada ödünç verilmiş kitap bulunamadı: 99999"_s;
    }

    void wrongScanIsNamedAndReplaced()
    {
        QFETCH(bool, returning);
        QFETCH(QString, message);
        Window w;
        // Gives returning a loan of 200 to find. In lending, 200 keeps RAFADET 1, so lending it
        // again here adds a second open row.
        w.addOpenLoan(15, u"200"_s, u"Irmak Kıyısında"_s, u"2026-11-02 10:11:12"_s);
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(returning ? u"chooseReturningButton"_s : u"chooseLendingButton"_s, w.panel());
        // static_cast gives both arms of ?: the same pointer type.
        QWidget* desk = returning ? static_cast<QWidget*>(w.panel()->returning()) : w.panel()->lending();
        auto* bookNumber = desk->findChild<QLineEdit*>(u"bookNumberEdit"_s);
        QCOMPARE(QApplication::focusWidget(), bookNumber);

        KeyTyping::typeAtFocus(u"99999\n"_s);
        QCOMPARE(w.app.dialogs().messages(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), bookNumber);
        // The whole text is selected, so the next scan replaces it: the field reads "200", not
        // "99999200".
        QCOMPARE(bookNumber->selectedText(), u"99999"_s);
        KeyTyping::typeAtFocus(u"200\n"_s);
        QCOMPARE(bookNumber->text(), u"200"_s);
        // Returning needs only the Enter that saves once the save button has the focus; lending
        // still needs a student number.
        KeyTyping::typeAtFocus(returning ? u"\n"_s : u"12\n"_s);
        QCOMPARE(w.app.dialogs().messages().size(), 2);
        QVERIFY2(w.app.dialogs().lastMessage().startsWith(u"Irmak Kıyısında adlı ve 200 numaralı kitap"_s),
                 qPrintable(w.app.dialogs().lastMessage()));
        // Lending: the seeded loan plus the new one gives 2. Returning closes the only loan,
        // giving 0.
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), returning ? 0 : 2);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    // The last copy is out: the desk asks first, naming the book and who holds it.
    void lendingTheLastCopyAgainAsksFirst()
    {
        const Clock::Fixed today(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
        Window w;
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseLendingButton"_s, w.panel());
        KeyTyping::typeAtFocus(u"200\n12\n"_s);
        // One copy was seeded and it is now out: 1 becomes 0.
        QCOMPARE(w.shelfCount(u"Irmak Kıyısında"_s), 0);

        // The answer is set before the typing that raises the question. Declining saves nothing,
        // so the count stays at 1.
        w.app.dialogs().answerQuestion(false);
        KeyTyping::typeAtFocus(u"200\n15\n"_s);
        QCOMPARE(
            w.app.dialogs().questions(),
            QStringList{u"Irmak Kıyısında adlı ve 200 numaralı kitabın rafta kopyası görünmüyor (raftaki "
                        u"sayısı 0).\nKopyaları şu öğrencilerde:\n12 numaralı Ali Yılmaz (20.11.2026)\n"
                        u"Yine de kitap verilsin mi?"_s});
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(w.shelfCount(u"Irmak Kıyısında"_s), 0);

        w.app.dialogs().answerQuestion(true);
        KeyTyping::typeAtFocus(u"200\n15\n"_s);
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 2);
        // Lent anyway, the count goes from 0 to -1; the desk keeps no floor at zero.
        QCOMPARE(w.shelfCount(u"Irmak Kıyısında"_s), -1);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    // The second-book question names every book the student holds, with its day and lateness.
    void secondBookQuestionNamesEveryHeldBook()
    {
        const Clock::Fixed today(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
        Window w;
        w.addOpenLoan(12, u"100"_s, u"İnce Memed"_s, u"2026-10-01 10:00:00"_s);
        w.addOpenLoan(12, u"100"_s, u"Kuyucaklı Yusuf"_s, u"2026-11-19 10:00:00"_s);
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseLendingButton"_s, w.panel());
        // Declining keeps the count at the two loans added above.
        w.app.dialogs().answerQuestion(false);
        KeyTyping::typeAtFocus(u"200\n12\n"_s);
        // The stored day count of a new library is 15: lent on 1 October at 10:00, the book is
        // late since 16 October at 10:00, so 34 whole days by 20 November at 09:30.
        QCOMPARE(w.app.dialogs().questions(),
                 QStringList{u"Öğrencide 2 kitap görünüyor:\n"
                             u"- İnce Memed (01.10.2026 tarihinde alındı, 34 gün gecikmiş)\n"
                             u"- Kuyucaklı Yusuf (19.11.2026 tarihinde alındı)\n"
                             u"Yine de kitap verilsin mi?"_s});
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 2);
    }

    // A morning at the desk with a scanner: thirty loans, then thirty returns, each typed as the
    // scanner types it (digits, then Enter) and an Enter from the keyboard; no mouse at all.
    void scannerMorningNeedsNoMouse()
    {
        const Clock::Fixed today(QDateTime(QDate(2026, 11, 20), QTime(8, 15)));
        Window w;
        Database& db = w.app.database();
        // Student 500+i gets book 8000+i, so for i = 7 that is student 507 and book "8007".
        for (int i = 1; i <= 30; ++i) {
            db.run(u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (?, ?, 'Okur', 6, 'A')"_s,
                   {500 + i, u"Öğrenci %1"_s.arg(i)});
            db.run(u"INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, RAFADET) VALUES (?, ?, 1, 1)"_s,
                   {QString::number(8000 + i), u"Kitap %1"_s.arg(i)});
        }
        w.app.clickTile(MainWindow::Tile::Circulation);
        // Created only after the tile click, so it counts only the presses made during the
        // keyboard work below.
        MouseWatch mouse;
        // From the chooser by keyboard: its first button has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        LendingPanel* lending = w.panel()->lending();
        QVERIFY(lending->isVisible());

        for (int i = 1; i <= 30; ++i) {
            KeyTyping::typeAtFocus(QString::number(8000 + i) + u'\n' + QString::number(500 + i) + u'\n');
            // One message per saved loan, so after the i-th pair the count equals i.
            QCOMPARE(w.app.dialogs().messages().size(), i);
        }
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 30);
        // Each book number is its student's number plus 7500, for example 8007 = 507 + 7500, so
        // every student got the matching book.
        QCOMPARE(db.scalar(u"SELECT count(*) FROM ODNCVERLNGEC WHERE KTPNMR = CAST(OGRNMR + 7500 AS TEXT)"_s)
                     .toLongLong(),
                 30);

        // Over to taking back by keyboard: Tab to "Kitap Geri Alma", Space.
        QPushButton* toReturning = lending->findChild<QPushButton*>(u"returningButton"_s);
        // Capped at 10 Tabs, so a focus chain that never reaches the button stops here and the
        // QCOMPARE below fails instead of looping forever.
        for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != toReturning; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toReturning);
        QTest::keyClick(toReturning, Qt::Key_Space);
        ReturningPanel* returning = w.panel()->returning();
        QVERIFY(returning->isVisible());
        QCOMPARE(QApplication::focusWidget(), returning->bookNumberEdit());

        // The books come back in another order than they went out.
        for (int i = 30; i >= 1; --i) {
            // The first Enter after the number moves to the save button; the second Enter saves.
            KeyTyping::typeAtFocus(QString::number(8000 + i) + u"\n\n"_s);
            QCOMPARE(
                w.app.dialogs().lastMessage(),
                u"Kitap %1 adlı ve %2 numaralı kitap %3 numaralı Öğrenci %1 Okur adlı öğrenciden alındı."_s
                    .arg(i)
                    .arg(8000 + i)
                    .arg(500 + i));
        }
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 0);
        QCOMPARE(w.count(u"ODNCVERLN"_s), 30);
        // 31 = the 30 returned books back at 1 plus book 200, seeded at 1. The two 100 titles stay
        // at 2.
        QCOMPARE(db.scalar(u"SELECT count(*) FROM KTAPLAR WHERE RAFADET = 1"_s).toLongLong(), 31);
        // 30 lending messages plus 30 return messages.
        QCOMPARE(w.app.dialogs().messages().size(), 60);
        QCOMPARE(mouse.presses, 0);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    void saveKeysPassTheWindowsEnterHandling_data()
    {
        // Key and modifiers are kept as ints and cast back to Qt::Key and Qt::KeyboardModifiers
        // below.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        // KeypadModifier marks the Enter of the numeric keypad, as opposed to the main Return key.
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
        // Types into the two fields directly rather than at the focus, with no Enter, so nothing
        // is saved before the key under test.
        KeyTyping::type(lending->bookNumberEdit(), u"200"_s);
        KeyTyping::type(lending->studentNumberEdit(), u"15"_s);
        // With the focus away from both number fields, only the key under test can cause the save.
        lending->bookTitleEdit()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.count(u"ODNCVERLNGEC"_s), 1);
    }

    // Checks what each close does to the panel, the chooser, the window's open-panel marker, the
    // tile preview and the welcome picture.
    void closesFollowTheWindowRules()
    {
        Window w;
        w.app.clickTile(MainWindow::Tile::Circulation);
        w.click(u"chooseLendingButton"_s, w.panel());
        LendingPanel* lending = w.panel()->lending();
        // No Enter is typed, so "200" stays in the field unsaved.
        KeyTyping::typeAtFocus(u"200"_s);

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
        // The loans are added after the returning panel is open. Both are under number 100, so
        // typing 100 matches two loans and the pick-list shows; with no Enter sent, nothing is
        // taken back.
        w.addOpenLoan(12, u"100"_s, u"Kuyucaklı Yusuf"_s, u"2026-11-02 10:11:12"_s);
        w.addOpenLoan(15, u"100"_s, u"İnce Memed"_s, u"2026-11-03 09:00:00"_s);
        KeyTyping::typeAtFocus(u"100"_s);
        QVERIFY(w.panel()->returning()->isPickListShown());
        w.shoot(u"window-returning"_s);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The .moc include is required because
// a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(CirculationWindowTest)
#include "CirculationWindowTest.moc"
