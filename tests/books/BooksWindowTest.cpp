/*
 * Drives the real main window through its books panel the way a user would: clicking buttons by
 * object name, typing key by key, and answering scripted password and question dialogs.
 * BooksWindow seeds the fixture books, finds the panel and opens it with the books tile, then
 * offers helpers for finding children, stepping to a book and retyping a field. The tests check
 * the panel's Browse, Adding and Updating states, the administrator lock gate, which book is
 * current after each operation, and the search box. They also check that changes reach the
 * database and its loan records.
 */
#include "AdminLock.h"
#include "BookFixture.h"
#include "BooksPanel.h"
#include "KeyTyping.h"
#include "Lending.h"
#include "MainWindowFixture.h"
#include "Returning.h"
#include "RowModel.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using State = BooksPanel::State;

// Lets the panel's states be used as a QTest data column.
Q_DECLARE_METATYPE(BooksPanel::State)

namespace {
// The real main window on the fixture's books, with the books tile clicked.
struct BooksWindow
{
    MainWindowFixture app;
    BooksPanel* panel;

    // Fills the fixture books before clicking the tile, so the opened panel shows them. A missing
    // panel stops the whole run with qFatal instead of failing one test.
    BooksWindow()
    {
        BookFixture::fill(app.database());
        panel = qobject_cast<BooksPanel*>(app.window().booksPanel());
        if (!panel)
            qFatal("the books tile has no books panel");
        app.clickTile(MainWindow::Tile::Books);
    }
    // Looks a child up by object name under the panel. An unknown name ends the whole run, so a
    // renamed widget shows up at once.
    template <typename T = QWidget> T* child(const QString& name)
    {
        T* widget = panel->findChild<T*>(name);
        if (!widget)
            qFatal("no child %s", qPrintable(name));
        return widget;
    }
    QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
    void click(const QString& name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    QString current() const { return panel->currentBook().number + u'|' + panel->currentBook().title; }
    // Starts from the first book and clicks Next until the wanted number|title is current or Next
    // is disabled at the end of the list.
    void goTo(const QString& book)
    {
        click(u"firstBookButton"_s);
        while (current() != book && child(u"nextBookButton"_s)->isEnabled())
            click(u"nextBookButton"_s);
        QCOMPARE(current(), book);
    }
    // Selecting all first makes the typed text replace the field instead of adding to it.
    void retype(const QString& field, const QString& text)
    {
        edit(field)->selectAll();
        KeyTyping::type(edit(field), text);
    }
    QStringList rows() { return BookFixture::rows(app.database()); }
    // Saves a picture of the window only when OKUVAN_SCREENSHOT_DIR is set; otherwise it does
    // nothing.
    void shoot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("OKUVAN_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            app.window().grab().save(QDir(dir).filePath(name + u".png"_s));
    }
};

// Names the action the current-book test performs; each data row pairs one with its expected
// state, current book and messages.
enum class Operation { SaveNewBook, CancelAdd, SaveUpdate, RefusedUpdate, CancelUpdate, DeleteYes, DeleteNo };
} // namespace

Q_DECLARE_METATYPE(Operation)

class BooksWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void tileOpensTheBrowseStateInTheStandardOrder()
    {
        BooksWindow w;
        QVERIFY(w.panel->isVisible());
        QCOMPARE(w.panel->state(), State::Browse);
        QCOMPARE(w.current(), u"1|Çalıkuşu"_s);
        QVERIFY(w.child(u"bookNavigator"_s)->isVisible());
        QVERIFY(!w.edit(u"bookNumberEdit"_s)->isEnabled());
        w.shoot(u"window-books-browse"_s);

        // Leave it mid-update and in author order; the tile brings back Browse, standard order.
        w.click(u"findBookButton"_s);
        w.child<QComboBox>(u"searchFieldComboBox"_s)->setCurrentText(u"Yazarı"_s);
        KeyTyping::type(w.edit(u"searchValueEdit"_s), u"o"_s);
        QCOMPARE(w.panel->list().order(), BookList::Order::ByAuthor);
        w.click(u"closeSearchButton"_s);
        w.click(u"updateBookButton"_s);
        QCOMPARE(w.panel->state(), State::Updating);
        QTest::mouseClick(w.panel->closeButton(), Qt::LeftButton);
        QVERIFY(w.panel->isHidden());
        QCOMPARE(w.app.window().openPanelMarker(), u"0"_s);

