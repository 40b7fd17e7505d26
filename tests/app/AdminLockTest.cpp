/*
 * Qt Test cases for the administrator lock, driven through MainWindowFixture with scripted dialog
 * answers. They cover the lock's state after a restart with a password and AdminGate's prompt,
 * pass and message table for each action. They also cover locking and unlocking by the admin
 * switch, the operations tile unlocking before it opens, and the switch's focus frame and caption
 * layout. Each case builds its own fixture and queues any password answer before the click that
 * prompts. enter() brings the fixture to one of three states, and promptsShown counts only the
 * administrator prompt.
 */
#include "AdminLock.h"

#include "ContentPanel.h"
#include "Launcher.h"
#include "MainWindowFixture.h"
#include "OperationsHub.h"
#include "OperationsPanel.h"
#include "PictureSwitch.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using Action = AdminGate::Action;
using Tile = MainWindow::Tile;

// These declarations let QTest data columns hold AdminGate::Action and std::optional<QString>.
Q_DECLARE_METATYPE(AdminGate::Action)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The trailing blank lets the cases show that a trimmed answer fails, as does one in another case:
// the comparison is exact.
const QString password = u"Kütüphane 7 "_s; // the trailing blank is part of it

enum class State { NoPassword, Unlocked, Locked };

// NoPassword keeps the fresh fixture. For Unlocked, the queued right answer and a switch click
// open the lock. clear() then drops the recorded dialogs, so each case counts only its own prompts
// and messages.
void enter(MainWindowFixture& app, State state)
{
    if (state == State::NoPassword)
        return;
    app.setAdministratorPassword(password);
    if (state == State::Unlocked) {
        app.dialogs().answerPassword(password);
        QTest::mouseClick(app.window().adminSwitch(), Qt::LeftButton);
    }
    app.dialogs().clear();
}

// Password dialogs with any other caption or text are not counted.
int promptsShown(const ScriptedDialogs& dialogs)
{
    int count = 0;
    for (const auto& shown : dialogs.shown()) {
        // Only the prompt with its own caption and text counts.
        if (shown.kind == ScriptedDialogs::Kind::Password &&
            shown.caption == u"Okuvan Yönetici Şifre Girişi"_s &&
            shown.text == u"Lütfen Yönetici Şifresini Giriniz"_s)
            ++count;
    }
    return count;
}
} // namespace

// Declared after the anonymous namespace, so State can be a data column of
// gateFollowsTheStateTable.
Q_DECLARE_METATYPE(State)

class AdminLockTest : public QObject
{
    Q_OBJECT
private slots:
    void startsByThePassword();
    void gateFollowsTheStateTable_data();
    void gateFollowsTheStateTable();
    void switchOffLocksAndRunsHooksInOrder();
    void switchCannotLockWithoutPassword();
    void switchOnAsksForThePassword_data();
    void switchOnAsksForThePassword();
    void operationsTileUnlocksFirstAndOpensOnTheNextClick();
    void operationsTileWithWrongPasswordChangesNothing();
    void lockingClosesTheOperationsPanel();
    void switchShowsItsFocusFrameOnlyForTheKeyboard();
};

void AdminLockTest::startsByThePassword()
{
    MainWindowFixture app;
    // A fresh fixture has no password: it starts unlocked with the switch on.
    QVERIFY(app.lock().isUnlocked());
    QVERIFY(app.window().adminSwitch()->isChecked());
    app.setAdministratorPassword(password);
    // After a restart with a stored password, the program starts locked without showing any
    // dialog.
    QVERIFY(app.restart());
    QVERIFY(!app.lock().isUnlocked());
    QVERIFY(!app.window().adminSwitch()->isChecked());
    QVERIFY(app.dialogs().shown().isEmpty());
}

