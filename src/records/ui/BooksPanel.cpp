#include "BooksPanel.h"

#include "AdminGate.h"
#include "BookSearch.h"
#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "FramePictures.h"
#include "LargeButton.h"
#include "ReadableField.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;
using FramePictures::Picture;

namespace {
QLineEdit* makeField(QWidget* parent, const QString& caption, const QString& objectName, int x, int y,
                     int labelWidth, int width)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(x, y, labelWidth, 24);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setGeometry(x + labelWidth, y, width, 24);
    label->setBuddy(edit);
    return edit;
}

// Leading blanks and control characters go as soon as they are typed.
void stripLeadingBlanks(QLineEdit* edit, const QString& text)
{
    const QString stripped = Books::withoutLeadingBlanks(text);
    if (stripped == text)
        return;
    const int cursor = edit->cursorPosition() - int(text.size() - stripped.size());
    edit->setText(stripped);
    edit->setCursorPosition(std::max(0, cursor));
}

QToolButton* makeNavigatorButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& objectName,
                                 const QString& tip, int x)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setGeometry(x, 0, 40, 30);
    return button;
}
} // namespace

BooksPanel::BooksPanel(Database& db, Dialogs& dialogs, AdminGate& gate, QWidget* parent)
    : ContentPanel(u"Kitaplar"_s, parent), m_db(db), m_dialogs(dialogs), m_gate(gate), m_books(db),
      m_list(new BookList(db, this))
{
    setObjectName(u"booksPanel"_s);
    buildBrowseView();
    buildAddForm();
    buildSearchBox();
    closeButton()->raise();

    // Locking cancels an update or an add in progress.
    m_gate.addLockHook([this] {
        cancelUpdate();
        cancelAdd();
    });
}

