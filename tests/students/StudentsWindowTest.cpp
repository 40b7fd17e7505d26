/*
 * Drives the real main window through MainWindowFixture. The Window helper fills the sample
 * register, sets an administrator password, opens the students panel from its tile and exposes it
 * through StudentsPanelProbe. Tests queue answers on the scripted dialogs (password, question,
 * file) before the click that needs them, then compare the panel's signature string, its current
 * student and the messages shown. The three protected buttons prompt through the lock, which stays
 * unlocked after a right password until its switch is set off.
 */
#include "AdminLock.h"
#include "Launcher.h"
#include "MainWindowFixture.h"
#include "Students.h"
#include "StudentsFixture.h"
#include "StudentsPanelProbe.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Tile = MainWindow::Tile;

namespace {
const QString password = u"kütüphane"_s;
const QString wrongPassword = u"Yönetici şifresini yanlış girdiniz"_s;

// The real main window on the sample register, locked with an administrator password, and the
// students panel opened from its tile.
struct Window : StudentsPanelProbe
{
    Window()
    {
        // The sample is filled before the tile is clicked, so the panel's first read already sees
        // it.
        StudentsFixture(app.database()).fillSample(true);
        app.setAdministratorPassword(password);
        app.clickTile(Tile::Students);
        // The result is null if the window's students panel is not a StudentsPanel;
        // tileOpensPanelInBrowse checks for that.
        panel = qobject_cast<StudentsPanel*>(app.window().studentsPanel());
    }
    void answerLock(const QString& answer) { app.dialogs().answerPassword(answer); }
    // Counts students straight from the database, not through the panel.
    qint64 students() { return app.database().scalar(u"SELECT count(*) FROM OGRNCLR"_s).toLongLong(); }

    MainWindowFixture app;
};
} // namespace

class StudentsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void tileOpensPanelInBrowse();
    void statesFollowTheStateTable_data();
    void statesFollowTheStateTable();
    void lockGuardsTheThreeProtectedButtons_data();
    void lockGuardsTheThreeProtectedButtons();
    void currentStudentAfterEachOperation();
    void lockingEndsAddAndUpdate();
    void closingFromUpdateAndReopeningFromTile();
    void overlaysHideWhatIsBeneath_data();
    void overlaysHideWhatIsBeneath();
};

void StudentsWindowTest::tileOpensPanelInBrowse()
{
    Window w;
    QVERIFY(w.panel);
    QCOMPARE(w.app.visiblePanels(), std::vector<ContentPanel*>{w.panel});
    QCOMPARE(w.signature(), browseSignature);
    QCOMPARE(w.panel->currentNumber(), 300); // the first in class, branch, number order
    QCOMPARE(w.shownNumber(), u"300"_s);
    // Opening from the tile asks for no password and shows no dialog.
    QVERIFY(w.app.dialogs().shown().isEmpty());
}

void StudentsWindowTest::statesFollowTheStateTable_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("signature");

    // Add and update sit behind the lock, so those rows answer the password first; search needs
    // none.
    QTest::newRow("adding") << u"addStudentButton"_s << true
                            << u"fields 0 photo 00 nav 1 cancel 0 save 00 add 1 large 1000 search 0"_s;
    QTest::newRow("updating") << u"updateStudentButton"_s << true
                              << u"fields 1 photo 11 nav 0 cancel 1 save 10 add 0 large 0000 search 0"_s;
    QTest::newRow("search") << u"findStudentButton"_s << false
                            << u"fields 0 photo 00 nav 1 cancel 0 save 00 add 0 large 1111 search 1"_s;
}

void StudentsWindowTest::statesFollowTheStateTable()
{
    QFETCH(QString, button);
    QFETCH(bool, locked);
    QFETCH(QString, signature);
    Window w;
    w.goTo(100);
    if (locked)
        w.answerLock(password);
    w.click(button);
    QCOMPARE(w.signature(), signature);
    // After add or update the lock stays open; for search it is never asked, so it stays locked.
    QCOMPARE(w.app.lock().isUnlocked(), locked);
    QCOMPARE(w.app.dialogs().messages(), QStringList());
    QVERIFY(w.app.dialogs().allAnswersUsed());

    // When OKUVAN_SCREENSHOT_DIR is set, each row saves a grab of the window named after its data
    // tag; otherwise nothing is written.
    const QString folder = qEnvironmentVariable("OKUVAN_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w.app.window().grab().save(folder + u"/window-students-"_s +
                                   QString::fromLatin1(QTest::currentDataTag()) + u".png"_s);
}

