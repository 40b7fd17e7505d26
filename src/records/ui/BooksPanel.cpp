#include "BooksPanel.h"

#include "AdminGate.h"
#include "BookSearch.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "FramePictures.h"
#include "ReadableField.h"
#include "RecordPanelKit.h"
#include "TypedInput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using FramePictures::Picture;

namespace {
// "Numarası" to "Sayısı", named <prefix>NumberEdit to <prefix>CopiesEdit.
QList<QLineEdit*> makeBookFields(QWidget* parent, const QString& prefix, int width)
{
    const std::pair<QString, QString> fields[] = {{u"Numarası"_s, u"Number"_s},
                                                  {u"Kitap Adı"_s, u"Title"_s},
                                                  {u"Yazarı"_s, u"Author"_s},
                                                  {u"Yayınevi"_s, u"Publisher"_s},
                                                  {u"Sayısı"_s, u"Copies"_s}};
    QList<QLineEdit*> edits;
    for (const auto& [caption, name] : fields) {
        const bool count = name == u"Copies"_s;
        edits << makeLabelledField(parent, caption, prefix + name + u"Edit"_s, 16,
                                   28 + 32 * int(edits.size()), 114, count ? 70 : width);
    }
    return edits;
}
} // namespace

BooksPanel::BooksPanel(Database& db, Dialogs& dialogs, AdminGate& gate, QWidget* parent)
    : RecordPanel(u"Kitaplar"_s, gate, parent), m_dialogs(dialogs), m_books(db),
      m_list(new BookList(db, this))
{
    setObjectName(u"booksPanel"_s);
    buildBrowseView();
    buildLargeButtons();
    buildAddForm();
    buildSearchBox();
    closeButton()->raise();

    // Read at start, as the students' list is: whatever asks for the books panel's list
    // before its tile was first clicked gets the books.
    guardedStep([this] { reopenStandard(); });
    applyState();
}

void BooksPanel::buildBrowseView()
{
    m_browseGroup = new QGroupBox(u"    Kitabın     "_s, this);
    m_browseGroup->setObjectName(u"bookGroupBox"_s);
    m_browseGroup->setGeometry(10, 40, 510, 248);

    const QList<QLineEdit*> fields = makeBookFields(m_browseGroup, u"book"_s, 360);
    m_numberEdit = fields[0];
    m_titleEdit = fields[1];
    m_authorEdit = fields[2];
    m_publisherEdit = fields[3];
    m_copiesEdit = fields[4];
    m_shelfEdit = makeLabelledField(m_browseGroup, u"Rafta Bulunan Kitap Sayısı"_s, u"bookShelfEdit"_s, 230,
                                    156, 180, 80);
    for (QLineEdit* edit : browseFields()) {
        keepReadableWhenDisabled(edit);
        // The shelf count is the one field whose leading blanks the librarian may keep.
        if (edit != m_shelfEdit)
            dropLeadingBlanksWhileTyping(edit);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_updateEdited = true;
            applyState();
        });
    }

    m_navigator = new RecordNavigator(u"Book"_s, m_browseGroup);
    m_navigator->setObjectName(u"bookNavigator"_s);
    m_navigator->setGeometry(130, 200, 160, 30);
    connect(m_navigator, &RecordNavigator::rowRequested, this, &BooksPanel::showRow);

    m_cancelUpdateButton = new QPushButton(u"İptal"_s, m_browseGroup);
    m_cancelUpdateButton->setObjectName(u"cancelUpdateButton"_s);
    m_cancelUpdateButton->setGeometry(130, 200, 90, 30);
    m_saveUpdateButton = new QPushButton(u"Değişikliği Kaydet"_s, m_browseGroup);
    m_saveUpdateButton->setObjectName(u"saveUpdateButton"_s);
    m_saveUpdateButton->setGeometry(230, 200, 150, 30);
    connect(m_cancelUpdateButton, &QPushButton::clicked, this, &BooksPanel::cancelUpdate);
    connect(m_saveUpdateButton, &QPushButton::clicked, this, &BooksPanel::saveUpdate);
}

void BooksPanel::buildLargeButtons()
{
    const auto buttons = makeLargeButtons(this,
                                          {{{u"Kitap Ekle"_s, u"addBookButton"_s, Picture::AddButton},
                                            {u"Kitap Sil"_s, u"deleteBookButton"_s, Picture::DeleteButton},
                                            {u"Güncelle"_s, u"updateBookButton"_s, Picture::UpdateButton},
                                            {u"Kitap Bul"_s, u"findBookButton"_s, Picture::FindButton}}},
                                          300);
    m_addButton = buttons[0];
    m_deleteButton = buttons[1];
    m_updateButton = buttons[2];
    m_findButton = buttons[3];
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (m_gate.pass(AdminGate::Action::AddBook))
            startAdd();
    });
    connect(m_deleteButton, &QToolButton::clicked, this, &BooksPanel::deleteBook);
    connect(m_updateButton, &QToolButton::clicked, this, &BooksPanel::startUpdate);
    connect(m_findButton, &QToolButton::clicked, this, &BooksPanel::openSearch);
}