void BooksPanel::buildBrowseView()
{
    m_browseGroup = new QGroupBox(u"    Kitabın     "_s, this);
    m_browseGroup->setObjectName(u"bookGroupBox"_s);
    m_browseGroup->setGeometry(10, 40, 510, 248);

    m_numberEdit = makeField(m_browseGroup, u"Numarası"_s, u"bookNumberEdit"_s, 16, 28, 114, 360);
    m_titleEdit = makeField(m_browseGroup, u"Kitap Adı"_s, u"bookTitleEdit"_s, 16, 60, 114, 360);
    m_authorEdit = makeField(m_browseGroup, u"Yazarı"_s, u"bookAuthorEdit"_s, 16, 92, 114, 360);
    m_publisherEdit = makeField(m_browseGroup, u"Yayınevi"_s, u"bookPublisherEdit"_s, 16, 124, 114, 360);
    m_copiesEdit = makeField(m_browseGroup, u"Sayısı"_s, u"bookCopiesEdit"_s, 16, 156, 114, 70);
    m_shelfEdit =
        makeField(m_browseGroup, u"Rafta Bulunan Kitap Sayısı"_s, u"bookShelfEdit"_s, 230, 156, 180, 80);
    for (QLineEdit* edit :
         {m_numberEdit, m_titleEdit, m_authorEdit, m_publisherEdit, m_copiesEdit, m_shelfEdit})
        keepReadableWhenDisabled(edit);

    for (QLineEdit* edit : {m_numberEdit, m_titleEdit, m_authorEdit, m_publisherEdit, m_copiesEdit}) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            m_saveUpdateButton->setEnabled(true);
            stripLeadingBlanks(edit, text);
        });
    }
    connect(m_shelfEdit, &QLineEdit::textEdited, this, [this] { m_saveUpdateButton->setEnabled(true); });

    m_navigator = new QWidget(m_browseGroup);
    m_navigator->setObjectName(u"bookNavigator"_s);
    m_navigator->setGeometry(130, 200, 160, 30);
    m_firstButton = makeNavigatorButton(m_navigator, QStyle::SP_MediaSkipBackward, u"firstBookButton"_s,
                                        u"İlk kitap"_s, 0);
    m_previousButton = makeNavigatorButton(m_navigator, QStyle::SP_MediaSeekBackward, u"previousBookButton"_s,
                                           u"Önceki kitap"_s, 40);
    m_nextButton = makeNavigatorButton(m_navigator, QStyle::SP_MediaSeekForward, u"nextBookButton"_s,
                                       u"Sonraki kitap"_s, 80);
    m_lastButton = makeNavigatorButton(m_navigator, QStyle::SP_MediaSkipForward, u"lastBookButton"_s,
                                       u"Son kitap"_s, 120);
    connect(m_firstButton, &QToolButton::clicked, this, [this] { showRow(0); });
    connect(m_previousButton, &QToolButton::clicked, this, [this] { showRow(m_row - 1); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { showRow(m_row + 1); });
    connect(m_lastButton, &QToolButton::clicked, this, [this] { showRow(m_list->count() - 1); });

    m_cancelUpdateButton = new QPushButton(u"İptal"_s, m_browseGroup);
    m_cancelUpdateButton->setObjectName(u"cancelUpdateButton"_s);
    m_cancelUpdateButton->setGeometry(130, 200, 90, 30);
    m_saveUpdateButton = new QPushButton(u"Değişikliği Kaydet"_s, m_browseGroup);
    m_saveUpdateButton->setObjectName(u"saveUpdateButton"_s);
    m_saveUpdateButton->setGeometry(230, 200, 150, 30);
    connect(m_cancelUpdateButton, &QPushButton::clicked, this, &BooksPanel::cancelUpdate);
    connect(m_saveUpdateButton, &QPushButton::clicked, this, &BooksPanel::saveUpdate);

    m_addButton = makeLargeButton(u"Kitap Ekle"_s, u"addBookButton"_s, Picture::AddButton, 29);
    m_deleteButton = makeLargeButton(u"Kitap Sil"_s, u"deleteBookButton"_s, Picture::DeleteButton, 154);
    m_updateButton = makeLargeButton(u"Güncelle"_s, u"updateBookButton"_s, Picture::UpdateButton, 279);
    m_findButton = makeLargeButton(u"Kitap Bul"_s, u"findBookButton"_s, Picture::FindButton, 404);
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (m_gate.pass(AdminGate::Action::AddBook))
            startAdd();
    });
    connect(m_deleteButton, &QToolButton::clicked, this, &BooksPanel::deleteBook);
    connect(m_updateButton, &QToolButton::clicked, this, &BooksPanel::startUpdate);
    connect(m_findButton, &QToolButton::clicked, this, &BooksPanel::openSearch);

    setBrowseFieldsEnabled(false, true);
    showUpdateButtons(false);
}

QToolButton* BooksPanel::makeLargeButton(const QString& caption, const QString& objectName, Picture picture,
                                         int x)
{
    return ::makeLargeButton(this, caption, objectName, picture, x, 300);
}