void AdminLockTest::gateFollowsTheStateTable_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Action>("action");
    QTest::addColumn<std::optional<QString>>("answer"); // nullopt: no prompt expected
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("message");

    const QString wrong = u"Yönetici şifresini yanlış girdiniz"_s;
    const std::optional<QString> none;
    // Without a password or when unlocked, no answer is queued and none is asked for. When locked,
    // a wrong answer gives the message at DeleteStudent, UpdateStudent, UpdateBook and AddStudent.
    // The same wrong answer is silent at AddBook and DeleteBook, as is an empty answer.
    QTest::newRow("no password: no prompt")
        << State::NoPassword << Action::DeleteStudent << none << true << QString();
    QTest::newRow("unlocked: no prompt")
        << State::Unlocked << Action::UpdateBook << none << true << QString();
    QTest::newRow("locked, right") << State::Locked << Action::DeleteStudent << std::optional(password)
                                   << true << QString();
    QTest::newRow("locked, empty answer or cancel")
        << State::Locked << Action::AddStudent << std::optional(QString()) << false << QString();
    QTest::newRow("locked, without the trailing blank")
        << State::Locked << Action::UpdateStudent << std::optional(password.trimmed()) << false << wrong;
    QTest::newRow("locked, other case")
        << State::Locked << Action::AddStudent << std::optional(password.toUpper()) << false << wrong;
    QTest::newRow("locked, wrong at delete student")
        << State::Locked << Action::DeleteStudent << std::optional(u"x"_s) << false << wrong;
    QTest::newRow("locked, wrong at update book")
        << State::Locked << Action::UpdateBook << std::optional(u"x"_s) << false << wrong;
    QTest::newRow("locked, wrong at add book is silent")
        << State::Locked << Action::AddBook << std::optional(u"x"_s) << false << QString();
    QTest::newRow("locked, wrong at delete book is silent")
        << State::Locked << Action::DeleteBook << std::optional(u"x"_s) << false << QString();
}

void AdminLockTest::gateFollowsTheStateTable()
{
    QFETCH(State, state);
    QFETCH(Action, action);
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, passes);
    QFETCH(QString, message);

    MainWindowFixture app;
    enter(app, state);
    int hooks = 0;
    app.lock().addLockHook([&] { ++hooks; });
    // An answer is queued only for rows that expect a prompt.
    if (answer)
        app.dialogs().answerPassword(*answer);

    QCOMPARE(app.lock().pass(action), passes);
    QCOMPARE(promptsShown(app.dialogs()), answer ? 1 : 0);
    QCOMPARE(app.dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // Passing the gate opens the whole lock and turns the switch on, not only the one action.
    QCOMPARE(app.lock().isUnlocked(), passes);
    QCOMPARE(app.window().adminSwitch()->isChecked(), passes);
    QCOMPARE(hooks, 0); // a wrong answer leaves the switch off: nothing more runs
}

void AdminLockTest::switchOffLocksAndRunsHooksInOrder()
{
    MainWindowFixture app;
    enter(app, State::Unlocked);
    QStringList ran;
    app.lock().addLockHook([&] { ran << u"students"_s; });
    app.lock().addLockHook([&] { ran << u"books"_s; });
    QTest::mouseClick(app.window().adminSwitch(), Qt::LeftButton);
    QVERIFY(!app.lock().isUnlocked());
    QVERIFY(!app.window().adminSwitch()->isChecked());
    // Locking runs the hooks in the order they were added, without any dialog.
    QCOMPARE(ran, (QStringList{u"students"_s, u"books"_s}));
    QVERIFY(app.dialogs().shown().isEmpty());
}

void AdminLockTest::switchCannotLockWithoutPassword()
{
    MainWindowFixture app;
    int hooks = 0;
    app.lock().addLockHook([&] { ++hooks; });
    QTest::mouseClick(app.window().adminSwitch(), Qt::LeftButton);
    // With no password, turning the switch off is refused with this message: the switch stays on,
    // no hook runs and no prompt appears.
    QCOMPARE(app.dialogs().messages(), QStringList{u"Yönetici şifresi kaldırıldığı için kilitlenemez"_s});
    QVERIFY(app.window().adminSwitch()->isChecked());
    QVERIFY(app.lock().isUnlocked());
    QCOMPARE(hooks, 0);
    QCOMPARE(promptsShown(app.dialogs()), 0);
}

void AdminLockTest::switchOnAsksForThePassword_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("unlocks");
    QTest::newRow("right") << std::optional(password) << true;
    QTest::newRow("wrong") << std::optional(u"yanlış"_s) << false;
    QTest::newRow("empty") << std::optional(QString()) << false;
    // An empty optional scripts a cancelled prompt, while an empty string scripts an empty answer.
    QTest::newRow("cancelled") << std::optional<QString>() << false;
}

void AdminLockTest::switchOnAsksForThePassword()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, unlocks);
    MainWindowFixture app;
    enter(app, State::Locked);
    int hooks = 0;
    app.lock().addLockHook([&] { ++hooks; });
    app.dialogs().answerPassword(answer);
    QTest::mouseClick(app.window().adminSwitch(), Qt::LeftButton);
    QCOMPARE(promptsShown(app.dialogs()), 1);
    QCOMPARE(app.lock().isUnlocked(), unlocks);
    QCOMPARE(app.window().adminSwitch()->isChecked(), unlocks);
    // Unlike the gate, the switch shows no message after a wrong answer.
    QVERIFY(app.dialogs().messages().isEmpty());
    // Turning back off runs the lock's cancel operations again.
    QCOMPARE(hooks, unlocks ? 0 : 1);
}