void BooksPanel::buildAddForm()
{
    m_addGroup = new OverlayGroupBox(u"    Kitap Ekleme    "_s, this);
    m_addGroup->setObjectName(u"addBookGroupBox"_s);
    m_addGroup->setGeometry(10, 40, 510, 248);

    const QList<QLineEdit*> fields = makeBookFields(m_addGroup, u"newBook"_s, 320);
    m_newNumberEdit = fields[0];
    m_newTitleEdit = fields[1];
    m_newAuthorEdit = fields[2];
    m_newPublisherEdit = fields[3];
    m_newCopiesEdit = fields[4];
    for (QLineEdit* edit : addFields()) {
        dropLeadingBlanksWhileTyping(edit);
        // Any change, clearing the form included, enables "Kaydet".
        connect(edit, &QLineEdit::textChanged, this, [this] {
            m_saveNewEnabled = true;
            applyState();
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
}

void BooksPanel::buildSearchBox()
{
    // Laid over the lower part of the panel, where it covers the four large buttons.
    m_searchBox = new RecordSearchBox(u"  Kitap Arama  "_s, this);
    m_searchBox->setObjectName(u"bookSearchGroupBox"_s);
    m_searchBox->setGeometry(10, 292, 510, 130);
    QComboBox* chooser = m_searchBox->chooser();
    chooser->setEditable(true); // free text can be typed into it; only an item's text searches
    chooser->setInsertPolicy(QComboBox::NoInsert);
    m_searchBox->addField(u"Numara"_s, int(BookList::Field::Number));
    m_searchBox->addField(u"Kitap Adı"_s, int(BookList::Field::Title));
    m_searchBox->addField(u"Yazarı"_s, int(BookList::Field::Author));
    m_searchBox->addField(u"Yayınevi"_s, int(BookList::Field::Publisher));
    chooser->clearEditText();

    connect(chooser, &QComboBox::currentTextChanged, m_searchBox->valueEdit(), &QLineEdit::clear);
    connect(m_searchBox->valueEdit(), &QLineEdit::textChanged, this, &BooksPanel::find);
    connect(m_searchBox->closeButton(), &QPushButton::clicked, this, &BooksPanel::closeSearch);
}

void BooksPanel::focusRefused(const QList<QLineEdit*>& fields, Books::Field field)
{
    // The forms' fields stand in the order of Books::Field, after None; a taken number and
    // title pair puts the cursor in the number.
    const int index = field == Books::Field::NumberAndTitle ? 0 : int(field) - 1;
    if (index >= 0 && index < fields.size())
        fields.at(index)->setFocus();
}

QList<QLineEdit*> BooksPanel::browseFields() const
{
    return {m_numberEdit, m_titleEdit, m_authorEdit, m_publisherEdit, m_copiesEdit, m_shelfEdit};
}

QList<QLineEdit*> BooksPanel::addFields() const
{
    return {m_newNumberEdit, m_newTitleEdit, m_newAuthorEdit, m_newPublisherEdit, m_newCopiesEdit};
}

Book BooksPanel::currentBook() const
{
    return m_row >= 0 ? m_list->book(m_row) : Book{};
}

void BooksPanel::applyState()
{
    const bool browse = m_state == State::Browse;
    const bool adding = m_state == State::Adding;
    const bool updating = m_state == State::Updating;

    for (QLineEdit* edit : browseFields())
        edit->setEnabled(updating);
    m_navigator->setVisible(!updating);
    m_navigator->setPosition(m_row, m_list->count());
    m_cancelUpdateButton->setVisible(updating);
    m_saveUpdateButton->setVisible(updating);
    m_saveUpdateButton->setEnabled(updating && m_updateEdited);

    m_addGroup->setVisible(adding);
    if (adding)
        m_addGroup->raise();
    for (QLineEdit* edit : addFields())
        edit->setEnabled(adding && m_addFieldsOpen);
    m_saveBookButton->setEnabled(adding && m_saveNewEnabled);

    m_addButton->setEnabled(browse || adding);
    m_deleteButton->setEnabled(browse);
    m_updateButton->setEnabled(browse);
    m_findButton->setEnabled(browse);

    m_searchBox->setVisible(m_searchOpen);
    if (m_searchOpen)
        m_searchBox->raise();
    closeButton()->raise();
}

bool BooksPanel::guardedStep(const std::function<void()>& operation)
{
    const bool completed = guarded(m_dialogs, operation);
    applyState();
    return completed;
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
    m_navigator->setPosition(m_row, count);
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

void BooksPanel::clearAddFields()
{
    for (QLineEdit* edit : addFields())
        edit->clear();
}

void BooksPanel::prepareOpening()
{
    m_state = State::Browse;
    m_heldNumber.clear();
    m_searchOpen = false;
    m_searchBox->clear();
    guardedStep([this] { reopenStandard(); });
}

void BooksPanel::resetOnClose()
{
    // The add fields keep their text while the panel is closed; "Kitap Ekle" clears them.
    m_state = State::Browse;
    m_searchOpen = false;
    m_searchBox->clear();
    guardedStep([this] { reopenStandard(); });
}

void BooksPanel::startAdd()
{
    const bool listed = guardedStep([this] {
        m_list->openWithNumber(m_heldNumber);
        showRow(0);
    });
    if (!listed)
        return;
    m_state = State::Adding;
    m_addFieldsOpen = true;
    clearAddFields();
    m_saveNewEnabled = false; // clearing enabled it
    applyState();
    m_newNumberEdit->setFocus();
}

void BooksPanel::saveNewBook()
{
    // The number and the count are shown as they are stored; the texts keep what was typed.
    for (QLineEdit* edit : {m_newNumberEdit, m_newCopiesEdit})
        edit->setText(TypedInput::singleLine(edit->text()));
    const BookEntry typed{m_newNumberEdit->text(),    m_newTitleEdit->text(),  m_newAuthorEdit->text(),
                          m_newPublisherEdit->text(), m_newCopiesEdit->text(), QString()};
    const auto outcome = guarded(m_dialogs, [&] { return m_books.add(typed); });
    if (!outcome)
        return applyState();
    if (!*outcome) {
        // As after the duplicate check, the list shows the books with the typed number.
        if (outcome->focus() == Books::Field::NumberAndTitle)
            guardedStep([&] {
                m_list->openWithNumber(Books::cleaned(typed).number);
                showRow(0);
            });
        showOutcome(m_dialogs, *outcome);
        focusRefused(addFields(), outcome->focus());
        return;
    }
    showOutcome(m_dialogs, *outcome);
    guardedStep([this] { reopenStandard(); });
    // The form stays open with its fields cleared and closed until the next "Kitap Ekle".
    clearAddFields();
    m_addFieldsOpen = false;
    applyState();
}

void BooksPanel::cancelAdd()
{
    clearAddFields();
    m_addFieldsOpen = false;
    if (m_state == State::Adding)
        m_state = State::Browse;
    guardedStep([this] { reopenStandard(); });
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
    const bool listed = guardedStep([this] {
        m_list->openWithNumber(m_updating.number);
        showRow(m_list->rowOf(m_updating));
    });
    if (!listed)
        return;
    m_state = State::Updating;
    m_searchOpen = false;
    m_updateEdited = false;
    applyState();
    m_numberEdit->setFocus();
}

void BooksPanel::saveUpdate()
{
    const BookEntry typed{m_numberEdit->text(),    m_titleEdit->text(),  m_authorEdit->text(),
                          m_publisherEdit->text(), m_copiesEdit->text(), m_shelfEdit->text()};
    const auto outcome = guarded(m_dialogs, [&] { return m_books.update(m_updating, typed); });
    if (!outcome)
        return applyState();
    if (!*outcome) {
        showOutcome(m_dialogs, *outcome);
        focusRefused(browseFields(), outcome->focus());
        return;
    }
    m_state = State::Browse;
    m_updateEdited = false;
    m_heldNumber.clear();
    // The corrected book stays shown, at its place in the whole list, so the librarian sees it saved.
    const BookEntry saved = Books::cleaned(typed);
    guardedStep([&] {
        m_list->openStandard();
        showRow(m_list->rowOf({saved.number, saved.title}));
    });
    showOutcome(m_dialogs, *outcome); // an update confirms nothing
}

void BooksPanel::cancelUpdate()
{
    if (m_state == State::Updating)
        m_state = State::Browse;
    m_updateEdited = false;
    guardedStep([this] { reopenStandard(); });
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
    const auto outcome = guarded(m_dialogs, [&] { return m_books.remove({book.number, book.title}); });
    guardedStep([this] {
        m_list->refresh();
        showRow(0);
    });
    if (outcome)
        showOutcome(m_dialogs, *outcome);
}

void BooksPanel::openSearch()
{
    m_searchOpen = true;
    m_searchBox->clear();
    applyState();
    m_searchBox->chooser()->setFocus();
}

void BooksPanel::closeSearch()
{
    m_searchOpen = false;
    m_searchBox->clear();
    applyState();
}

void BooksPanel::find()
{
    QLineEdit* value = m_searchBox->valueEdit();
    const std::optional<int> key = m_searchBox->chosenKey();
    // A text typed into the chooser that names no field searches nothing.
    if (!key && !m_searchBox->nothingChosen())
        return;
    const std::optional<BookList::Field> field =
        key ? std::optional<BookList::Field>(BookList::Field(*key)) : std::nullopt;
    guardedStep([&] {
        const BookSearch::Outcome outcome = BookSearch::find(*m_list, field, value->text());
        switch (outcome.kind) {
        case BookSearch::Outcome::Kind::Nothing:
            break;
        case BookSearch::Outcome::Kind::NoField:
            m_dialogs.information(outcome.message);
            value->clear();
            break;
        case BookSearch::Outcome::Kind::Moved:
            showRow(outcome.row);
            break;
        }
    });
}