void BooksPanel::buildAddForm()
{
    m_addGroup = new QGroupBox(u"    Kitap Ekleme    "_s, this);
    m_addGroup->setObjectName(u"addBookGroupBox"_s);
    m_addGroup->setGeometry(10, 40, 510, 248);
    m_addGroup->setAutoFillBackground(true);

    m_newNumberEdit = makeField(m_addGroup, u"Numarası"_s, u"newBookNumberEdit"_s, 16, 28, 114, 320);
    m_newTitleEdit = makeField(m_addGroup, u"Kitap Adı"_s, u"newBookTitleEdit"_s, 16, 60, 114, 320);
    m_newAuthorEdit = makeField(m_addGroup, u"Yazarı"_s, u"newBookAuthorEdit"_s, 16, 92, 114, 320);
    m_newPublisherEdit = makeField(m_addGroup, u"Yayınevi"_s, u"newBookPublisherEdit"_s, 16, 124, 114, 320);
    m_newCopiesEdit = makeField(m_addGroup, u"Sayısı"_s, u"newBookCopiesEdit"_s, 16, 156, 114, 70);
    for (QLineEdit* edit :
         {m_newNumberEdit, m_newTitleEdit, m_newAuthorEdit, m_newPublisherEdit, m_newCopiesEdit}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            m_saveBookButton->setEnabled(true);
            stripLeadingBlanks(edit, text);
        });
    }

    m_cancelAddButton = new QPushButton(u"İptal"_s, m_addGroup);
    m_cancelAddButton->setObjectName(u"cancelAddButton"_s);
    m_cancelAddButton->setGeometry(130, 200, 90, 30);
    m_saveBookButton = new QPushButton(u"Kaydet"_s, m_addGroup);
    m_saveBookButton->setObjectName(u"saveBookButton"_s);
    m_saveBookButton->setGeometry(230, 200, 90, 30);
    m_closeAddButton = new QToolButton(m_addGroup);
    m_closeAddButton->setObjectName(u"closeAddButton"_s);
    m_closeAddButton->setIcon(FramePictures::icon(Picture::CloseButton));
    m_closeAddButton->setIconSize(QSize(20, 20));
    m_closeAddButton->setGeometry(468, 18, 30, 30);
    connect(m_cancelAddButton, &QPushButton::clicked, this, &BooksPanel::cancelAdd);
    connect(m_closeAddButton, &QToolButton::clicked, this, &BooksPanel::cancelAdd);
    connect(m_saveBookButton, &QPushButton::clicked, this, &BooksPanel::saveNewBook);

    clearAddFields(false);
    m_addGroup->hide();
}

void BooksPanel::buildSearchBox()
{
    m_searchGroup = new QGroupBox(u"  Kitap Arama  "_s, this);
    m_searchGroup->setObjectName(u"bookSearchGroupBox"_s);
    m_searchGroup->setGeometry(10, 292, 510, 130);
    m_searchGroup->setAutoFillBackground(true);

    auto* fieldLabel = new QLabel(u"Arama Alanı"_s, m_searchGroup);
    fieldLabel->setGeometry(16, 30, 110, 26);
    m_searchFieldCombo = new QComboBox(m_searchGroup);
    m_searchFieldCombo->setObjectName(u"searchFieldComboBox"_s);
    m_searchFieldCombo->setEditable(true);
    m_searchFieldCombo->setInsertPolicy(QComboBox::NoInsert);
    m_searchFieldCombo->addItems(BookSearch::fieldNames());
    m_searchFieldCombo->setGeometry(130, 30, 200, 26);
    fieldLabel->setBuddy(m_searchFieldCombo);

    auto* valueLabel = new QLabel(u"Aranan Değer"_s, m_searchGroup);
    valueLabel->setGeometry(16, 66, 110, 26);
    m_searchValueEdit = new QLineEdit(m_searchGroup);
    m_searchValueEdit->setObjectName(u"searchValueEdit"_s);
    m_searchValueEdit->setGeometry(130, 66, 250, 26);
    valueLabel->setBuddy(m_searchValueEdit);

    m_closeSearchButton = new QPushButton(u"  Kapat"_s, m_searchGroup);
    m_closeSearchButton->setObjectName(u"closeSearchButton"_s);
    m_closeSearchButton->setGeometry(400, 92, 96, 28);

    connect(m_searchFieldCombo, &QComboBox::currentTextChanged, m_searchValueEdit, &QLineEdit::clear);
    connect(m_searchValueEdit, &QLineEdit::textChanged, this, &BooksPanel::find);
    connect(m_closeSearchButton, &QPushButton::clicked, this, &BooksPanel::closeSearch);

    m_searchGroup->hide();
}

Book BooksPanel::currentBook() const
{
    return m_row >= 0 ? m_list->book(m_row) : Book{};
}

bool BooksPanel::searchOpen() const
{
    return !m_searchGroup->isHidden();
}

bool BooksPanel::guarded(const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const DbError& error) {
        m_dialogs.critical(error.message());
        return false;
    }
}