void StudentsWindowTest::lockGuardsTheThreeProtectedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("passes");

    for (const QString& button :
         {u"addStudentButton"_s, u"updateStudentButton"_s, u"deleteStudentButton"_s}) {
        const QByteArray name = button.toLatin1();
        // An empty answer cancels the prompt; "Kütüphane" differs from the password only in the
        // case of its first letter, so the comparison must be case-sensitive for it to fail.
        QTest::newRow((name + " cancelled").constData()) << button << QString() << false;
        QTest::newRow((name + " wrong").constData()) << button << u"Kütüphane"_s << false;
        QTest::newRow((name + " right").constData()) << button << password << true;
    }
}

void StudentsWindowTest::lockGuardsTheThreeProtectedButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(bool, passes);
    Window w;
    w.goTo(100); // has a photo
    w.answerLock(answer);
    // A passing delete then asks for confirmation; answering no cancels it, so there are still 6
    // students.
    if (button == u"deleteStudentButton"_s && passes)
        w.app.dialogs().answerQuestion(false);

    w.click(button);
    // The first dialog shown is always the lock prompt.
    QCOMPARE(w.app.dialogs().shown().first().caption, AdminLock::promptCaption());
    QCOMPARE(w.app.lock().isUnlocked(), passes);
    if (!passes) {
        // Nothing happened; in particular the photo's "Sil" is not left within reach.
        QCOMPARE(w.signature(), browseSignature);
        // A cancelled prompt shows no message, while a wrong password shows wrongPassword.
        QCOMPARE(w.app.dialogs().messages(), answer.isEmpty() ? QStringList() : QStringList{wrongPassword});
        QCOMPARE(w.panel->currentNumber(), 100);
        return;
    }
    if (button == u"addStudentButton"_s)
        QCOMPARE(w.panel->state(), StudentsPanel::State::Adding);
    else if (button == u"updateStudentButton"_s)
        QCOMPARE(w.panel->state(), StudentsPanel::State::Updating);
    else
        QCOMPARE(w.app.dialogs().lastMessage(), u"Öğrenci silme iptal edildi"_s);
    QCOMPARE(w.students(), 6);
}