void AdminLockTest::operationsTileUnlocksFirstAndOpensOnTheNextClick()
{
    MainWindowFixture app;
    enter(app, State::Locked);
    // Students opens first, so the case can show that the unlocking click leaves that panel in
    // place.
    app.clickTile(Tile::Students);
    app.dialogs().answerPassword(password);
    app.clickTile(Tile::Operations);
    QVERIFY(app.lock().isUnlocked());
    QVERIFY(app.window().adminSwitch()->isChecked());
    // The unlocking click only opens the lock; the students panel stays shown.
    QCOMPARE(app.visiblePanels(), std::vector<ContentPanel*>{app.window().studentsPanel()});

    app.clickTile(Tile::Operations);
    QCOMPARE(app.visiblePanels(), std::vector<ContentPanel*>{app.window().operationsPanel()});
    // The second click opens the operations panel without asking again, so one prompt in all. The
    // hub is full width with no group expanded (-1).
    QCOMPARE(promptsShown(app.dialogs()), 1);
    QVERIFY(app.operationsPanel().hub()->isFullWidth());
    QCOMPARE(app.operationsPanel().hub()->expandedGroup(), -1);
}

void AdminLockTest::operationsTileWithWrongPasswordChangesNothing()
{
    MainWindowFixture app;
    enter(app, State::Locked);
    app.clickTile(Tile::Books);
    app.dialogs().answerPassword(u"yanlış"_s);
    app.clickTile(Tile::Operations);
    // The wrong answer gives the message, and the lock stays closed.
    QCOMPARE(app.dialogs().messages(), QStringList{u"Yönetici şifresini yanlış girdiniz"_s});
    app.clickTile(Tile::Operations); // cancelled: silent
    QCOMPARE(app.dialogs().messages().size(), 1);
    // The books panel is still the only one shown, and the marker reads "1" as while a panel is
    // open; it reads "0" once none is.
    QCOMPARE(app.visiblePanels(), std::vector<ContentPanel*>{app.window().booksPanel()});
    QCOMPARE(app.window().openPanelMarker(), u"1"_s);
}

void AdminLockTest::lockingClosesTheOperationsPanel()
{
    MainWindowFixture app;
    enter(app, State::Unlocked);
    app.clickTile(Tile::Operations);
    QVERIFY(app.operationsPanel().isVisible());
    // Turning the switch off while the operations panel is shown closes it. No panel stays
    // visible, and the operations tile's preview is hidden.
    QTest::mouseClick(app.window().adminSwitch(), Qt::LeftButton);
    QVERIFY(app.visiblePanels().empty());
    QCOMPARE(app.window().openPanelMarker(), u"0"_s);
    QVERIFY(!app.window().preview(Tile::Operations)->isVisible());
}

void AdminLockTest::switchShowsItsFocusFrameOnlyForTheKeyboard()
{
    // The caption's room is measured in the program's own font, not whatever the machine's
    // default is (a minimal system has no DejaVu).
    Launcher::loadFonts();
    MainWindowFixture app;
    PictureSwitch* adminSwitch = app.window().adminSwitch();
    app.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    adminSwitch->setFocus(Qt::ActiveWindowFocusReason); // as the window's first focus at start
    // Focus from window activation or from a mouse click shows no focus frame; only Tab focus
    // shows it.
    QVERIFY(!adminSwitch->showsFocusFrame());
    QTest::mouseClick(adminSwitch, Qt::LeftButton);
    QVERIFY(!adminSwitch->showsFocusFrame());
    adminSwitch->clearFocus();
    adminSwitch->setFocus(Qt::TabFocusReason);
    QVERIFY(adminSwitch->showsFocusFrame());

    // The caption ends a few pixels before the switch, all of its text shown.
    auto* caption = app.window().findChild<QLabel*>(u"adminSwitchCaptionLabel"_s);
    QVERIFY(caption);
    const int textRight = caption->geometry().right();
    // The caption's whole text fits its contents, right-aligned, ending at least 4 px before the
    // switch. On failure the message gives the caption's right edge.
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width());
    QVERIFY(caption->alignment() & Qt::AlignRight);
    QVERIFY2(adminSwitch->geometry().left() - textRight >= 4, qPrintable(QString::number(textRight)));
}

QTEST_MAIN(AdminLockTest)
#include "AdminLockTest.moc"