void BooksPanel::showRow(int row)
{
    const int count = m_list->count();
    m_row = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    const Book book = currentBook();
    m_numberEdit->setText(book.number);
    m_titleEdit->setText(book.title);
    m_authorEdit->setText(book.author);
    m_publisherEdit->setText(book.publisher);
    m_copiesEdit->setText(m_row < 0 ? QString() : QString::number(book.copies));
    m_shelfEdit->setText(m_row < 0 ? QString() : QString::number(book.onShelf));
    m_firstButton->setEnabled(m_row > 0);
    m_previousButton->setEnabled(m_row > 0);
    m_nextButton->setEnabled(m_row >= 0 && m_row < count - 1);
    m_lastButton->setEnabled(m_row >= 0 && m_row < count - 1);
}

void BooksPanel::rereadList()
{
    reopenStandard();
}

void BooksPanel::reopenStandard()
{
    m_list->openStandard();
    showRow(0);
}

void BooksPanel::setBrowseFieldsEnabled(bool enabled, bool withShelfCount)
{
    for (QLineEdit* edit : {m_numberEdit, m_titleEdit, m_authorEdit, m_publisherEdit, m_copiesEdit})
        edit->setEnabled(enabled);
    if (withShelfCount)
        m_shelfEdit->setEnabled(enabled);
}

void BooksPanel::setLargeButtonsEnabled(bool enabled)
{
    for (QToolButton* button : {m_addButton, m_deleteButton, m_updateButton, m_findButton})
        button->setEnabled(enabled);
}

void BooksPanel::showUpdateButtons(bool shown)
{
    m_cancelUpdateButton->setVisible(shown);
    m_saveUpdateButton->setVisible(shown);
    m_navigator->setVisible(!shown);
}

void BooksPanel::clearAddFields(bool enabled)
{
    for (QLineEdit* edit :
         {m_newNumberEdit, m_newTitleEdit, m_newAuthorEdit, m_newPublisherEdit, m_newCopiesEdit}) {
        edit->setEnabled(enabled);
        edit->clear();
    }
}

void BooksPanel::prepareOpening()
{
    guarded([this] { reopenStandard(); });
    setBrowseFieldsEnabled(false, true);
    showUpdateButtons(false);
    m_addGroup->hide();
    setLargeButtonsEnabled(true);
    m_heldNumber.clear();
    closeSearch();
    m_state = State::Browse;
}

void BooksPanel::resetOnClose()
{
    guarded([this] { reopenStandard(); });
    setBrowseFieldsEnabled(false, true);
    showUpdateButtons(false);
    m_addGroup->hide();
    closeSearch();
    setLargeButtonsEnabled(true);
    m_state = State::Browse;
}

void BooksPanel::startAdd()
{
    const bool listed = guarded([this] {
        m_list->openWithNumber(m_heldNumber);
        showRow(0);
    });
    if (!listed)
        return;
    m_updateButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_findButton->setEnabled(false);
    m_addGroup->show();
    m_addGroup->raise();
    closeButton()->raise();
    m_state = State::Adding;
    m_saveBookButton->setEnabled(false);
    clearAddFields(true);
    m_newNumberEdit->setFocus();
}

void BooksPanel::saveNewBook()
{
    m_newNumberEdit->setText(Books::trimmed(m_newNumberEdit->text()));
    m_newCopiesEdit->setText(Books::trimmed(m_newCopiesEdit->text()));
    const BookEntry typed{m_newNumberEdit->text(),    m_newTitleEdit->text(),  m_newAuthorEdit->text(),
                          m_newPublisherEdit->text(), m_newCopiesEdit->text(), QString()};
    guarded([&] {
        const Books::Result result = m_books.add(typed);
        if (!result.done()) {
            // As after the duplicate check, the list shows the books with the typed number.
            if (result.refusal == Books::Refusal::Duplicate) {
                m_list->openWithNumber(typed.number);
                showRow(0);
            }
            m_dialogs.information(result.message);
            return;
        }
        m_dialogs.information(u"Kitap eklendi"_s);
        reopenStandard();
        clearAddFields(false);
    });
}

