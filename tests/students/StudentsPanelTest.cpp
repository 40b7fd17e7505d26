/*
 * Drives a StudentsPanel through its modes (browse, adding, updating, search) with mouse and key
 * events on a sample register, then checks the control states, the dialogs shown and the rows
 * stored. Each test builds its own Harness, which holds a temporary folder, the database fixture,
 * scripted dialogs and a FakeGate, and creates the panel last so that it sees the sample rows.
 * Scripted answers for files and questions are set before the click that asks for them. The gate
 * grants by default, so protected buttons work unless a refusal is planned.
 */
#include "StudentsPanel.h"

#include "Clock.h"
#include "FakeGate.h"
#include "FramePictures.h"
#include "KeyTyping.h"
#include "LoanListRows.h"
#include "ScriptedDialogs.h"
#include "StudentLoansList.h"
#include "Students.h"
#include "StudentsFixture.h"
#include "StudentsPanelProbe.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The panel on a sample register (list order 300, 100, 200, 400, 500, 600; 100 has a photo).
struct Harness : StudentsPanelProbe
{
    // The sample is filled before the panel is created so that opening reads all six students;
    // passing false leaves the register empty.
    explicit Harness(bool sample = true)
    {
        if (sample)
            data.fillSample(true);
        // blue.png in the temporary folder is the picture file that the photo tests choose;
        // QVERIFY here returns only from the constructor.
        QImage blue(30, 36, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(files.filePath(u"blue.png"_s)));
        // owned is declared last, so the panel is destroyed before the database, dialogs and gate
        // it was given.
        owned = std::make_unique<StudentsPanel>(data.db(), dialogs, gate);
        panel = owned.get();
        panel->show();
        // prepareOpening follows show, as it does again in the reopening test; the card-loans test
        // relies on it reading the stored rows.
        panel->prepareOpening();
    }

    QTemporaryDir files;
    StudentsFixture data;
    ScriptedDialogs dialogs;
    FakeGate gate;
    std::unique_ptr<StudentsPanel> owned;
};

} // namespace

class StudentsPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initFrameResources(); }
    void statesFollowTheStateTable_data();
    void statesFollowTheStateTable();
    void lockGuardsTheThreeProtectedButtons_data();
    void lockGuardsTheThreeProtectedButtons();
    void addsStudentAfterRefusals();
    void choosesPhotoForNewStudent();
    void updateStoresFieldsAndRefindsStudent();
    void photoChangesDuringUpdateStoreOnlyThePhoto();
    void clipboardPastesAndCopiesPhotoDuringUpdate();
    void deleteAsksAndChecksOpenLoans();
    void searchBoxFindsInListOrder();
    void lockingCancelsAddAndUpdate();
    void closingAndReopeningReturnsToBrowse();
    void emptyListOffersNothingToUpdateOrDelete();
    void cardLoansFollowTheShownStudent();
};

// Each row names the button that leaves Browse, or none, and the signature expected after it. For
// example, updating enables the fields and both photo buttons, hides the navigator, and shows save
// but keeps it disabled, with all four large buttons disabled.
void StudentsPanelTest::statesFollowTheStateTable_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("signature");

    QTest::newRow("browse") << QString() << browseSignature;
    QTest::newRow("adding") << u"addStudentButton"_s
                            << u"fields 0 photo 00 nav 1 cancel 0 save 00 add 1 large 1000 search 0"_s;
    QTest::newRow("updating") << u"updateStudentButton"_s
                              << u"fields 1 photo 11 nav 0 cancel 1 save 10 add 0 large 0000 search 0"_s;
    QTest::newRow("search") << u"findStudentButton"_s
                            << u"fields 0 photo 00 nav 1 cancel 0 save 00 add 0 large 1111 search 1"_s;
}