        // A loan taken while the panel is closed shows at the next opening.
        w.app.database().run(
            u"INSERT INTO OGRNCLR (NUMARA, AD, SOYAD, SINIF, SUBE) VALUES (120, 'Ayşe', 'Yılmaz', 6, 'A')"_s);
        // The lend call gets a callback that answers true to whatever text it is given.
        const LoanOutcome loan =
            Lending(w.app.database())
                .lend({QDate::currentDate(), BookChoice{u"1"_s, u"Çalıkuşu"_s}, false, u"120"_s, {}},
                      [](const QString&) { return true; });
        QVERIFY(loan.isDone());
        w.app.clickTile(MainWindow::Tile::Books);
        QCOMPARE(w.panel->state(), State::Browse);
        QCOMPARE(w.panel->list().order(), BookList::Order::Standard);
        QCOMPARE(w.current(), u"1|Çalıkuşu"_s);
        // Book 1 had 2 copies on the shelf. The loan taken while the panel was closed must show as
        // 1 on reopening.
        QCOMPARE(w.edit(u"bookShelfEdit"_s)->text(), u"1"_s);
        QVERIFY(!w.panel->searchOpen());
        QVERIFY(w.app.dialogs().shown().isEmpty());
    }

    // The administrator password is "gizli " with a trailing blank and must match exactly. A wrong
    // answer shows the wrong-password message only for Güncelle. For Kitap Ekle and Kitap Sil, and
    // for a cancelled prompt, no message appears and the panel stays in Browse.
    void lockGate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer"); // a null text cancels the prompt
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<State>("state");
        const QStringList none;
        const QStringList wrong{u"Yönetici şifresini yanlış girdiniz"_s};
        QTest::newRow("Kitap Ekle, wrong") << u"addBookButton"_s << u"yanlış"_s << none << State::Browse;
        QTest::newRow("Güncelle, wrong") << u"updateBookButton"_s << u"yanlış"_s << wrong << State::Browse;
        QTest::newRow("Kitap Sil, wrong") << u"deleteBookButton"_s << u"yanlış"_s << none << State::Browse;
        QTest::newRow("Güncelle, cancelled") << u"updateBookButton"_s << QString() << none << State::Browse;
        QTest::newRow("Güncelle, trailing blank missing")
            << u"updateBookButton"_s << u"gizli"_s << wrong << State::Browse;
        QTest::newRow("Kitap Ekle, right") << u"addBookButton"_s << u"gizli "_s << none << State::Adding;
        QTest::newRow("Güncelle, right") << u"updateBookButton"_s << u"gizli "_s << none << State::Updating;
        QTest::newRow("Kitap Sil, right, then No")
            << u"deleteBookButton"_s << u"gizli "_s << QStringList{u"Kitap silme iptal edildi"_s}
            << State::Browse;
    }
    void lockGate()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        QFETCH(State, state);
        BooksWindow w;
        w.app.setAdministratorPassword(u"gizli "_s);
        w.goTo(u"5|Kar"_s);
        // Answers are queued before the click: the password for the prompt, then No for any delete
        // question.
        w.app.dialogs().answerPassword(answer.isNull() ? std::nullopt : std::optional(answer));
        w.app.dialogs().answerQuestion(false);
        w.click(button);

        const auto& shown = w.app.dialogs().shown();
        // Whatever the answer, the first dialog must be the password prompt with this caption.
        QCOMPARE(shown.first().kind, ScriptedDialogs::Kind::Password);
        QCOMPARE(shown.first().caption, u"Okuvan Yönetici Şifre Girişi"_s);
        QCOMPARE(w.app.dialogs().messages(), messages);
        QCOMPARE(w.panel->state(), state);
        const bool right = answer == u"gizli "_s;
        QCOMPARE(w.app.lock().isUnlocked(), right);
        // The delete question is asked only after a right password on Kitap Sil.
        QCOMPARE(w.app.dialogs().questions().size(), right && button == u"deleteBookButton"_s ? 1 : 0);
        // Adding clears the shown book, so its empty number and title join to just the separator.
        QCOMPARE(w.current(), state == State::Browse   ? u"5|Kar"_s
                              : state == State::Adding ? u"|"_s
                                                       : u"5|Kar"_s);
        // No case writes anything, so the seven fixture rows remain.
        QCOMPARE(w.rows().size(), 7);
    }

    void currentBookAfterEachOperation_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("current");
        QTest::addColumn<State>("state");
        QTest::addColumn<QStringList>("messages");
        // After a saved add, the panel stays in Adding for the next book and the current book
        // moves to the first one. A refused update stays in Updating on 5|Kar, while the cancels
        // and a confirmed delete return to the first book.
        QTest::newRow("Kaydet a new book")
            << Operation::SaveNewBook << u"1|Çalıkuşu"_s << State::Adding << QStringList{u"Kitap eklendi"_s};
        QTest::newRow("İptal the add")
            << Operation::CancelAdd << u"1|Çalıkuşu"_s << State::Browse << QStringList();
        // The corrected book stays shown, at its place in the whole list.
        QTest::newRow("Değişikliği Kaydet")
            << Operation::SaveUpdate << u"5|Kar Tanesi"_s << State::Browse << QStringList();
        QTest::newRow("Değişikliği Kaydet refused")
            << Operation::RefusedUpdate << u"5|Kar"_s << State::Updating
            << QStringList{u"Aynı numara ve isimde kitap kayıtlı olduğu için kayıt güncellenemedi."_s};
        QTest::newRow("İptal the update")
            << Operation::CancelUpdate << u"1|Çalıkuşu"_s << State::Browse << QStringList();
        QTest::newRow("Kitap Sil, Yes") << Operation::DeleteYes << u"1|Çalıkuşu"_s << State::Browse
                                        << QStringList{u"Seçilen kitap silindi"_s};
        QTest::newRow("Kitap Sil, No") << Operation::DeleteNo << u"5|Kar"_s << State::Browse
                                       << QStringList{u"Kitap silme iptal edildi"_s};
    }
    void currentBookAfterEachOperation()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, current);
        QFETCH(State, state);
        QFETCH(QStringList, messages);
        BooksWindow w; // no administrator password: nothing is locked
        w.goTo(u"5|Kar"_s);
        switch (operation) {
        case Operation::SaveNewBook:
        case Operation::CancelAdd:
            w.click(u"addBookButton"_s);
            // Number 5 is already in use, but the pair 5|Masumiyet Müzesi is free, so the save
            // goes through.
            KeyTyping::type(w.edit(u"newBookNumberEdit"_s), u"5"_s);
            KeyTyping::type(w.edit(u"newBookTitleEdit"_s), u"Masumiyet Müzesi"_s);
            KeyTyping::type(w.edit(u"newBookCopiesEdit"_s), u"2"_s);
            w.shoot(u"window-books-adding"_s);
            w.click(operation == Operation::SaveNewBook ? u"saveBookButton"_s : u"cancelAddButton"_s);
            break;
        case Operation::SaveUpdate:
        case Operation::RefusedUpdate:
        case Operation::CancelUpdate:
            w.click(u"updateBookButton"_s);
            QCOMPARE(w.current(), u"5|Kar"_s); // the book shown, not the first numbered 5
            // Aşk collides with the existing 5|Aşk, which produces the refused case.
            w.retype(u"bookTitleEdit"_s, operation == Operation::RefusedUpdate ? u"Aşk"_s : u"Kar Tanesi"_s);
            w.shoot(u"window-books-updating"_s);
            w.click(operation == Operation::CancelUpdate ? u"cancelUpdateButton"_s : u"saveUpdateButton"_s);
            break;
        case Operation::DeleteYes:
        case Operation::DeleteNo:
            w.app.dialogs().answerQuestion(operation == Operation::DeleteYes);
            w.click(u"deleteBookButton"_s);
            break;
        }
        QCOMPARE(w.app.dialogs().messages(), messages);
        QCOMPARE(w.panel->state(), state);
        QCOMPARE(w.current(), current);
        const QStringList rows = w.rows();
        // The new book is stored with an empty publisher and author and with both copies on the
        // shelf.
        QCOMPARE(rows.contains(u"5|Masumiyet Müzesi|2|||2"_s), operation == Operation::SaveNewBook);
        QCOMPARE(rows.contains(u"5|Kar Tanesi|4|İletişim|Orhan Pamuk|4"_s),
                 operation == Operation::SaveUpdate);
        // The filter matches the exact title Kar, which leaves the table only when the book is
        // renamed or deleted.
        QCOMPARE(rows.filter(u"|Kar|"_s).size(),
                 operation == Operation::SaveUpdate || operation == Operation::DeleteYes ? 0 : 1);
        QVERIFY(w.app.dialogs().unexpected().isEmpty());
    }

    // Turning the lock switch off while Updating or Adding drops back to Browse. It disables the
    // edits and hides the add box without any message.
    void lockingCancelsAnUpdateAndAnAdd()
    {
        BooksWindow w;
        w.app.setAdministratorPassword(u"gizli"_s);
        w.app.dialogs().answerPassword(u"gizli"_s);
        w.click(u"updateBookButton"_s);
        QCOMPARE(w.panel->state(), State::Updating);
        w.app.lock().setSwitch(false);
        QCOMPARE(w.panel->state(), State::Browse);
        QVERIFY(w.child(u"bookNavigator"_s)->isVisible());
        QVERIFY(!w.edit(u"bookTitleEdit"_s)->isEnabled());

        w.app.dialogs().answerPassword(u"gizli"_s);
        w.click(u"addBookButton"_s);
        QCOMPARE(w.panel->state(), State::Adding);
        w.app.lock().setSwitch(false);
        QCOMPARE(w.panel->state(), State::Browse);
        QVERIFY(!w.child(u"addBookGroupBox"_s)->isVisible());
        QVERIFY(w.app.dialogs().messages().isEmpty());
    }

    void listIsReadAtStart()
    {
        // A library with books from the first start on: nothing has clicked the books tile.
        MainWindowFixture app;
        BookFixture::fill(app.database());
        // After a restart, the panel must already hold the seven books and show the first, before
        // the tile is ever clicked.
        QVERIFY(app.restart());
        const auto* panel = qobject_cast<BooksPanel*>(app.window().booksPanel());
        QCOMPARE(panel->list().count(), 7);
        QCOMPARE(panel->currentBook().title, u"Çalıkuşu"_s);
    }

    // Correcting the title of a lent book through the panel keeps the loan pointing at it: the
    // return raises the book's shelf count again.
    void correctedLentBookComesBackToItsShelf()
    {
        BooksWindow w;
        w.goTo(u"5|Beyaz Kale"_s); // one copy out, none on the shelf
        w.click(u"updateBookButton"_s);
        w.retype(u"bookTitleEdit"_s, u"Beyaz Kale (Roman)"_s);
        w.click(u"saveUpdateButton"_s);
        QCOMPARE(w.panel->state(), State::Browse);

        Returning returning(w.app.database());
        RowModel loans;
        // The loan is found by book number alone and must already carry the corrected title.
        returning.findLoansByBook(loans, u"5"_s);
        QCOMPARE(loans.rowCount(), 1);
        const OpenLoan loan = Returning::loanAt(loans, 0);
        QCOMPARE(loan.bookTitle, u"Beyaz Kale (Roman)"_s);
        const ReturnOutcome back = returning.giveBack({QDate::currentDate(), true, true, false, loan.id});
        QVERIFY2(back.isDone(), qPrintable(back.message()));
        // The return lifts the renamed row's shelf count from 0 to 1, so the loan and the book
        // still match by number and title.
        QVERIFY(w.rows().contains(u"5|Beyaz Kale (Roman)|2|İletişim|Orhan Pamuk|1"_s));
    }

    void searchBoxMessages()
    {
        BooksWindow w;
        w.click(u"findBookButton"_s);
        QVERIFY(w.panel->searchOpen());
        // The box lies over the four large buttons.
        const QRect box = w.child(u"bookSearchGroupBox"_s)->geometry();
        for (const QString& name :
             {u"addBookButton"_s, u"deleteBookButton"_s, u"updateBookButton"_s, u"findBookButton"_s})
            QVERIFY(box.contains(w.child(name)->geometry()));

        auto* chooser = w.child<QComboBox>(u"searchFieldComboBox"_s);
        QLineEdit* value = w.edit(u"searchValueEdit"_s);
        // With no field chosen, typing shows one message and clears the value.
        KeyTyping::type(value, u"a"_s);
        QCOMPARE(w.app.dialogs().messages(), QStringList{u"Lütfen arama alanını seçiniz"_s});
        QCOMPARE(value->text(), QString());

        // Free text that names no field moves nothing and, as the final count shows, adds no
        // second message.
        KeyTyping::type(chooser->lineEdit(), u"Basım"_s); // free text that names no field
        KeyTyping::type(value, u"o"_s);
        QCOMPARE(w.current(), u"1|Çalıkuşu"_s);

        // Choosing a field empties the value box.
        chooser->setCurrentIndex(chooser->findText(u"Numara"_s));
        QCOMPARE(value->text(), QString());
        KeyTyping::type(value, u"7"_s);
        QCOMPARE(w.current(), u"7|Istanbul Notları"_s);
        chooser->setCurrentIndex(chooser->findText(u"Yayınevi"_s));
        // Upper-case İLE folds to ile and reaches the first İletişim book in publisher order,
        // 5|Beyaz Kale.
        KeyTyping::type(value, u"İLE"_s);
        QCOMPARE(w.current(), u"5|Beyaz Kale"_s);
        w.shoot(u"window-books-search"_s);

        w.click(u"closeSearchButton"_s);
        QVERIFY(!w.panel->searchOpen());
        // Only the message from the first typing remains after the search box closes.
        QCOMPARE(w.app.dialogs().messages().size(), 1);
    }
};

QTEST_MAIN(BooksWindowTest)
#include "BooksWindowTest.moc"
