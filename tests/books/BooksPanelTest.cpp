/*
 * Drives BooksPanel through its widgets by object name, on the BookFixture books. ScriptedDialogs
 * records each message box and question, and FakeGate answers the lock's requests and records
 * which actions were asked. Each test builds a Setup, clicks and types, then checks the panel's
 * state, the current book, which large buttons are enabled, the messages shown and the rows in
 * KTAPLAR. The text order of book numbers (1, 10, 2, 5, 5, 5, 7) fixes how many navigation clicks
 * reach a given book.
 */
#include "BooksPanel.h"

#include "BookFixture.h"
#include "FakeGate.h"
#include "FramePictures.h"
#include "KeyTyping.h"
#include "ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The panel alone, on the fixture's books, with scripted boxes and a lock that says yes.
class BooksPanelTest : public QObject
{
    Q_OBJECT

    struct Setup
    {
        BookFixture fixture;
        ScriptedDialogs dialogs;
        FakeGate gate;
        // Members are built in declaration order, so fixture, dialogs and gate exist before the
        // panel that takes references to them.
        BooksPanel panel{fixture.db(), dialogs, gate};
        Setup()
        {
            // prepareOpening runs before show, the same order the reopening test repeats.
            panel.prepareOpening();
            panel.show();
        }
        template <typename T> T* child(const QString& name)
        {
            T* widget = panel.findChild<T*>(name);
            // A wrong name aborts the run with that name instead of failing later on a null
            // pointer.
            if (!widget)
                qFatal("no child %s", qPrintable(name));
            return widget;
        }
        QLineEdit* edit(const QString& name) { return child<QLineEdit>(name); }
        void click(const QString& name) { child<QAbstractButton>(name)->click(); }
        QString current() { return panel.currentBook().number + u'|' + panel.currentBook().title; }
        // Which of the four large buttons are enabled, as "ESGB" with '-' for disabled ones.
        QString largeButtons()
        {
            QString flags;
            const QStringList names = {u"addBookButton"_s, u"deleteBookButton"_s, u"updateBookButton"_s,
                                       u"findBookButton"_s};
            for (int i = 0; i < names.size(); ++i)
                flags += child<QAbstractButton>(names[i])->isEnabled() ? u"ESGB"_s.at(i) : u'-';
            return flags;
        }
        void shoot(const QString& name)
        {
            const QString dir = qEnvironmentVariable("OKUVAN_SCREENSHOT_DIR");
            // Screenshots are saved only when OKUVAN_SCREENSHOT_DIR is set; otherwise shoot does
            // nothing.
            if (!dir.isEmpty())
                panel.grab().save(QDir(dir).filePath(name + u".png"_s));
        }
    };

private slots:
    void initTestCase() { initFrameResources(); }