void StudentsPanelTest::statesFollowTheStateTable()
{
    QFETCH(QString, button);
    QFETCH(QString, signature);
    Harness h;
    h.goTo(100); // the student with a photo
    QVERIFY(h.photoShown());
    // An empty button stays in Browse, which checks browseSignature against a student that has a
    // photo.
    if (!button.isEmpty())
        h.click(button);

    QCOMPARE(h.signature(), signature);
    if (button == u"updateStudentButton"_s) {
        // While updating, the list holds only the student being edited.
        QCOMPARE(h.panel->list().rowCount(), 1);
        // Any edit to a field enables save.
        KeyTyping::type(h.edit(u"studentNameEdit"_s), u" Can"_s);
        QVERIFY(h.get<QWidget>(u"saveUpdateButton"_s)->isEnabled());
    }
    if (button == u"findStudentButton"_s) {
        QComboBox* chooser = h.get<QComboBox>(u"searchFieldComboBox"_s);
        // Item 3 is the two-value search (name and surname, as the search test uses it). It
        // narrows the first field to 118 pixels to make room for the second field; item 0 gives
        // the first field back its 206 pixels.
        chooser->setCurrentIndex(3);
        QCOMPARE(h.edit(u"searchValueEdit"_s)->width(), 118);
        QVERIFY(h.edit(u"searchSecondValueEdit"_s)->isVisible());
        chooser->setCurrentIndex(0);
        QCOMPARE(h.edit(u"searchValueEdit"_s)->width(), 206);
        QVERIFY(!h.edit(u"searchSecondValueEdit"_s)->isVisible());
    }
    h.screenshot(u"students-"_s + QString::fromLatin1(QTest::currentDataTag()));
    // None of the four state changes shows a dialog.
    QVERIFY(h.dialogs.shown().isEmpty());
}

void StudentsPanelTest::lockGuardsTheThreeProtectedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<AdminGate::Action>("action");

    // Each protected button maps to the gate action it must ask for.
    QTest::newRow("add") << u"addStudentButton"_s << AdminGate::Action::AddStudent;
    QTest::newRow("delete") << u"deleteStudentButton"_s << AdminGate::Action::DeleteStudent;
    QTest::newRow("update") << u"updateStudentButton"_s << AdminGate::Action::UpdateStudent;
}

void StudentsPanelTest::lockGuardsTheThreeProtectedButtons()
{
    QFETCH(QString, button);
    QFETCH(AdminGate::Action, action);
    Harness h;
    h.goTo(100);
    h.gate.refuseNext();

    h.click(button);
    // The click asks the gate exactly once, for this button's action.
    QCOMPARE(h.gate.asked, QList<AdminGate::Action>{action});
    // Refused: nothing asked, nothing changed, and the photo's "Sil" stays out of reach.
    QCOMPARE(h.panel->state(), StudentsPanel::State::Browse);
    QCOMPARE(h.signature(), browseSignature);
    QCOMPARE(h.panel->currentNumber(), 100);
    QVERIFY(h.dialogs.shown().isEmpty());
    // The six sample students are still stored.
    QCOMPARE(h.data.count(u"SELECT count(*) FROM OGRNCLR"_s), 6);
}

void StudentsPanelTest::addsStudentAfterRefusals()
{
    Harness h;
    h.goTo(200);
    h.click(u"addStudentButton"_s);
    // Starting at 200 shows that entering Adding re-reads the list and moves to its first row,
    // 300.
    QCOMPARE(h.panel->currentNumber(), 300); // the list was re-read
    // Save stays disabled while every new-student field is empty.
    QVERIFY(!h.get<QWidget>(u"saveNewStudentButton"_s)->isEnabled());

    KeyTyping::type(h.edit(u"newNumberEdit"_s), u"  0100"_s);
    QCOMPARE(h.edit(u"newNumberEdit"_s)->text(), u"0100"_s); // leading blanks go as typed
    // One filled field is enough to enable save, but saving then still reports the empty fields.
    QVERIFY(h.get<QWidget>(u"saveNewStudentButton"_s)->isEnabled());
    h.click(u"saveNewStudentButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Lütfen tüm alanları doldurunuz"_s);

    KeyTyping::type(h.edit(u"newGradeEdit"_s), u"6"_s);
    KeyTyping::type(h.edit(u"newBranchEdit"_s), u"C"_s);
    KeyTyping::type(h.edit(u"newNameEdit"_s), u"Şükrü  "_s);
    KeyTyping::type(h.edit(u"newSurnameEdit"_s), u"D'Ağ"_s);
    // 0100 is read as number 100, which already exists, so the duplicate message comes instead of
    // a stored row.
    h.click(u"saveNewStudentButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Aynı numarada öğrenci kayıtlı olduğu için kayıt yapılamaz."_s);
    QCOMPARE(h.panel->state(), StudentsPanel::State::Adding);
    // The trailing blanks of "Şükrü  " are dropped and the form is kept in Adding.
    QCOMPARE(h.edit(u"newNameEdit"_s)->text(), u"Şükrü"_s); // kept for correction, trimmed

    // 12x gets past the duplicate check but is refused for its letter.
    h.retype(u"newNumberEdit"_s, u"12x"_s);
    h.click(u"saveNewStudentButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Numara yalnızca rakamlardan oluşmalıdır."_s);

    h.retype(u"newNumberEdit"_s, u"101"_s);
    h.click(u"saveNewStudentButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Öğrenci eklendi"_s);
    // Four messages: fill all fields, duplicate, digits only, added.
    QCOMPARE(h.dialogs.messages().size(), 4);
    QCOMPARE(h.signature(), browseSignature);
    // After adding, the panel is back in Browse on the first list row, 300, not on the new
    // student.
    QCOMPARE(h.panel->currentNumber(), 300);
    // The name is stored trimmed and the apostrophe in the surname is stored as typed.
    QCOMPARE(h.data.studentText(101), u"Şükrü D'Ağ 6 C"_s);
    // A successful add clears the form.
    QVERIFY(h.edit(u"newNumberEdit"_s)->text().isEmpty());
}

