#include "CirculationPanel.h"

#include "Clock.h"
#include "DbError.h"
#include "KeyTyping.h"
#include "LendingPanel.h"
#include "LoanListRows.h"
#include "PickList.h"
#include "ReturningPanel.h"
#include "ScriptedDialogs.h"
#include "StudentLoansList.h"
#include "TestLibrary.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The circulation panel on its own, on a small library, shown in an active window so that
// focus and shortcuts behave as in the program.
struct Circulation
{
    TestLibrary library;
    ScriptedDialogs dialogs;
    CirculationPanel panel{library.db(), dialogs};

    Circulation()
    {
        library.addStudent(12, u"Ali"_s, u"Yılmaz"_s, 9, u"A"_s);
        library.addStudent(15, u"Ayşe"_s, u"Demir"_s, 10, u"B"_s);
        library.addBook(u"100"_s, u"Kuyucaklı Yusuf"_s);
        library.addBook(u"100"_s, u"İnce Memed"_s);
        library.addBook(u"200"_s, u"Irmak Kıyısında"_s);
        panel.show();
        panel.activateWindow();
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the panel's window did not become active");
        panel.prepareOpening();
    }

    LendingPanel* lending() const { return panel.lending(); }
    ReturningPanel* returning() const { return panel.returning(); }

    void openLending() { QTest::mouseClick(button(&panel, u"chooseLendingButton"_s), Qt::LeftButton); }
    void openReturning() { QTest::mouseClick(button(&panel, u"chooseReturningButton"_s), Qt::LeftButton); }

    static QPushButton* button(QWidget* parent, const QString& name)
    {
        return parent->findChild<QPushButton*>(name);
    }

    static void doubleClickRow(PickList* list, int row)
    {
        int column = 0;
        while (list->isColumnHidden(column))
            ++column;
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QVERIFY(cell.isValid());
        // A double-click arrives as press, release, double-click, release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QStringList column(PickList* list, const QString& name)
    {
        const auto* model = static_cast<const RowModel*>(list->model());
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->text(row, name);
        return values;
    }
};

enum class SaveKey { F2, CtrlReturn, CtrlEnter };

void press(QWidget* target, SaveKey key)
{
    switch (key) {
    case SaveKey::F2:
        QTest::keyClick(target, Qt::Key_F2);
        break;
    case SaveKey::CtrlReturn:
        QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
        break;
    case SaveKey::CtrlEnter:
        QTest::keyClick(target, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        break;
    }
}

} // namespace

class CirculationPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void scannerLendsWithDigitsAndEnter()
    {
        Circulation c;
        const QDate before = QDate::currentDate();
        c.openLending();
        QVERIFY(c.lending()->isVisible());
        QCOMPARE(QApplication::focusWidget(), c.lending()->bookNumberEdit());
        // Today, on whichever side of midnight the opening fell.
        const QDate shown = c.lending()->dateEdit()->date();
        QVERIFY(shown == before || shown == QDate::currentDate());

        KeyTyping::typeAtFocus(u"200\n"_s);
        QCOMPARE(QApplication::focusWidget(), c.lending()->studentNumberEdit());
        QCOMPARE(c.lending()->bookTitleLabel()->text(), u"Irmak Kıyısında"_s);
        KeyTyping::typeAtFocus(u"12"_s);
        QCOMPARE(c.lending()->studentLineLabel()->text(), u"Ali Yılmaz  Sınıfı:9/A"_s);
        KeyTyping::typeAtFocus(u"\n"_s);