void StudentsWindowTest::currentStudentAfterEachOperation()
{
    Window w;
    QTemporaryDir files;
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(files.filePath(u"green.jpg"_s)));
    ScriptedDialogs& dialogs = w.app.dialogs();

    // Add (unlocks for the rest): the first student of the list is current afterwards.
    w.goTo(500);
    w.answerLock(password);
    w.click(u"addStudentButton"_s);
    // "050" is typed as text and saved as 50.
    for (const auto& [field, text] : {std::pair{u"newNumberEdit"_s, u"050"_s},
                                      {u"newGradeEdit"_s, u"3"_s},
                                      {u"newBranchEdit"_s, u"A"_s},
                                      {u"newNameEdit"_s, u"Nazlı"_s},
                                      {u"newSurnameEdit"_s, u"Çınar"_s}})
        KeyTyping::type(w.edit(field), text);
    w.click(u"saveNewStudentButton"_s);
    QCOMPARE(dialogs.lastMessage(), u"Öğrenci eklendi"_s);
    QCOMPARE(w.panel->currentNumber(), 50); // class 3 comes first

    // Update: the updated student stays current, under its new number.
    w.goTo(400);
    // The lock is still open from the add, so no password answer is queued.
    w.click(u"updateStudentButton"_s);
    w.retype(u"studentNumberEdit"_s, u"401"_s);
    // The file answer is queued before the click that opens the file dialog.
    dialogs.answerFile(files.filePath(u"green.jpg"_s));
    w.click(u"replacePhotoButton"_s);
    w.click(u"saveUpdateButton"_s);
    QCOMPARE(dialogs.lastMessage(), u"Öğreci bilgisi güncellendi"_s);
    QCOMPARE(w.panel->currentNumber(), 401);
    QVERIFY(w.photoShown());

    // Remove photo: the same student stays current.
    w.click(u"updateStudentButton"_s);
    // Confirms the photo-removal question.
    dialogs.answerQuestion(true);
    w.click(u"removePhotoButton"_s);
    QCOMPARE(dialogs.lastMessage(), u"Resim silindi"_s);
    QCOMPARE(w.panel->currentNumber(), 401);
    QVERIFY(!w.photoShown());

    // Search: the found student is current.
    w.click(u"findStudentButton"_s);
    w.get<QComboBox>(u"searchFieldComboBox"_s)->setCurrentIndex(2);
    KeyTyping::type(w.edit(u"searchValueEdit"_s), u"şah"_s);
    w.click(u"searchButton"_s);
    QCOMPARE(w.panel->currentNumber(), 500);
    w.click(u"closeSearchButton"_s);

    // Delete: refused for a holder (current stays), otherwise the first student is current.
    w.goTo(200);
    // The delete is confirmed, but 200 holds a book, so it is refused and 200 stays current.
    dialogs.answerQuestion(true);
    w.click(u"deleteStudentButton"_s);
    QCOMPARE(dialogs.lastMessage(), u"Öğrencide ödünç verilmiş kitap var. Lütfen kitabı alınız."_s);
    QCOMPARE(w.panel->currentNumber(), 200);
    w.goTo(600);
    dialogs.answerQuestion(true);
    w.click(u"deleteStudentButton"_s);
    QCOMPARE(dialogs.lastMessage(), u"Seçilen öğrenci silindi"_s);
    // After 600 is deleted, 50 is first in list order and becomes current.
    QCOMPARE(w.panel->currentNumber(), 50);

    // Cancel update: the first student is current.
    w.goTo(500);
    w.click(u"updateStudentButton"_s);
    w.click(u"cancelUpdateButton"_s);
    QCOMPARE(w.panel->currentNumber(), 50);

    // Exactly these messages, in this order, over the whole run.
    QCOMPARE(dialogs.messages(),
             (QStringList{u"Öğrenci eklendi"_s, u"Öğreci bilgisi güncellendi"_s, u"Resim silindi"_s,
                          u"Öğrencide ödünç verilmiş kitap var. Lütfen kitabı alınız."_s,
                          u"Seçilen öğrenci silindi"_s}));
    QVERIFY(dialogs.unexpected().isEmpty());
    QCOMPARE(w.signature(), browseSignature);
}

void StudentsWindowTest::lockingEndsAddAndUpdate()
{
    Window w;
    w.goTo(400);
    w.answerLock(password);
    w.click(u"updateStudentButton"_s);
    w.retype(u"studentNameEdit"_s, u"Kilit"_s);
    // Locking during an update drops back to browse without saving: still 6 rows, and 400
    // unchanged.
    w.app.lock().setSwitch(false); // the librarian locks
    QVERIFY(!w.app.lock().isUnlocked());
    QCOMPARE(w.signature(), browseSignature);
    QCOMPARE(w.panel->list().rowCount(), 6);
    QCOMPARE(StudentsFixture(w.app.database()).studentText(400), u"İlker Öztürk 6 A"_s);

    w.answerLock(password);
    w.click(u"addStudentButton"_s);
    KeyTyping::type(w.edit(u"newNumberEdit"_s), u"77"_s);
    // The same holds for add: the half-typed number is cleared and no message is shown.
    w.app.lock().setSwitch(false);
    QCOMPARE(w.signature(), browseSignature);
    QVERIFY(w.edit(u"newNumberEdit"_s)->text().isEmpty());
    QVERIFY(w.app.dialogs().messages().isEmpty());
}