    void opensInBrowseOnTheFirstBook()
    {
        Setup s;
        // The first book in text order is 1|Çalıkuşu with shelf count 2, and every field is
        // read-only while browsing.
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QCOMPARE(s.current(), u"1|Çalıkuşu"_s);
        QCOMPARE(s.edit(u"bookShelfEdit"_s)->text(), u"2"_s);
        for (const QString& name : {u"bookNumberEdit"_s, u"bookTitleEdit"_s, u"bookAuthorEdit"_s,
                                    u"bookPublisherEdit"_s, u"bookCopiesEdit"_s, u"bookShelfEdit"_s})
            QVERIFY(!s.edit(name)->isEnabled());
        QVERIFY(s.child<QWidget>(u"bookNavigator"_s)->isVisible());
        QVERIFY(!s.child<QWidget>(u"saveUpdateButton"_s)->isVisible());
        QVERIFY(!s.child<QWidget>(u"addBookGroupBox"_s)->isVisible());
        QVERIFY(!s.child<QWidget>(u"bookSearchGroupBox"_s)->isVisible());
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
        s.shoot(u"books-browse"_s);

        // Last, then previous, gives 7|Istanbul Notları and then 5|Kar, the last of the three
        // books numbered 5; next is disabled at the end.
        s.click(u"lastBookButton"_s);
        QCOMPARE(s.current(), u"7|Istanbul Notları"_s);
        QVERIFY(!s.child<QWidget>(u"nextBookButton"_s)->isEnabled());
        s.click(u"previousBookButton"_s);
        QCOMPARE(s.current(), u"5|Kar"_s);
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void addingABookKeepsTheFormOpenAndEmpty()
    {
        Setup s;
        s.click(u"addBookButton"_s);
        // The gate is asked once, for AddBook, before the form opens.
        QCOMPARE(s.gate.asked, QList{AdminGate::Action::AddBook});
        QCOMPARE(s.panel.state(), BooksPanel::State::Adding);
        QVERIFY(s.child<QWidget>(u"addBookGroupBox"_s)->isVisible());
        QCOMPARE(s.largeButtons(), u"E---"_s);
        QVERIFY(!s.child<QWidget>(u"saveBookButton"_s)->isEnabled());
        // The list behind the add form follows the typed number, so with none typed it is empty.
        QCOMPARE(s.panel.list().count(), 0); // no held number yet

        KeyTyping::type(s.edit(u"newBookNumberEdit"_s), u"  30 "_s);
        KeyTyping::type(s.edit(u"newBookTitleEdit"_s), u" Şu Çılgın Türkler"_s);
        KeyTyping::type(s.edit(u"newBookAuthorEdit"_s), u"Turgut Özakman"_s);
        KeyTyping::type(s.edit(u"newBookCopiesEdit"_s), u"04"_s);
        // Leading blanks are removed as they are typed while a trailing one stays. The saved row
        // shows number 30, copies 4 from "04", an empty publisher, and a shelf count equal to the
        // copies.
        QCOMPARE(s.edit(u"newBookNumberEdit"_s)->text(), u"30 "_s); // leading blanks go while typing
        QCOMPARE(s.edit(u"newBookTitleEdit"_s)->text(), u"Şu Çılgın Türkler"_s);
        QVERIFY(s.child<QWidget>(u"saveBookButton"_s)->isEnabled());
        s.shoot(u"books-adding"_s);
        s.click(u"saveBookButton"_s);

        QCOMPARE(s.dialogs.messages(), QStringList{u"Kitap eklendi"_s});
        QVERIFY(s.fixture.rows().contains(u"30|Şu Çılgın Türkler|4||Turgut Özakman|4"_s));
        // After a save the panel stays in Adding with the fields cleared and disabled, and the
        // current book does not change.
        QCOMPARE(s.panel.state(), BooksPanel::State::Adding);
        QCOMPARE(s.current(), u"1|Çalıkuşu"_s);
        QCOMPARE(s.edit(u"newBookTitleEdit"_s)->text(), QString());
        QVERIFY(!s.edit(u"newBookTitleEdit"_s)->isEnabled());
        QCOMPARE(s.largeButtons(), u"E---"_s);
        // The cleared form leaves the save button enabled, and with every field empty only the
        // number check reports.
        s.click(u"saveBookButton"_s); // enabled by the clearing: only the first check speaks
        QCOMPARE(s.dialogs.lastMessage(), u"Lütfen kitap numarasını giriniz"_s);

        // Clicking add again re-enables the form for the next book.
        s.click(u"addBookButton"_s); // the next book
        QVERIFY(s.edit(u"newBookNumberEdit"_s)->isEnabled());
        s.click(u"closeAddButton"_s);
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QVERIFY(!s.child<QWidget>(u"addBookGroupBox"_s)->isVisible());
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
    }

    void refusedAddKeepsTheForm_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("listed"); // books in the list behind the form afterwards
        // For number 30 no book matches, so the list is empty; for 5 it holds the three books
        // numbered 5.
        QTest::newRow("no title") << u"30"_s << QString() << u"1"_s << u"Lütfen kitap adını giriniz"_s << 0;
        QTest::newRow("count in words") << u"30"_s << u"Nutuk"_s << u"bir"_s
                                        << u"Kitap sayısı 0 ya da daha büyük bir tam sayı olmalıdır."_s << 0;
        // 5|Kar already exists, so the pair is refused while the list shows the three books
        // numbered 5.
        QTest::newRow("taken pair") << u"5"_s << u"Kar"_s << u"1"_s
                                    << u"Aynı numara ve isimde bir kitap kayıtlı"_s << 3;
    }
    void refusedAddKeepsTheForm()
    {
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, copies);
        QFETCH(QString, message);
        QFETCH(int, listed);
        Setup s;
        s.click(u"addBookButton"_s);
        KeyTyping::type(s.edit(u"newBookNumberEdit"_s), number);
        KeyTyping::type(s.edit(u"newBookTitleEdit"_s), title);
        KeyTyping::type(s.edit(u"newBookCopiesEdit"_s), copies);
        s.click(u"saveBookButton"_s);
        QCOMPARE(s.dialogs.messages(), QStringList{message});
        QCOMPARE(s.panel.state(), BooksPanel::State::Adding);
        QCOMPARE(s.edit(u"newBookTitleEdit"_s)->text(), title);
        QCOMPARE(s.panel.list().count(), listed);
        // No refusal writes anything: the table keeps its seven rows.
        QCOMPARE(s.fixture.rows().size(), 7);
    }

    void updatingEditsTheBookShownAndReturnsToTheFirst()
    {
        Setup s;
        s.click(u"lastBookButton"_s);
        s.click(u"previousBookButton"_s); // 5|Kar, the last of three books numbered 5
        // Updating narrows the list to the three books sharing number 5 and disables all four
        // large buttons and the navigator.
        s.click(u"updateBookButton"_s);
        QCOMPARE(s.gate.asked, QList{AdminGate::Action::UpdateBook});
        QCOMPARE(s.panel.state(), BooksPanel::State::Updating);
        QCOMPARE(s.current(), u"5|Kar"_s);
        QCOMPARE(s.panel.list().count(), 3);
        QCOMPARE(s.largeButtons(), u"----"_s);
        QVERIFY(!s.child<QWidget>(u"bookNavigator"_s)->isVisible());
        QVERIFY(s.edit(u"bookShelfEdit"_s)->isEnabled());
        // Save stays disabled until a field changes.
        QVERIFY(!s.child<QWidget>(u"saveUpdateButton"_s)->isEnabled());

        QLineEdit* copies = s.edit(u"bookCopiesEdit"_s);
        copies->selectAll();
        KeyTyping::type(copies, u"9"_s);
        QVERIFY(s.child<QWidget>(u"saveUpdateButton"_s)->isEnabled());
        s.shoot(u"books-updating"_s);
        s.click(u"saveUpdateButton"_s);

        QVERIFY(s.dialogs.shown().isEmpty());
        // Only the copies changed: copies becomes 9 while the shelf count keeps 4.
        QVERIFY(s.fixture.rows().contains(u"5|Kar|9|İletişim|Orhan Pamuk|4"_s));
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QCOMPARE(s.current(), u"5|Kar"_s); // the saved book stays shown, in the whole list
        // After the save the whole list of seven books is back, with Kar still current.
        QCOMPARE(s.panel.list().count(), 7);
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
        QVERIFY(!s.edit(u"bookCopiesEdit"_s)->isEnabled());
    }

    void refusedUpdateStaysInUpdating()
    {
        Setup s;
        s.click(u"nextBookButton"_s);
        s.click(u"nextBookButton"_s);
        s.click(u"nextBookButton"_s); // 5|Aşk
        s.click(u"updateBookButton"_s);
        QLineEdit* title = s.edit(u"bookTitleEdit"_s);
        title->selectAll();
        // Renaming 5|Aşk to Kar would duplicate 5|Kar, so the update is refused and the typed
        // title stays.
        KeyTyping::type(title, u"Kar"_s);
        s.click(u"saveUpdateButton"_s);
        QCOMPARE(s.dialogs.messages(),
                 QStringList{u"Aynı numara ve isimde kitap kayıtlı olduğu için kayıt güncellenemedi."_s});
        QCOMPARE(s.panel.state(), BooksPanel::State::Updating);
        QCOMPARE(title->text(), u"Kar"_s);

        // Cancelling returns to Browse on the first book and writes nothing.
        s.click(u"cancelUpdateButton"_s);
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QCOMPARE(s.current(), u"1|Çalıkuşu"_s);
        QCOMPARE(s.fixture.rows().size(), 7);
        QVERIFY(s.fixture.rows().contains(u"5|Aşk|1|Yapı Kredi|Elif Şafak|1"_s));
    }

    void lockingCancelsAnUpdateAndAnAdd()
    {
        Setup s;
        s.click(u"updateBookButton"_s);
        // Locking while updating drops back to Browse with the fields read-only again.
        s.gate.lock();
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QVERIFY(s.child<QWidget>(u"bookNavigator"_s)->isVisible());
        QVERIFY(!s.edit(u"bookNumberEdit"_s)->isEnabled());

        s.click(u"addBookButton"_s);
        KeyTyping::type(s.edit(u"newBookNumberEdit"_s), u"40"_s);
        // Locking while adding hides the form and clears what was typed, without any message.
        s.gate.lock();
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QVERIFY(!s.child<QWidget>(u"addBookGroupBox"_s)->isVisible());
        QCOMPARE(s.edit(u"newBookNumberEdit"_s)->text(), QString());
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    void refusedLockChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Kitap Ekle") << u"addBookButton"_s;
        QTest::newRow("Güncelle") << u"updateBookButton"_s;
        QTest::newRow("Kitap Sil") << u"deleteBookButton"_s;
    }
    void refusedLockChangesNothing()
    {
        QFETCH(QString, button);
        Setup s;
        s.click(u"nextBookButton"_s);
        // The queued false makes the gate refuse the next request.
        s.gate.answers.enqueue(false);
        // After one next the current book is 10|Işık Yolu, and the refused gate leaves it, the
        // state and the table as they were.
        s.click(button);
        QCOMPARE(s.gate.asked.size(), 1);
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QCOMPARE(s.current(), u"10|Işık Yolu"_s);
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
        QVERIFY(s.dialogs.shown().isEmpty()); // what a wrong password shows is the lock's business
        QCOMPARE(s.fixture.rows().size(), 7);
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("left");
        // The yes row deletes a book that is out on loan: the table drops to 6 rows while
        // loanCount stays 1.
        QTest::newRow("yes, though out on loan") << true << u"Seçilen kitap silindi"_s << 6;
        QTest::newRow("no") << false << u"Kitap silme iptal edildi"_s << 7;
    }
    void deletingAsksFirst()
    {
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(int, left);
        Setup s;
        // Four clicks from 1 pass 10, 2 and 5|Aşk to reach 5|Beyaz Kale.
        for (int i = 0; i < 4; ++i)
            s.click(u"nextBookButton"_s); // 5|Beyaz Kale
        // The answer is queued before the click so that the question finds it.
        s.dialogs.answerQuestion(yes);
        s.click(u"deleteBookButton"_s);
        QCOMPARE(s.gate.asked, QList{AdminGate::Action::DeleteBook});
        QCOMPARE(s.dialogs.questions(),
                 QStringList{u"Seçilen kitap silinecek. Emin misiniz? Bu işlem geri alınamaz.\n\n"
                             u"Seçilen kitap:  Beyaz Kale"_s});
        // The first box shown is the question, with caption Okuvan.
        QCOMPARE(s.dialogs.shown().first().caption, u"Okuvan"_s);
        QCOMPARE(s.dialogs.messages(), QStringList{message});
        QCOMPARE(s.fixture.rows().size(), left);
        QCOMPARE(s.fixture.loanCount(), 1);
        // After a deletion the panel returns to the first book; after a no it stays.
        QCOMPARE(s.current(), yes ? u"1|Çalıkuşu"_s : u"5|Beyaz Kale"_s);
    }

    void searchingMovesTheCurrentBook()
    {
        Setup s;
        // Opening search leaves the book fields read-only and the field chooser empty.
        s.click(u"findBookButton"_s);
        QVERIFY(s.panel.searchOpen());
        QVERIFY(!s.edit(u"bookNumberEdit"_s)->isEnabled());
        auto* chooser = s.child<QComboBox>(u"searchFieldComboBox"_s);
        QLineEdit* value = s.edit(u"searchValueEdit"_s);
        QCOMPARE(chooser->currentText(), QString());

        // Typing with no field chosen reports it and clears the typed value.
        KeyTyping::type(value, u"k"_s);
        QCOMPARE(s.dialogs.messages(), QStringList{u"Lütfen arama alanını seçiniz"_s});
        QCOMPARE(value->text(), QString());

        chooser->setCurrentText(u"Kitap Adı"_s);
        // A lower-case "ış" finds 10|Işık Yolu, whose title begins with a capital I.
        KeyTyping::type(value, u"ış"_s);
        QCOMPARE(s.current(), u"10|Işık Yolu"_s);
        KeyTyping::type(value, u"x"_s); // no match: the book stays
        QCOMPARE(s.current(), u"10|Işık Yolu"_s);

        chooser->setCurrentIndex(chooser->findText(u"Yazarı"_s)); // choosing clears the value
        QCOMPARE(value->text(), QString());
        // Upper-case ORH finds the first Orhan Pamuk book, 5|Beyaz Kale.
        KeyTyping::type(value, u"ORH"_s);
        QCOMPARE(s.current(), u"5|Beyaz Kale"_s);
        s.shoot(u"books-search"_s);

        // Closing search resets the chooser and leaves the list sorted by author, so next walks to
        // Kar and then Çalıkuşu.
        s.click(u"closeSearchButton"_s);
        QVERIFY(!s.panel.searchOpen());
        QCOMPARE(chooser->currentText(), QString());
        QCOMPARE(s.panel.list().order(), BookList::Order::ByAuthor);
        s.click(u"nextBookButton"_s);
        QCOMPARE(s.current(), u"5|Kar"_s);
        s.click(u"nextBookButton"_s);
        QCOMPARE(s.current(), u"1|Çalıkuşu"_s); // Reşat Nuri after Orhan Pamuk
        // Only the missing-field message was shown during the whole search.
        QCOMPARE(s.dialogs.messages().size(), 1);
    }

    void closingAndReopeningShowsFreshShelfCounts()
    {
        Setup s;
        // The spy counts the panel's closed signal, which is declared on ContentPanel.
        QSignalSpy closed(&s.panel, &ContentPanel::closed);
        s.click(u"updateBookButton"_s);
        // Closing in the middle of an update hides the panel and leaves it in Browse.
        s.panel.closeButton()->click();
        QCOMPARE(closed.count(), 1);
        QVERIFY(s.panel.isHidden());
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);

        // Lending while the panel is closed lowers a shelf count.
        s.fixture.db().run(u"UPDATE KTAPLAR SET RAFADET = RAFADET - 1 WHERE NUMARASI = '1'"_s);
        // prepareOpening reads the table again, so the lowered shelf count of 1 shows.
        s.panel.prepareOpening();
        s.panel.show();
        QCOMPARE(s.current(), u"1|Çalıkuşu"_s);
        QCOMPARE(s.edit(u"bookShelfEdit"_s)->text(), u"1"_s);
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
        QVERIFY(s.child<QWidget>(u"bookNavigator"_s)->isVisible());
    }

    void engineFailureIsShownAndLeavesTheState()
    {
        Setup s;
        s.click(u"addBookButton"_s);
        KeyTyping::type(s.edit(u"newBookNumberEdit"_s), u"30"_s);
        KeyTyping::type(s.edit(u"newBookTitleEdit"_s), u"Nutuk"_s);
        KeyTyping::type(s.edit(u"newBookCopiesEdit"_s), u"1"_s);
        // Renaming the table makes the next write fail in the database engine.
        s.fixture.db().exec(u"ALTER TABLE KTAPLAR RENAME TO KTAPLAR_GITTI"_s);
        s.click(u"saveBookButton"_s);
        // The failure is one critical box naming KTAPLAR, and the form and its state are kept for
        // another try.
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown().first().kind, ScriptedDialogs::Kind::Critical);
        QVERIFY(s.dialogs.lastMessage().contains(u"KTAPLAR"_s));
        QCOMPARE(s.panel.state(), BooksPanel::State::Adding);
        QCOMPARE(s.edit(u"newBookTitleEdit"_s)->text(), u"Nutuk"_s);

        s.click(u"cancelAddButton"_s); // the list cannot be read: the error shows, the form closes
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        // Update cannot start on an unreadable list, so the state stays Browse; the three messages
        // are the save error, the cancel error and this one.
        s.click(u"updateBookButton"_s);
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
        QCOMPARE(s.largeButtons(), u"ESGB"_s);
        QCOMPARE(s.dialogs.messages().size(), 3);
    }

    void emptyListOffersNothingToChange()
    {
        Setup s;
        // With an empty table, currentRow is -1, and update and delete report that nothing is
        // selected without asking the gate.
        s.fixture.db().exec(u"DELETE FROM KTAPLAR"_s);
        s.panel.prepareOpening();
        QCOMPARE(s.panel.currentRow(), -1);
        s.click(u"updateBookButton"_s);
        s.click(u"deleteBookButton"_s);
        QVERIFY(s.gate.asked.isEmpty());
        QCOMPARE(s.dialogs.messages(), (QStringList{u"Güncellenecek bir kitap seçili değil"_s,
                                                    u"Silinecek bir kitap seçili değil"_s}));
        QCOMPARE(s.panel.state(), BooksPanel::State::Browse);
    }
};

// QTEST_MAIN creates a full widget application, which the panel needs, whereas the archive tests
// use the GUI-less form.
QTEST_MAIN(BooksPanelTest)
#include "BooksPanelTest.moc"