void BooksPanel::cancelAdd()
{
    guarded([this] { reopenStandard(); });
    clearAddFields(false);
    m_addGroup->hide();
    m_updateButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
    m_findButton->setEnabled(true);
    if (m_state == State::Adding)
        m_state = State::Browse;
}

void BooksPanel::startUpdate()
{
    if (m_row < 0) {
        m_dialogs.information(u"Güncellenecek bir kitap seçili değil"_s);
        return;
    }
    if (!m_gate.pass(AdminGate::Action::UpdateBook))
        return;
    // The book shown is the one updated, even when others share its number.
    m_updating = {currentBook().number, currentBook().title};
    m_heldNumber = m_updating.number;
    const bool listed = guarded([this] {
        m_list->openWithNumber(m_updating.number);
        showRow(std::max(0, m_list->rowOf(m_updating)));
    });
    if (!listed)
        return;
    setBrowseFieldsEnabled(true, true);
    showUpdateButtons(true);
    m_saveUpdateButton->setEnabled(false);
    setLargeButtonsEnabled(false);
    m_state = State::Updating;
    m_numberEdit->setFocus();
}

void BooksPanel::saveUpdate()
{
    const BookEntry typed{m_numberEdit->text(),    m_titleEdit->text(),  m_authorEdit->text(),
                          m_publisherEdit->text(), m_copiesEdit->text(), m_shelfEdit->text()};
    guarded([&] {
        const Books::Result result = m_books.update(m_updating, typed);
        if (!result.done()) {
            m_dialogs.information(result.message);
            return;
        }
        setBrowseFieldsEnabled(false, true);
        m_heldNumber.clear();
        reopenStandard();
        showUpdateButtons(false);
        setLargeButtonsEnabled(true);
        m_state = State::Browse;
    });
}

void BooksPanel::cancelUpdate()
{
    setLargeButtonsEnabled(true);
    guarded([this] { reopenStandard(); });
    setBrowseFieldsEnabled(false, true);
    showUpdateButtons(false);
    if (m_state == State::Updating)
        m_state = State::Browse;
}

void BooksPanel::deleteBook()
{
    if (m_row < 0) {
        m_dialogs.information(u"Silinecek bir kitap seçili değil"_s);
        return;
    }
    if (!m_gate.pass(AdminGate::Action::DeleteBook))
        return;
    const Book book = currentBook();
    if (!m_dialogs.question(
            u"Seçilen kitap silinecek. Emin misiniz? Bu işlem geri alınamaz.\n\nSeçilen kitap:  "_s +
            book.title)) {
        m_dialogs.information(u"Kitap silme iptal edildi"_s);
        return;
    }
    m_heldNumber = book.number;
    guarded([&] {
        const Books::Result result = m_books.remove({book.number, book.title});
        m_list->reread();
        showRow(0);
        m_dialogs.information(result.done() ? u"Seçilen kitap silindi"_s : result.message);
    });
}

void BooksPanel::openSearch()
{
    m_searchGroup->show();
    m_searchGroup->raise();
    m_searchValueEdit->clear();
    m_searchFieldCombo->setCurrentIndex(-1);
    m_searchFieldCombo->clearEditText();
    setBrowseFieldsEnabled(false, false);
    m_searchFieldCombo->setFocus();
}

void BooksPanel::closeSearch()
{
    m_searchGroup->hide();
    m_searchValueEdit->clear();
    m_searchFieldCombo->setCurrentIndex(-1);
    m_searchFieldCombo->clearEditText();
}

void BooksPanel::find()
{
    guarded([this] {
        const BookSearch::Outcome outcome =
            BookSearch::find(*m_list, m_searchFieldCombo->currentText(), m_searchValueEdit->text());
        switch (outcome.kind) {
        case BookSearch::Outcome::Kind::Nothing:
            break;
        case BookSearch::Outcome::Kind::NoField:
            m_dialogs.information(outcome.message);
            m_searchValueEdit->clear();
            break;
        case BookSearch::Outcome::Kind::Moved:
            showRow(outcome.row);
            break;
        }
    });
}