void StudentsWindowTest::closingFromUpdateAndReopeningFromTile()
{
    Window w;
    w.goTo(400);
    w.answerLock(password);
    w.click(u"updateStudentButton"_s);
    w.retype(u"studentNameEdit"_s, u"Yarım"_s);
    // Closing the panel mid-update discards the edit; 400 still reads as before after reopening.
    QTest::mouseClick(w.panel->closeButton(), Qt::LeftButton);
    QVERIFY(w.app.visiblePanels().empty());
    QCOMPARE(w.app.window().openPanelMarker(), u"0"_s);

    // Another program part changes the register meanwhile: opening reads it anew.
    StudentsFixture(w.app.database()).addStudent(10, u"Yeni"_s, u"Öğrenci"_s, 1, u"A"_s);
    w.app.clickTile(Tile::Students);
    QCOMPARE(w.signature(), browseSignature);
    QCOMPARE(w.panel->currentNumber(), 10);
    QCOMPARE(w.panel->list().rowCount(), 7);
    QCOMPARE(StudentsFixture(w.app.database()).studentText(400), u"İlker Öztürk 6 A"_s);
}

void StudentsWindowTest::overlaysHideWhatIsBeneath_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QStringList>("beneath");
    const QStringList studentButtons{u"addStudentButton"_s, u"deleteStudentButton"_s,
                                     u"updateStudentButton"_s, u"findStudentButton"_s};
    const QStringList bookButtons{u"addBookButton"_s, u"deleteBookButton"_s, u"updateBookButton"_s,
                                  u"findBookButton"_s};
    // Tiles pass through the data table as int and are cast back in the test.
    const int students = int(Tile::Students);
    const int books = int(Tile::Books);
    // beneath names the widgets hidden before the second grab.
    QTest::newRow("students add form")
        << students << u"addStudentButton"_s << u"addGroupBox"_s << QStringList{u"browseGroupBox"_s};
    QTest::newRow("students search box")
        << students << u"findStudentButton"_s << u"searchGroupBox"_s << studentButtons;
    QTest::newRow("books add form") << books << u"addBookButton"_s << u"addBookGroupBox"_s
                                    << QStringList{u"bookGroupBox"_s};
    QTest::newRow("books search box")
        << books << u"findBookButton"_s << u"bookSearchGroupBox"_s << bookButtons;
}

// Drawn through the program's own style sheet, an overlay looks the same whether or not the
// controls beneath it (the browse view with its photo, the large buttons) are there.
void StudentsWindowTest::overlaysHideWhatIsBeneath()
{
    QFETCH(int, tile);
    QFETCH(QString, button);
    QFETCH(QString, overlay);
    QFETCH(QStringList, beneath);
    // Loads the program's fonts before the window is built.
    Launcher::loadFonts();
    Window w; // student 300, current, has no photo; give it one
    // Adds student 1 with a red 300×360 photo made by encodePhoto; its class 1 puts it first in
    // the list.
    StudentsFixture(w.app.database()).addStudent(1, u"Kırmızı"_s, u"Resim"_s, 1, u"A"_s, [] {
        QImage red(300, 360, QImage::Format_RGB32);
        red.fill(Qt::red);
        return *Students::encodePhoto(red);
    }());
    // Rereading makes the panel take in student 1 before the overlay opens.
    w.panel->rereadList();
    w.app.clickTile(Tile(tile));
    QWidget* panel =
        Tile(tile) == Tile::Students ? w.app.window().studentsPanel() : w.app.window().booksPanel();
    w.answerLock(password);
    QTest::mouseClick(panel->findChild<QAbstractButton*>(button), Qt::LeftButton);
    auto* cover = panel->findChild<QWidget*>(overlay);
    QVERIFY(cover && cover->isVisible());

    // The overlay's area is grabbed with and then without the widgets beneath; equal images mean
    // nothing shows through.
    const QImage withBeneath = panel->grab(cover->geometry()).toImage();
    for (const QString& name : beneath)
        panel->findChild<QWidget*>(name)->hide();
    const QImage withoutBeneath = panel->grab(cover->geometry()).toImage();
    // The application style sheet is cleared before the check, so a failure cannot leave it set
    // for later rows.
    qApp->setStyleSheet({});
    QVERIFY(withBeneath == withoutBeneath);
}

QTEST_MAIN(StudentsWindowTest)
#include "StudentsWindowTest.moc"
