#include "LendingPanel.h"

#include "CirculationFields.h"
#include "DbError.h"
#include "Dialogs.h"
#include "PickList.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CirculationFields;

namespace {
// Enter on a field; a shortcut, so that it runs before the main window's Enter-to-next-field.
template <typename Slot> void onEnter(QWidget* field, QObject* context, Slot slot)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), field, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, context, slot);
    }
}
} // namespace

LendingPanel::LendingPanel(Database& db, Dialogs& dialogs, QWidget* parent)
    : ContentPanel(u"Ödünç Kitap Verme"_s, parent), m_lending(db), m_dialogs(dialogs)
{
    setObjectName(u"lendingPanel"_s);
    caption(u"Kitap No:"_s, this, 16, 50, 72);
    m_bookNumberEdit = lineEdit(u"bookNumberEdit"_s, this, 90, 50, 122);
    auto* orLabel = caption(u"veya"_s, this, 214, 50, 36);
    orLabel->setAlignment(Qt::AlignCenter);
    caption(u"Kitap Adı:"_s, this, 254, 50, 70);
    m_bookTitleEdit = lineEdit(u"bookTitleEdit"_s, this, 326, 50, 188);
    caption(u"Öğrenci No:"_s, this, 16, 86, 72);
    m_studentNumberEdit = lineEdit(u"studentNumberEdit"_s, this, 90, 86, 122);
    caption(u"Tarih"_s, this, 254, 86, 70);
    m_dateEdit = CirculationFields::dateEdit(this, 326, 86);

    m_bookTitleLabel =
        groupLabel(u"  Ödünç Verilecek Kitap    "_s, u"bookTitleLabel"_s, this, 16, 126, 498, 110);
    QFont titleFont = m_bookTitleLabel->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_bookTitleLabel->setFont(titleFont);
    m_bookTitleLabel->setStyleSheet(u"color: navy;"_s);
    m_studentLineLabel = groupLabel(u"  Öğrenci    "_s, u"studentLineLabel"_s, this, 16, 248, 498, 80);
    QFont studentFont = m_studentLineLabel->font();
    studentFont.setPixelSize(15);
    m_studentLineLabel->setFont(studentFont);

    m_saveButton = bigButton(u"Ödünç Kitap Ver Kaydet"_s, u"saveButton"_s, this, 16, 352, 240);
    m_saveButton->setToolTip(u"Kaydet: F2 ya da Ctrl+Enter"_s);
    m_returningButton = bigButton(u"Kitap Geri Alma  "_s, u"returningButton"_s, this, 274, 352, 240);

    // The pick-list covers the two groups while it is open.
    m_pickListBox = new QFrame(this);
    m_pickListBox->setObjectName(u"pickListBox"_s);
    m_pickListBox->setFrameShape(QFrame::Box);
    m_pickListBox->setGeometry(16, 122, 498, 210);
    m_pickListBox->setAutoFillBackground(true);
    m_pickList = new PickList(&m_books, m_pickListBox);
    m_pickList->setObjectName(u"bookPickList"_s);
    auto* pickLayout = new QVBoxLayout(m_pickListBox);
    pickLayout->setContentsMargins(3, 3, 3, 3);
    pickLayout->addWidget(m_pickList);
    m_pickListBox->hide();

    // A scanner types the book number and Enter, then the student number and Enter.
    setTabOrder(m_bookNumberEdit, m_studentNumberEdit);
    setTabOrder(m_studentNumberEdit, m_saveButton);
    setTabOrder(m_saveButton, m_bookTitleEdit);
    setTabOrder(m_bookTitleEdit, m_dateEdit);
    setTabOrder(m_dateEdit, m_returningButton);
    setTabOrder(m_returningButton, closeButton());

    connect(m_bookNumberEdit, &QLineEdit::textEdited, this, &LendingPanel::bookNumberEdited);
    connect(m_bookTitleEdit, &QLineEdit::textEdited, this, &LendingPanel::bookTitleEdited);
    connect(m_studentNumberEdit, &QLineEdit::textEdited, this, &LendingPanel::studentNumberEdited);
    connect(m_pickList, &PickList::picked, this, &LendingPanel::pick);
    connect(m_saveButton, &QPushButton::clicked, this, &LendingPanel::save);
    connect(m_returningButton, &QPushButton::clicked, this, [this] {
        emptyFields();
        emit returningRequested();
    });
    onEnter(m_bookNumberEdit, this, [this] { enterFromBookField(); });
    onEnter(m_bookTitleEdit, this, [this] { enterFromBookField(); });
    onEnter(m_studentNumberEdit, this, [this] { save(); });
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_Return),
                                     QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &LendingPanel::save);
    }
}

bool LendingPanel::isPickListShown() const
{
    return !m_pickListBox->isHidden();
}

void LendingPanel::open(bool keepTitle)
{
    show();
    m_dateEdit->setDate(QDate::currentDate());
    emptyBookNumber();
    if (!keepTitle)
        emptyBookTitle();
    emptyStudentNumber();
    m_bookNumberEdit->setFocus(Qt::OtherFocusReason);
}