        QCOMPARE(
            c.dialogs.messages(),
            QStringList{u"Irmak Kıyısında adlı ve 200 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciye "
                        u"verildi."_s});
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(c.library.shelfCount(u"200"_s, u"Irmak Kıyısında"_s).toLongLong(), 2);
        // Ready for the next loan.
        QVERIFY(c.lending()->bookNumberEdit()->text().isEmpty());
        QVERIFY(c.lending()->studentNumberEdit()->text().isEmpty());
        QVERIFY(c.lending()->bookTitleLabel()->text().isEmpty());
        QVERIFY(c.lending()->studentLineLabel()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), c.lending()->bookNumberEdit());
    }

    // What the student holds shows as the scanner types the number; the focus stays in the field.
    void deskListsTheStudentsLoansAsTheNumberIsTyped()
    {
        const Clock::Fixed clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
        Circulation c;
        c.library.addOpenLoanOf(12, u"100"_s, u"İnce Memed"_s, u"2026-03-18 09:30:00"_s);
        c.library.addOpenLoanOf(12, u"300"_s, u"Çalıkuşu"_s, u"2026-03-01 10:00:00"_s);
        c.library.addOpenLoanOf(15, u"100"_s, u"Kuyucaklı Yusuf"_s, u"2026-03-19 10:00:00"_s);
        c.openLending();
        StudentLoansList* list = c.lending()->studentLoansList();
        const QStringList held12{u"300|Çalıkuşu|01.03.2026|Gecikti 4 gün!"_s,
                                 u"100|İnce Memed|18.03.2026|"_s};

        KeyTyping::typeAtFocus(u"200\n"_s);
        const struct
        {
            QString keys;
            QStringList rows;
        } steps[] = {{u"1"_s, {}}, {u"2"_s, held12}, {u"3"_s, {}}};
        for (const auto& step : steps) {
            KeyTyping::typeAtFocus(step.keys);
            QCOMPARE(loanListRows(list), step.rows);
            QCOMPARE(QApplication::focusWidget(), c.lending()->studentNumberEdit());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(loanListRows(list), held12);

        // Enter lends after the question about the books held; the desk is then empty again.
        c.dialogs.answerQuestion(true);
        KeyTyping::typeAtFocus(u"\n"_s);
        QCOMPARE(c.library.countWhere(u"SELECT count(*) FROM ODNCVERLNGEC WHERE OGRNMR = 12"_s), 3);
        QVERIFY(loanListRows(list).isEmpty());
        QCOMPARE(QApplication::focusWidget(), c.lending()->bookNumberEdit());
        KeyTyping::typeAtFocus(u"200\n15"_s);
        QCOMPARE(loanListRows(list), QStringList{u"100|Kuyucaklı Yusuf|19.03.2026|"_s});
    }

    void saveKeysWorkInBothSubPanels_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::addColumn<int>("key");
        for (const bool returning : {false, true}) {
            const char* panel = returning ? "returning" : "lending";
            QTest::addRow("%s F2", panel) << returning << int(SaveKey::F2);
            QTest::addRow("%s Ctrl+Return", panel) << returning << int(SaveKey::CtrlReturn);
            QTest::addRow("%s Ctrl+Enter", panel) << returning << int(SaveKey::CtrlEnter);
        }
    }

    void saveKeysWorkInBothSubPanels()
    {
        QFETCH(bool, returning);
        QFETCH(int, key);
        Circulation c;
        if (!returning) {
            c.openLending();
            KeyTyping::type(c.lending()->bookNumberEdit(), u"200"_s);
            KeyTyping::type(c.lending()->studentNumberEdit(), u"15"_s);
            c.lending()->dateEdit()->setFocus();
            press(c.lending()->dateEdit(), SaveKey(key));
            QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 1);
        } else {
            c.library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"200"_s, u"Irmak Kıyısında"_s,
                              u"2026-02-01 08:00:00"_s);
            c.openReturning();
            KeyTyping::type(c.returning()->bookNumberEdit(), u"200"_s);
            press(c.returning()->bookNumberEdit(), SaveKey(key));
            QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 0);
            QCOMPARE(c.library.count(u"ODNCVERLN"_s), 1);
        }
        QCOMPARE(c.dialogs.messages().size(), 1);
        QVERIFY(
            c.dialogs.lastMessage().endsWith(returning ? u"öğrenciden alındı."_s : u"öğrenciye verildi."_s));
    }

    void sharedNumberWaitsForAPick_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double-click") << false;
        QTest::newRow("Enter on the row") << true;
    }

    void sharedNumberWaitsForAPick()
    {
        QFETCH(bool, byEnter);
        Circulation c;
        c.openLending();
        LendingPanel* lending = c.lending();
        KeyTyping::type(lending->bookNumberEdit(), u"100"_s);
        QVERIFY(lending->isPickListShown());
        QVERIFY(!lending->studentNumberEdit()->isEnabled());
        QVERIFY(lending->bookTitleLabel()->text().isEmpty());
        QCOMPARE(Circulation::column(lending->pickList(), u"KTPADI"_s),
                 (QStringList{u"İnce Memed"_s, u"Kuyucaklı Yusuf"_s}));

        // No title picked yet: the save refuses and sends the librarian to the list.
        press(lending->bookNumberEdit(), SaveKey::F2);
        QCOMPARE(c.dialogs.lastMessage(), u"Lütfen listeden kitabı seçiniz"_s);
        QCOMPARE(QApplication::focusWidget(), lending->pickList());
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 0);

        // Ctrl+Delete in the list deletes nothing.
        QTest::keyClick(lending->pickList(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(c.library.count(u"KTAPLAR"_s), 3);

        if (byEnter) {
            QTest::keyClick(lending->pickList(), Qt::Key_Down);
            KeyTyping::typeAtFocus(u"\n"_s);
        } else {
            Circulation::doubleClickRow(lending->pickList(), 1);
        }
        QVERIFY(!lending->isPickListShown());
        QCOMPARE(lending->bookTitleLabel()->text(), u"Kuyucaklı Yusuf"_s);
        QVERIFY(lending->studentNumberEdit()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), lending->studentNumberEdit());

        KeyTyping::typeAtFocus(u"12\n"_s);
        QCOMPARE(
            c.dialogs.lastMessage(),
            u"Kuyucaklı Yusuf adlı ve 100 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciye verildi."_s);
        QCOMPARE(c.library.shelfCount(u"100"_s, u"Kuyucaklı Yusuf"_s).toLongLong(), 2);
        QCOMPARE(c.library.shelfCount(u"100"_s, u"İnce Memed"_s).toLongLong(), 3);
    }

    void numberAndTitleExcludeEachOther()
    {
        Circulation c;
        c.openLending();
        LendingPanel* lending = c.lending();
        KeyTyping::type(lending->bookNumberEdit(), u"200"_s);
        QCOMPARE(lending->bookTitleLabel()->text(), u"Irmak Kıyısında"_s);

        KeyTyping::type(lending->bookTitleEdit(), u"i"_s);
        QVERIFY(lending->bookNumberEdit()->text().isEmpty());
        QVERIFY(lending->bookTitleLabel()->text().isEmpty());
        KeyTyping::type(lending->bookTitleEdit(), u"NCE MEMED"_s); // the whole title, case-blind
        QCOMPARE(lending->bookTitleLabel()->text(), u"İnce Memed"_s);
        QVERIFY(!lending->isPickListShown());

        KeyTyping::type(lending->bookNumberEdit(), u"3"_s);
        QVERIFY(lending->bookTitleEdit()->text().isEmpty());
        QVERIFY(lending->bookTitleLabel()->text().isEmpty());
        KeyTyping::type(lending->studentNumberEdit(), u"12"_s);
        press(lending->studentNumberEdit(), SaveKey::F2);
        // A number was typed: it is named as unknown, and selected so that the next scan replaces it.
        QCOMPARE(c.dialogs.lastMessage(), u"Bu numarada kitap bulunamadı: 3"_s);
        QCOMPARE(QApplication::focusWidget(), lending->bookNumberEdit());
        QCOMPARE(lending->bookNumberEdit()->selectedText(), u"3"_s);
    }

    void studentLineFollowsTheNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("refusal"); // of a save with a book chosen
        const QString unknown = u"Olmayan öğrenci numarası girdiniz, lütfen düzeltiniz"_s;
        const QString notDigits = u"Öğrenci numarası yalnızca rakamlardan oluşmalıdır."_s;
        QTest::newRow("found") << u"15"_s << u"Ayşe Demir  Sınıfı:10/B"_s << QString();
        QTest::newRow("leading zero") << u"012"_s << u"Ali Yılmaz  Sınıfı:9/A"_s << QString();
        QTest::newRow("nobody") << u"13"_s << QString() << unknown;
        QTest::newRow("not a whole number") << u"1a"_s << QString() << notDigits;
        QTest::newRow("quote") << u"1'"_s << QString() << notDigits;
        QTest::newRow("past 64 bits") << u"99999999999999999999"_s << QString()
                                      << u"Öğrenci numarası çok büyük: en çok 999999999999999999 olabilir."_s;
    }

    void studentLineFollowsTheNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(QString, refusal);
        Circulation c;
        c.openLending();
        KeyTyping::type(c.lending()->studentNumberEdit(), typed);
        QCOMPARE(c.lending()->studentLineLabel()->text(), line);
        QVERIFY2(c.dialogs.shown().isEmpty(), "a keystroke shows no box");
        if (!refusal.isEmpty()) {
            KeyTyping::type(c.lending()->bookNumberEdit(), u"200"_s);
            press(c.lending()->bookNumberEdit(), SaveKey::F2);
            QCOMPARE(c.dialogs.lastMessage(), refusal);
            QVERIFY(c.lending()->studentNumberEdit()->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), c.lending()->studentNumberEdit());
            QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 0);
        }
    }

    void answeringNoKeepsOnlyABookChosenByTitle_data()
    {
        QTest::addColumn<bool>("byTitle");
        QTest::newRow("chosen by title") << true;
        QTest::newRow("chosen by number") << false;
    }

    void answeringNoKeepsOnlyABookChosenByTitle()
    {
        QFETCH(bool, byTitle);
        const Clock::Fixed today(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
        Circulation c;
        c.library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"İnce Memed"_s, u"2026-02-01 08:00:00"_s);
        c.openLending();
        LendingPanel* lending = c.lending();
        if (byTitle)
            KeyTyping::type(lending->bookTitleEdit(), u"Irmak Kıyısında"_s);
        else
            KeyTyping::type(lending->bookNumberEdit(), u"200"_s);
        KeyTyping::type(lending->studentNumberEdit(), u"12"_s);
        c.dialogs.answerQuestion(false);
        lending->studentNumberEdit()->setFocus();
        KeyTyping::typeAtFocus(u"\n"_s);

        QCOMPARE(c.dialogs.questions(),
                 QStringList{u"Öğrencide İnce Memed adlı kitap görünüyor (01.02.2026 tarihinde alındı).\n"
                             u"Yine de kitap verilsin mi?"_s});
        QVERIFY(c.dialogs.messages().isEmpty());
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 1);
        QVERIFY(lending->bookNumberEdit()->text().isEmpty());
        QVERIFY(lending->studentNumberEdit()->text().isEmpty());
        QVERIFY(lending->studentLineLabel()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), lending->bookNumberEdit());
        QCOMPARE(lending->bookTitleEdit()->text(), byTitle ? u"Irmak Kıyısında"_s : QString());
        QCOMPARE(lending->bookTitleLabel()->text(), byTitle ? u"Irmak Kıyısında"_s : QString());

        // Another student gets the book chosen by title without typing it again.
        KeyTyping::type(lending->studentNumberEdit(), u"15"_s);
        press(lending->studentNumberEdit(), SaveKey::F2);
        QCOMPARE(c.dialogs.lastMessage(),
                 byTitle ? u"Irmak Kıyısında adlı ve 200 numaralı kitap 15 numaralı Ayşe "
                           u"Demir adlı öğrenciye verildi."_s
                         : u"Lütfen kitap numarasını giriniz"_s);
    }

    void closingAndSwitchingEmptyTheFields()
    {
        Circulation c;
        c.openLending();
        LendingPanel* lending = c.lending();
        QVERIFY(lending->dateEdit()->calendarPopup());
        QCOMPARE(lending->dateEdit()->calendarWidget()->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(c.returning()->dateEdit()->calendarWidget()->firstDayOfWeek(), Qt::Monday);

        KeyTyping::type(lending->bookNumberEdit(), u"200"_s);
        KeyTyping::type(lending->studentNumberEdit(), u"12"_s);
        QTest::mouseClick(lending->closeButton(), Qt::LeftButton);
        QVERIFY(!lending->isVisible());
        QVERIFY(c.panel.chooser()->isVisible());
        QVERIFY(c.panel.isVisible());
        c.openLending();
        QVERIFY(lending->bookNumberEdit()->text().isEmpty());
        QVERIFY(lending->studentNumberEdit()->text().isEmpty());
        QVERIFY(lending->bookTitleLabel()->text().isEmpty());

        // Lending's "Kitap Geri Alma  " empties its fields and opens taking back.
        KeyTyping::type(lending->bookTitleEdit(), u"İnce Memed"_s);
        QTest::mouseClick(Circulation::button(lending, u"returningButton"_s), Qt::LeftButton);
        QVERIFY(!lending->isVisible());
        QVERIFY(c.returning()->isVisible());
        QVERIFY(lending->bookTitleEdit()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), c.returning()->bookNumberEdit());
        QCOMPARE(c.returning()->hintLabel()->text(), u"Öğrenci ya da kitap numarası giriniz."_s);

        // Leaving by a tile keeps lending's fields; taking back's way to lending keeps the title.
        c.panel.prepareOpening();
        c.openLending();
        KeyTyping::type(lending->bookTitleEdit(), u"İnce Memed"_s);
        c.panel.prepareOpening();
        QCOMPARE(lending->bookTitleEdit()->text(), u"İnce Memed"_s);
        c.openReturning();
        KeyTyping::type(c.returning()->bookNumberEdit(), u"100"_s);
        QTest::mouseClick(Circulation::button(c.returning(), u"lendingButton"_s), Qt::LeftButton);
        QVERIFY(lending->isVisible());
        QVERIFY(!c.returning()->isVisible());
        QCOMPARE(lending->bookTitleEdit()->text(), u"İnce Memed"_s);
        QCOMPARE(lending->bookTitleLabel()->text(), u"İnce Memed"_s);
        QCOMPARE(QApplication::focusWidget(), lending->bookNumberEdit());

        // Taking back's close empties its fields and its hint.
        c.openReturning();
        KeyTyping::type(c.returning()->studentNumberEdit(), u"12"_s);
        QTest::mouseClick(c.returning()->closeButton(), Qt::LeftButton);
        QVERIFY(c.panel.chooser()->isVisible());
        QVERIFY(c.returning()->studentNumberEdit()->text().isEmpty());
        QVERIFY(c.returning()->hintLabel()->text().isEmpty());

        // The chooser's own close hides the whole panel and says so.
        QSignalSpy closed(&c.panel, &ContentPanel::closed);
        QTest::mouseClick(c.panel.closeButton(), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!c.panel.isVisible());
    }

    void returnsByBookOrStudent_data()
    {
        QTest::addColumn<bool>("byStudent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed"); // titles in the pick-list; empty: a single loan
        QTest::addColumn<QStringList>("lent");   // the days lent the pick-list shows
        QTest::addColumn<QString>("refusal");    // the save before a pick
        QTest::addColumn<int>("pickRow");
        QTest::addColumn<QString>("studentLine"); // after the lookup or the pick
        QTest::addColumn<QString>("confirmation");

        QTest::newRow("book out once")
            << false << u"200"_s << QStringList{} << QStringList{} << QString() << -1
            << u"Ayşe Demir    10  B"_s
            << u"Irmak Kıyısında adlı ve 200 numaralı kitap 15 numaralı Ayşe Demir adlı "
               u"öğrenciden alındı."_s;
        QTest::newRow("book out with two students")
            << false << u"100"_s << QStringList{u"İnce Memed"_s, u"Kuyucaklı Yusuf"_s, u"İnce Memed"_s}
            << QStringList{u"01.02.2026"_s, u"02.02.2026"_s, u"04.02.2026"_s}
            << u"Lütfen kitabı geri veren öğrenciyi seçiniz"_s << 2 << u"Ayşe Demir"_s
            << u"İnce Memed adlı ve 100 numaralı kitap 15 numaralı Ayşe Demir adlı öğrenciden alındı."_s;
        QTest::newRow("student with three books")
            << true << u"12"_s << QStringList{u"İnce Memed"_s, u"Kuyucaklı Yusuf"_s, u"Çalıkuşu"_s}
            << QStringList{u"01.02.2026"_s, u"02.02.2026"_s, u"03.02.2026"_s}
            << u"Lütfen geri alınacak kitabı seçiniz"_s << 2 << u"Ali Yılmaz"_s
            << u"Çalıkuşu adlı ve 500 numaralı kitap 12 numaralı Ali Yılmaz adlı öğrenciden alındı."_s;
        QTest::newRow("student with one book")
            << true << u"15"_s << QStringList{u"İnce Memed"_s, u"Irmak Kıyısında"_s}
            << QStringList{u"04.02.2026"_s, u"05.02.2026"_s} << u"Lütfen geri alınacak kitabı seçiniz"_s << 0
            << u"Ayşe Demir"_s
            << u"İnce Memed adlı ve 100 numaralı kitap 15 numaralı Ayşe Demir "
               u"adlı öğrenciden alındı."_s;
    }

    void returnsByBookOrStudent()
    {
        QFETCH(bool, byStudent);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, lent);
        QFETCH(QString, refusal);
        QFETCH(int, pickRow);
        QFETCH(QString, studentLine);
        QFETCH(QString, confirmation);
        Circulation c;
        c.library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"İnce Memed"_s, u"2026-02-01 08:00:00"_s);
        c.library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"500"_s, u"Çalıkuşu"_s, u"2026-02-03 08:00:00"_s);
        c.library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"100"_s, u"Kuyucaklı Yusuf"_s,
                          u"2026-02-02 08:00:00"_s);
        c.library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"100"_s, u"İnce Memed"_s, u"2026-02-04 08:00:00"_s);
        c.library.addBook(u"500"_s, u"Çalıkuşu"_s);
        if (typed == u"200"_s || typed == u"15"_s)
            c.library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"200"_s, u"Irmak Kıyısında"_s,
                              u"2026-02-05 08:00:00"_s);
        c.library.db().run(u"UPDATE ODNCVERLNGEC SET OGRSNF = 10, OGRSB = 'B' WHERE OGRNMR = 15"_s);
        c.openReturning();
        ReturningPanel* returning = c.returning();
        QLineEdit* field = byStudent ? returning->studentNumberEdit() : returning->bookNumberEdit();
        field->setFocus();
        KeyTyping::typeAtFocus(typed);

        if (!listed.isEmpty()) {
            QVERIFY(returning->isPickListShown());
            QCOMPARE(Circulation::column(returning->pickList(), u"KTPAD"_s), listed);
            QCOMPARE(Circulation::column(returning->pickList(), u"ALISGUNU"_s), lent);
            press(field, SaveKey::F2);
            QCOMPARE(c.dialogs.lastMessage(), refusal);
            QCOMPARE(QApplication::focusWidget(), returning->pickList());
            QTest::keyClick(returning->pickList(), Qt::Key_Delete, Qt::ControlModifier);
            Circulation::doubleClickRow(returning->pickList(), pickRow);
            QVERIFY(!returning->isPickListShown());
        }
        QCOMPARE(returning->studentLineLabel()->text(), studentLine);
        const qint64 before = c.library.count(u"ODNCVERLNGEC"_s);
        // A return cannot be undone: Enter in the field only reaches the save button (a pick
        // lands there itself), and the next Enter, on the button, saves.
        if (listed.isEmpty())
            KeyTyping::typeAtFocus(u"\n"_s);
        QCOMPARE(QApplication::focusWidget(), Circulation::button(returning, u"saveButton"_s));
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), before);
        KeyTyping::typeAtFocus(u"\n"_s);
        QCOMPARE(c.dialogs.lastMessage(), confirmation);
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), before - 1);
        QCOMPARE(c.library.count(u"ODNCVERLN"_s), 1);
        QVERIFY(returning->bookNumberEdit()->text().isEmpty());
        QVERIFY(returning->studentNumberEdit()->text().isEmpty());
        QVERIFY(returning->bookTitleLabel()->text().isEmpty());
        QVERIFY(returning->hintLabel()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), returning->bookNumberEdit());
    }

    void returningRefusesWithoutAChosenLoan()
    {
        Circulation c;
        c.library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"200"_s, u"Irmak Kıyısında"_s,
                          u"2026-02-01 08:00:00"_s);
        c.openReturning();
        ReturningPanel* returning = c.returning();
        press(returning->bookNumberEdit(), SaveKey::F2);
        QCOMPARE(c.dialogs.lastMessage(),
                 u"Olmayan öğrenci ya da kitap numarasını girdiniz, lütfen düzeltiniz"_s);
        QCOMPARE(QApplication::focusWidget(), returning->studentNumberEdit());

        // Emptying a book number that had found its loan, at one stroke, leaves nothing chosen.
        KeyTyping::type(returning->bookNumberEdit(), u"200"_s);
        QCOMPARE(returning->bookTitleLabel()->text(), u"Irmak Kıyısında"_s);
        returning->bookNumberEdit()->selectAll();
        QTest::keyClick(returning->bookNumberEdit(), Qt::Key_Backspace);
        QVERIFY(returning->bookTitleLabel()->text().isEmpty());
        press(returning->bookNumberEdit(), SaveKey::F2);
        QCOMPARE(c.dialogs.lastMessage(), u"Lütfen geri alınacak kitabı seçiniz"_s);

        // Typing into the student number empties the book number; letters find nobody, quietly.
        KeyTyping::type(returning->bookNumberEdit(), u"12"_s);
        KeyTyping::type(returning->studentNumberEdit(), u"1"_s);
        QVERIFY(returning->bookNumberEdit()->text().isEmpty());
        QCOMPARE(returning->studentNumberEdit()->text(), u"1"_s);
        KeyTyping::type(returning->studentNumberEdit(), u"x"_s);
        QCOMPARE(c.dialogs.shown().size(), 2);
        press(returning->studentNumberEdit(), SaveKey::F2);
        QCOMPARE(c.dialogs.lastMessage(),
                 u"Olmayan öğrenci ya da kitap numarasını girdiniz, lütfen düzeltiniz"_s);
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(c.library.count(u"ODNCVERLN"_s), 0);
    }

    void titleWithAnEmojiIsFoundWhenTypedWhole()
    {
        Circulation c;
        c.library.addBook(u"600"_s, u"Yıldızlar 🌟 ve Biz"_s);
        c.openLending();
        KeyTyping::type(c.lending()->bookTitleEdit(), u"YILDIZLAR 🌟 VE BİZ"_s);
        QCOMPARE(c.lending()->bookTitleEdit()->text(), u"YILDIZLAR 🌟 VE BİZ"_s);
        QCOMPARE(c.lending()->bookTitleLabel()->text(), u"Yıldızlar 🌟 ve Biz"_s);
    }

    // Another program holding the library's write lock: the save says so in Turkish, writes
    // nothing, and the desk goes on working once the lock is gone.
    void busyLibraryIsToldInTurkish_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::newRow("lending") << false;
        QTest::newRow("taking back") << true;
    }

    void busyLibraryIsToldInTurkish()
    {
        QFETCH(bool, returning);
        Circulation c;
        c.library.addLoan(15, u"Ayşe"_s, u"Demir"_s, u"100"_s, u"İnce Memed"_s, u"2026-02-01 08:00:00"_s);
        c.library.db().exec(u"PRAGMA busy_timeout = 0"_s);
        if (returning) {
            c.openReturning();
            KeyTyping::type(c.returning()->bookNumberEdit(), u"100"_s);
        } else {
            c.openLending();
            KeyTyping::type(c.lending()->bookNumberEdit(), u"200"_s);
            KeyTyping::type(c.lending()->studentNumberEdit(), u"12"_s);
        }
        QWidget* field = returning ? c.returning()->bookNumberEdit() : c.lending()->studentNumberEdit();
        {
            Database other = Database::open(c.library.db().path(), QString());
            other.exec(u"BEGIN IMMEDIATE"_s);
            press(field, SaveKey::F2);
        }
        QCOMPARE(c.dialogs.shown().size(), 1);
        QCOMPARE(c.dialogs.shown().front().kind, ScriptedDialogs::Kind::Critical);
        QCOMPARE(c.dialogs.lastMessage(), DbError::busy().userMessage());
        QVERIFY(!c.dialogs.lastMessage().contains(u"locked"_s));
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), 1);
        QCOMPARE(c.library.count(u"ODNCVERLN"_s), 0);

        press(field, SaveKey::F2);
        QVERIFY(
            c.dialogs.lastMessage().endsWith(returning ? u"öğrenciden alındı."_s : u"öğrenciye verildi."_s));
        QCOMPARE(c.library.count(u"ODNCVERLNGEC"_s), returning ? 0 : 2);
    }

    void screenshotsWithFilledPickLists()
    {
        Circulation c;
        const QStringList titles{u"Sefiller"_s, u"Şeker Portakalı"_s, u"Küçük Prens"_s, u"Çalıkuşu"_s,
                                 u"Simyacı"_s,  u"Uçurtma Avcısı"_s,  u"Satranç"_s};
        for (const QString& title : titles)
            c.library.addBook(u"9789750719387"_s, title);
        int day = 1;
        for (const QString& title : titles)
            c.library.addLoan(12, u"Ali"_s, u"Yılmaz"_s, u"7"_s, title,
                              u"2026-02-%1 08:00:00"_s.arg(day++, 2, 10, QChar(u'0')));
        QDir().mkpath(QStringLiteral(OKUVAN_SCREENSHOT_DIR));
        const auto shoot = [&](const QString& name) {
            const QString path = QStringLiteral(OKUVAN_SCREENSHOT_DIR) + u'/' + name + u".png"_s;
            QVERIFY(c.panel.grab().save(path));
            qInfo("screenshot: %s", qPrintable(path));
        };

        shoot(u"circulation-chooser"_s);
        c.openLending();
        KeyTyping::type(c.lending()->bookNumberEdit(), u"9789750719387"_s);
        QVERIFY(c.lending()->isPickListShown());
        shoot(u"lending-pick-list"_s);
        Circulation::doubleClickRow(c.lending()->pickList(), 2);
        KeyTyping::type(c.lending()->studentNumberEdit(), u"12"_s);
        shoot(u"lending-chosen"_s);
        QCalendarWidget* calendar = c.lending()->dateEdit()->calendarWidget();
        calendar->resize(calendar->sizeHint());
        QVERIFY(calendar->grab().save(QStringLiteral(OKUVAN_SCREENSHOT_DIR) + u"/lending-calendar.png"_s));

        c.openReturning();
        KeyTyping::type(c.returning()->studentNumberEdit(), u"12"_s);
        QVERIFY(c.returning()->isPickListShown());
        shoot(u"returning-pick-list"_s);
        KeyTyping::type(c.returning()->bookNumberEdit(), u"7"_s);
        QVERIFY(c.returning()->isPickListShown());
        shoot(u"returning-pick-list-by-book"_s);
    }
};

QTEST_MAIN(CirculationPanelTest)
#include "CirculationPanelTest.moc"