void StudentsPanelTest::choosesPhotoForNewStudent()
{
    Harness h;
    // The file has a picture extension but text content, so reading it must fail because of its
    // content.
    QFile text(h.files.filePath(u"notes.jpg"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    h.click(u"addStudentButton"_s);
    h.dialogs.answerFile(h.files.filePath(u"notes.jpg"_s));
    h.click(u"choosePhotoButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Resim dosyası okunamadı"_s);
    QVERIFY(h.get<QLabel>(u"photoPreviewLabel"_s)->pixmap().isNull());
    QVERIFY(!h.get<QWidget>(u"dropPhotoButton"_s)->isEnabled());

    // An empty file answer means the dialog was cancelled: no message appears, as the message
    // count of 1 below shows.
    h.dialogs.answerFile(QString()); // cancelled: nothing happens
    h.click(u"choosePhotoButton"_s);
    h.dialogs.answerFile(h.files.filePath(u"blue.png"_s));
    h.click(u"choosePhotoButton"_s);
    QVERIFY(!h.get<QLabel>(u"photoPreviewLabel"_s)->pixmap().isNull());
    QVERIFY(h.get<QWidget>(u"dropPhotoButton"_s)->isEnabled());
    QCOMPARE(h.dialogs.messages().size(), 1);

    for (const auto& [field, text] : {std::pair{u"newNumberEdit"_s, u"900"_s},
                                      {u"newGradeEdit"_s, u"8"_s},
                                      {u"newBranchEdit"_s, u"D"_s},
                                      {u"newNameEdit"_s, u"Ece"_s},
                                      {u"newSurnameEdit"_s, u"Tan"_s}})
        KeyTyping::type(h.edit(field), text);
    h.click(u"saveNewStudentButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Öğrenci eklendi"_s);
    // The chosen photo is stored together with the new student's fields.
    QVERIFY(!Students(h.data.db()).photo(900).isEmpty());
    h.goTo(900);
    QVERIFY(h.photoShown());
}

void StudentsPanelTest::updateStoresFieldsAndRefindsStudent()
{
    Harness h;
    h.goTo(100);
    h.click(u"updateStudentButton"_s);
    QCOMPARE(h.panel->state(), StudentsPanel::State::Updating);

    // Changing the number to 200, which exists, is refused; the state stays Updating and the
    // stored row is untouched.
    h.retype(u"studentNumberEdit"_s, u"200"_s);
    h.retype(u"studentNameEdit"_s, u"Ali Rıza"_s);
    h.click(u"saveUpdateButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Aynı numarada öğrenci kayıtlı olduğu için kayıt güncellenemedi."_s);
    QCOMPARE(h.panel->state(), StudentsPanel::State::Updating);
    QCOMPARE(h.data.studentText(100), u"Ali Işık 5 A"_s);

    // The fields keep the earlier name edit, so this save stores number 150 (read from 0150), name
    // Ali Rıza and grade 7 together.
    h.retype(u"studentNumberEdit"_s, u"0150"_s);
    h.retype(u"studentGradeEdit"_s, u"7"_s);
    h.click(u"saveUpdateButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Öğreci bilgisi güncellendi"_s);
    QCOMPARE(h.signature(), browseSignature);
    QCOMPARE(h.panel->currentNumber(), 150); // the updated student stays current
    QCOMPARE(h.shownNumber(), u"150"_s);
    QVERIFY(h.photoShown());
    QCOMPARE(h.data.studentText(150), u"Ali Rıza Işık 7 A"_s);
    // The open loan K4 is rewritten with the student's new number, name and grade, while 200's row
    // K5 is unchanged.
    QCOMPARE(h.data.loanTexts(u"ODNCVERLNGEC"_s),
             (QStringList{u"150 Ali Rıza Işık 7 A K4"_s, u"200 Ayşe Yılmaz 5 B K5"_s}));
    // The list is back to all six rows after updating showed one.
    QCOMPARE(h.panel->list().rowCount(), 6);

    // Cancel drops the edits and makes the first student current.
    h.goTo(400);
    h.click(u"updateStudentButton"_s);
    h.retype(u"studentNameEdit"_s, u"Başka"_s);
    h.click(u"cancelUpdateButton"_s);
    QCOMPARE(h.signature(), browseSignature);
    QCOMPARE(h.panel->currentNumber(), 300);
    QCOMPARE(h.data.studentText(400), u"İlker Öztürk 6 A"_s);
    // Two messages so far: the duplicate refusal and the update. Cancelling adds none.
    QCOMPARE(h.dialogs.messages().size(), 2);
}

void StudentsPanelTest::photoChangesDuringUpdateStoreOnlyThePhoto()
{
    Harness h;
    // A 600x720 picture is stored as 300x360 below, and the 900x900 clipboard picture in the next
    // test as 300x300: both end 300 wide with their proportions kept.
    QImage red(600, 720, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(h.files.filePath(u"red.bmp"_s)));

    h.goTo(200);
    h.click(u"updateStudentButton"_s);
    QVERIFY(!h.get<QWidget>(u"removePhotoButton"_s)->isEnabled()); // no photo yet
    h.retype(u"studentNameEdit"_s, u"Unsaved"_s);
    h.dialogs.answerFile(h.files.filePath(u"red.bmp"_s));
    // Replacing the photo stores it at once, while the name edit waits for save.
    h.click(u"replacePhotoButton"_s);
    QVERIFY(h.photoShown());
    QVERIFY(h.get<QWidget>(u"removePhotoButton"_s)->isEnabled());
    QVERIFY(h.get<QWidget>(u"saveUpdateButton"_s)->isEnabled());
    QCOMPARE(h.edit(u"studentNameEdit"_s)->text(), u"Unsaved"_s); // the edit is still there...
    QCOMPARE(h.data.studentText(200), u"Ayşe Yılmaz 5 B"_s);      // ...but not stored

    // The answer is set before the click that asks the question.
    h.dialogs.answerQuestion(false);
    h.click(u"removePhotoButton"_s);
    QCOMPARE(h.dialogs.questions(), QStringList{u"Resmi silmek istiyor musunuz?"_s});
    // The question is the second-to-last dialog; the cancel message follows it.
    QCOMPARE(h.dialogs.shown().at(h.dialogs.shown().size() - 2).caption, u"Silme onay"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Resim silme iptal edildi"_s);
    QCOMPARE(h.panel->state(), StudentsPanel::State::Updating);

    // A photo stored during an update stays when the update is cancelled.
    h.click(u"cancelUpdateButton"_s);
    QCOMPARE(QImage::fromData(Students(h.data.db()).photo(200)).size(), QSize(300, 360));

    h.goTo(200);
    h.click(u"updateStudentButton"_s);
    h.retype(u"studentSurnameEdit"_s, u"Unsaved"_s);
    h.dialogs.answerQuestion(true);
    // Removing with a yes answer deletes the photo and also ends the update: the panel returns to
    // Browse on 200 and the unsaved surname edit is dropped.
    h.click(u"removePhotoButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Resim silindi"_s);
    QCOMPARE(h.signature(), browseSignature);
    QCOMPARE(h.panel->currentNumber(), 200);
    QVERIFY(!h.photoShown());
    QVERIFY(Students(h.data.db()).photo(200).isEmpty());
    QCOMPARE(h.data.studentText(200), u"Ayşe Yılmaz 5 B"_s);
    // Every question and file request so far had a scripted answer.
    QVERIFY(h.dialogs.unexpected().isEmpty());
}

void StudentsPanelTest::clipboardPastesAndCopiesPhotoDuringUpdate()
{
    Harness h;
    QAction* paste = h.get<QAction>(u"pastePhotoAction"_s);
    QAction* copy = h.get<QAction>(u"copyPhotoAction"_s);
    // Pasting is disabled outside Updating.
    QVERIFY(!paste->isEnabled());

    h.goTo(200);
    h.click(u"updateStudentButton"_s);
    QVERIFY(paste->isEnabled());
    QVERIFY(!copy->isEnabled()); // no photo yet
    h.retype(u"studentNameEdit"_s, u"Unsaved"_s);
    QImage picture(900, 900, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(picture);
    // The pasted picture is stored at once, scaled to 300x300, while the unsaved name is not
    // stored.
    paste->trigger();
    QVERIFY(h.photoShown());
    QCOMPARE(QImage::fromData(Students(h.data.db()).photo(200)).size(), QSize(300, 300));
    QCOMPARE(h.data.studentText(200), u"Ayşe Yılmaz 5 B"_s);
    QVERIFY(h.get<QWidget>(u"saveUpdateButton"_s)->isEnabled());

    // The clipboard is cleared first, so the image read back can only come from the copy.
    QGuiApplication::clipboard()->clear();
    QVERIFY(copy->isEnabled());
    copy->trigger();
    // Copy places the stored, scaled picture on the clipboard, not the 900x900 original.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(300, 300));
    QVERIFY(h.dialogs.shown().isEmpty());
}

void StudentsPanelTest::deleteAsksAndChecksOpenLoans()
{
    Harness h;
    h.goTo(200);
    h.dialogs.answerQuestion(false);
    h.click(u"deleteStudentButton"_s);
    // The question names the student and separates the two parts with CRLF pairs.
    QCOMPARE(h.dialogs.questions(),
             QStringList{u"Seçilen öğrenci silinecek. Emin misiniz? Bu işlem geri alınamaz.\r\n\r\n"
                         u"Seçilen öğrenci:  Ayşe Yılmaz"_s});
    // The delete question has the caption Okuvan, unlike the photo question's Silme onay.
    QCOMPARE(h.dialogs.shown().first().caption, u"Okuvan"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Öğrenci silme iptal edildi"_s);

    h.dialogs.answerQuestion(true);
    h.click(u"deleteStudentButton"_s);
    // 200 still holds K5 open, so the delete is refused even after a yes; the student stays
    // current and all six rows remain.
    QCOMPARE(h.dialogs.lastMessage(), u"Öğrencide ödünç verilmiş kitap var. Lütfen kitabı alınız."_s);
    QCOMPARE(h.panel->currentNumber(), 200);
    QCOMPARE(h.data.count(u"SELECT count(*) FROM OGRNCLR"_s), 6);

    h.goTo(400);
    h.dialogs.answerQuestion(true);
    h.click(u"deleteStudentButton"_s);
    QCOMPARE(h.dialogs.lastMessage(), u"Seçilen öğrenci silindi"_s);
    // 400 has no loans and is deleted; the first row, 300, becomes current and five rows remain.
    QCOMPARE(h.panel->currentNumber(), 300);
    QCOMPARE(h.panel->list().rowCount(), 5);
    QCOMPARE(h.signature(), browseSignature);
}

void StudentsPanelTest::searchBoxFindsInListOrder()
{
    Harness h;
    h.goTo(600);
    h.click(u"findStudentButton"_s);
    QComboBox* chooser = h.get<QComboBox>(u"searchFieldComboBox"_s);
    // The field chooser starts with no item selected.
    QCOMPARE(chooser->currentIndex(), -1);

    // Picks a field, types one or two values, clicks search, and checks that both value fields are
    // cleared afterwards.
    const auto search = [&](int item, const QString& first, const QString& second = {}) {
        chooser->setCurrentIndex(item);
        KeyTyping::type(h.edit(u"searchValueEdit"_s), first);
        if (!second.isEmpty())
            KeyTyping::type(h.edit(u"searchSecondValueEdit"_s), second);
        h.click(u"searchButton"_s);
        QVERIFY(h.edit(u"searchValueEdit"_s)->text().isEmpty());
        QVERIFY(h.edit(u"searchSecondValueEdit"_s)->text().isEmpty());
    };
    // AL matches Ali Demir (300) and Ali Işık (100) regardless of case; 300 comes first in list
    // order, so it is chosen.
    search(1, u"AL"_s);
    QCOMPARE(h.panel->currentNumber(), 300);
    QCOMPARE(h.edit(u"studentSurnameEdit"_s)->text(), u"Demir"_s);
    // ali with IŞ leaves only Ali Işık, so the uppercase IŞ must match Işık.
    search(3, u"ali"_s, u"IŞ"_s);
    QCOMPARE(h.panel->currentNumber(), 100);
    QVERIFY(h.photoShown());
    search(0, u"20"_s); // a part of a number finds nothing: the current student stays
    QCOMPARE(h.panel->currentNumber(), 100);
    // öz on surnames finds Öztürk, 400.
    search(2, u"öz"_s);
    QCOMPARE(h.panel->currentNumber(), 400);
    // The panel stays in search mode through all the searches.
    QCOMPARE(h.signature().right(8), u"search 1"_s);

    h.click(u"closeSearchButton"_s);
    QCOMPARE(h.signature(), browseSignature);
    // Closing the search returns to Browse, clears the chooser and keeps the student that was
    // found.
    QCOMPARE(chooser->currentIndex(), -1);
    QCOMPARE(h.panel->currentNumber(), 400);
    QVERIFY(h.dialogs.shown().isEmpty());
}

void StudentsPanelTest::lockingCancelsAddAndUpdate()
{
    Harness h;
    h.goTo(400);
    h.click(u"updateStudentButton"_s);
    h.retype(u"studentNameEdit"_s, u"Kilit"_s);
    // Locking during an update returns to Browse, drops the name edit and brings back all six
    // rows.
    h.gate.lock();
    QCOMPARE(h.signature(), browseSignature);
    QCOMPARE(h.panel->list().rowCount(), 6);
    QCOMPARE(h.data.studentText(400), u"İlker Öztürk 6 A"_s);

    h.click(u"addStudentButton"_s);
    KeyTyping::type(h.edit(u"newNumberEdit"_s), u"77"_s);
    // Locking during adding clears the add form, unlike closing the panel below.
    h.gate.lock();
    QCOMPARE(h.signature(), browseSignature);
    QVERIFY(h.edit(u"newNumberEdit"_s)->text().isEmpty());

    h.goTo(500);
    h.gate.lock(); // in Browse locking leaves the current student alone
    QCOMPARE(h.panel->currentNumber(), 500);
}

void StudentsPanelTest::closingAndReopeningReturnsToBrowse()
{
    Harness h;
    QSignalSpy closed(h.panel, &ContentPanel::closed);
    h.goTo(400);
    h.click(u"updateStudentButton"_s);
    h.retype(u"studentNameEdit"_s, u"Kapanış"_s);
    QTest::mouseClick(h.panel->closeButton(), Qt::LeftButton);
    // The close button emits closed once and hides the panel without storing the pending update.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!h.panel->isVisible());
    QCOMPARE(h.data.studentText(400), u"İlker Öztürk 6 A"_s);

    h.panel->show();
    h.panel->prepareOpening();
    QCOMPARE(h.signature(), browseSignature);
    // Reopening starts in Browse on the first student, 300.
    QCOMPARE(h.panel->currentNumber(), 300);

    // The add form keeps its fields while the panel is closed.
    h.click(u"addStudentButton"_s);
    KeyTyping::type(h.edit(u"newNameEdit"_s), u"Yarım"_s);
    QTest::mouseClick(h.panel->closeButton(), Qt::LeftButton);
    h.panel->show();
    h.panel->prepareOpening();
    QCOMPARE(h.signature(), browseSignature);
    QCOMPARE(h.edit(u"newNameEdit"_s)->text(), u"Yarım"_s);

    h.click(u"findStudentButton"_s);
    QTest::mouseClick(h.panel->closeButton(), Qt::LeftButton);
    h.panel->show();
    h.panel->prepareOpening();
    QCOMPARE(h.signature(), browseSignature);
}

// With no students, update and delete stay enabled (large 1111) but do nothing: the gate is never
// asked and no dialog appears.
void StudentsPanelTest::emptyListOffersNothingToUpdateOrDelete()
{
    Harness h(false);
    QCOMPARE(h.panel->currentNumber(), std::nullopt);
    h.click(u"updateStudentButton"_s);
    h.click(u"deleteStudentButton"_s);
    QCOMPARE(h.signature(), browseSignature);
    QVERIFY(h.gate.asked.isEmpty());
    QVERIFY(h.dialogs.shown().isEmpty());
    QVERIFY(h.shownNumber().isEmpty());
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(StudentsPanelTest)
#include "StudentsPanelTest.moc"

void StudentsPanelTest::cardLoansFollowTheShownStudent()
{
    // 15 days allowed: a book lent on 1 November at 10:00 is 4 days late on the 20th at 10:00.
    const Clock::Fixed clock(QDateTime(QDate(2026, 11, 20), QTime(10, 0)));
    Harness h;
    // 200's open loan K5 becomes one day old, so its row has no late note.
    h.data.db().run(u"UPDATE ODNCVERLNGEC SET ALTRH = '2026-11-19 09:00:00' WHERE OGRNMR = 200"_s);
    // An archive row for 100 from an earlier period, counted under Önceki dönemlerde.
    h.data.db().run(
        u"INSERT INTO YEDEKYIL (OGRNMR, KTPNMR, KTPAD, DONEM) VALUES (100, 'E1', 'Eski', '2025')"_s);
    const auto shows = [&](const QStringList& rows, const QString& figures) {
        QCOMPARE(loanListRows(h.panel->loansList()), rows);
        QCOMPARE(h.panel->readingFiguresLabel()->text(), figures);
    };
    const QString none = u"Bu dönem okuduğu kitap: 0     Önceki dönemlerde: 0"_s;

    h.panel->prepareOpening(); // the archive row above is read
    shows({}, none);           // 300 holds nothing
    h.click(u"nextStudentButton"_s);
    // 100 holds K4 open, 4 days late, and has history rows K1 and K2, which gives 2 this period;
    // the archive row gives 1 earlier.
    shows({u"K4|Kitap|01.11.2026|Gecikti 4 gün!"_s},
          u"Bu dönem okuduğu kitap: 2     Önceki dönemlerde: 1"_s);

    h.click(u"findStudentButton"_s);
    h.get<QComboBox>(u"searchFieldComboBox"_s)->setCurrentIndex(0);
    KeyTyping::type(h.edit(u"searchValueEdit"_s), u"200"_s);
    h.click(u"searchButton"_s);
    h.click(u"closeSearchButton"_s);
    const QStringList held200{u"K5|Kitap|19.11.2026|"_s};
    const QString figures200 = u"Bu dönem okuduğu kitap: 1     Önceki dönemlerde: 0"_s;
    // 200 holds K5, lent on the 19th and not late; its history row K3 gives 1 this period.
    shows(held200, figures200);

    // A new number carries the loans along.
    h.click(u"updateStudentButton"_s);
    h.retype(u"studentNumberEdit"_s, u"250"_s);
    h.click(u"saveUpdateButton"_s);
    QCOMPARE(h.panel->currentNumber(), 250);
    // After 200 is renumbered to 250, the same loan and figures still show.
    shows(held200, figures200);

    // After a delete the first student (300) is shown; an empty register shows nothing.
    h.goTo(400);
    h.dialogs.answerQuestion(true);
    h.click(u"deleteStudentButton"_s);
    QCOMPARE(h.panel->currentNumber(), 300);
    shows({}, none);
    h.data.db().run(u"DELETE FROM OGRNCLR"_s);
    h.panel->rereadList();
    // With no students and no current one, the loan list is empty and the figures label shows
    // nothing at all.
    shows({}, QString());
}