void LendingPanel::emptyFields()
{
    emptyBookNumber();
    emptyBookTitle();
    emptyStudentNumber();
}

void LendingPanel::resetOnClose()
{
    emptyFields();
}

// Emptying a field counts as a change of it, so its lookup runs on the empty text.
void LendingPanel::emptyBookNumber()
{
    if (m_bookNumberEdit->text().isEmpty())
        return;
    m_bookNumberEdit->clear();
    lookUpBooks(LookUp::ByNumber, {});
}

void LendingPanel::emptyBookTitle()
{
    if (m_bookTitleEdit->text().isEmpty())
        return;
    m_bookTitleEdit->clear();
    lookUpBooks(LookUp::ByTitle, {});
}

void LendingPanel::emptyStudentNumber()
{
    m_studentNumberEdit->clear();
    lookUpStudent({});
}

// Only one of the two book lookups is in force: typing into one field empties the other.
void LendingPanel::bookNumberEdited(const QString& text)
{
    m_bookTitleEdit->clear();
    lookUpBooks(LookUp::ByNumber, text);
}

void LendingPanel::bookTitleEdited(const QString& text)
{
    m_bookNumberEdit->clear();
    lookUpBooks(LookUp::ByTitle, text);
}

void LendingPanel::studentNumberEdited(const QString& text)
{
    lookUpStudent(text);
}

void LendingPanel::lookUpBooks(LookUp by, const QString& text)
{
    m_lookUp = by;
    try {
        if (by == LookUp::ByNumber)
            m_lending.findBooksByNumber(m_books, text);
        else
            m_lending.findBooksByTitle(m_books, text);
    } catch (const DbError& error) {
        m_books.clear();
        m_dialogs.critical(error.message());
    }

    const int found = m_books.rowCount();
    if (found < 2) {
        m_chosenBook = found == 1 ? std::optional(Lending::bookAt(m_books, 0)) : std::nullopt;
        m_awaitingPick = false;
        m_bookTitleLabel->setText(m_chosenBook ? m_chosenBook->title : QString());
        showPickList(false);
        return;
    }
    // Several books: nothing is chosen until the librarian picks one.
    m_chosenBook.reset();
    m_awaitingPick = true;
    m_bookTitleLabel->clear();
    if (by == LookUp::ByNumber)
        m_pickList->showColumns({{u"KTPADI"_s, u"KİTAP ADI"_s, 450}});
    else
        m_pickList->showColumns({{u"NUMARASI"_s, u"NUMARASI"_s, 180}, {u"KTPADI"_s, u"KİTAP ADI"_s, 274}});
    showPickList(true);
}

void LendingPanel::showPickList(bool shown)
{
    m_pickListBox->setVisible(shown);
    m_studentNumberEdit->setEnabled(!shown);
}

void LendingPanel::lookUpStudent(const QString& text)
{
    std::optional<Student> student;
    if (!text.isEmpty()) {
        try {
            student = m_lending.findStudent(text);
        } catch (const DbError& error) {
            m_dialogs.critical(error.message());
        }
    }
    m_studentLineLabel->setText(student ? student->line() : QString());
}

void LendingPanel::pick(int row)
{
    if (row < 0 || row >= m_books.rowCount())
        return;
    m_chosenBook = Lending::bookAt(m_books, row);
    m_awaitingPick = false;
    showPickList(false);
    m_bookTitleLabel->setText(m_chosenBook->title);
    m_studentNumberEdit->setFocus(Qt::OtherFocusReason);
}

void LendingPanel::enterFromBookField()
{
    if (m_awaitingPick)
        m_pickList->enter();
    else
        m_studentNumberEdit->setFocus(Qt::TabFocusReason);
}

void LendingPanel::save()
{
    const LoanRequest request{m_dateEdit->date(), m_chosenBook, m_awaitingPick, m_studentNumberEdit->text()};
    LoanOutcome outcome;
    try {
        outcome =
            m_lending.lend(request, [this](const QString& question) { return m_dialogs.question(question); });
    } catch (const DbError& error) {
        m_dialogs.critical(error.message());
        return;
    }

    switch (outcome.kind) {
    case LoanOutcome::Kind::Refused:
        m_dialogs.information(outcome.message);
        if (outcome.emptyStudentNumber)
            emptyStudentNumber();
        break;
    case LoanOutcome::Kind::Declined:
        // A book chosen by title stays chosen; one chosen by number goes with the number.
        emptyBookNumber();
        emptyStudentNumber();
        break;
    case LoanOutcome::Kind::Lent:
        m_dialogs.information(outcome.message);
        emptyFields();
        break;
    }

    switch (outcome.focus) {
    case LoanOutcome::Field::None:
        break;
    case LoanOutcome::Field::BookNumber:
        m_bookNumberEdit->setFocus(Qt::OtherFocusReason);
        break;
    case LoanOutcome::Field::StudentNumber:
        m_studentNumberEdit->setFocus(Qt::OtherFocusReason);
        break;
    case LoanOutcome::Field::PickList:
        m_pickList->enter();
        break;
    }
}
