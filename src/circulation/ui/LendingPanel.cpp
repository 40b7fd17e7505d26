#include "LendingPanel.h"

#include "CirculationFields.h"
#include "Clock.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "PickList.h"
#include "StudentLoansList.h"

#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace CirculationFields;

LendingPanel::LendingPanel(Database& db, Dialogs& dialogs, QWidget* parent)
    : ContentPanel(u"Ödünç Kitap Verme"_s, parent), m_lending(db), m_studentLoans(db), m_dialogs(dialogs)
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

    m_bookTitleLabel = bookTitleGroup(u"  Ödünç Verilecek Kitap    "_s, this, 122, 70, 18);
    // What the student holds now stands under the student line, before another book is lent.
    m_studentLineLabel = studentLineGroup(this, 196, 150);
    m_studentLoansList = new StudentLoansList(m_studentLineLabel->parentWidget());
    m_studentLineLabel->parentWidget()->layout()->addWidget(m_studentLoansList);

    m_saveButton = bigButton(u"Ödünç Kitap Ver Kaydet"_s, u"saveButton"_s, this, 16, 352, 240);
    m_saveButton->setToolTip(u"Kaydet: F2 ya da Ctrl+Enter"_s);
    m_returningButton = bigButton(u"Kitap Geri Alma  "_s, u"returningButton"_s, this, 274, 352, 240);

    // The pick-list covers the two groups while it is open.
    m_pickList = new PickList(&m_books, this);
    m_pickList->setObjectName(u"bookPickList"_s);
    m_pickListBox = pickListBox(m_pickList, this, 122, 224);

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
    onSaveKeys(this, [this] { save(); });
}

bool LendingPanel::isPickListShown() const
{
    return !m_pickListBox->isHidden();
}

void LendingPanel::open(bool keepTitle)
{
    show();
    m_dateEdit->setDate(Clock::today());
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
    const bool looked = guarded(m_dialogs, [&] {
        if (by == LookUp::ByNumber)
            m_lending.findBooksByNumber(m_books, text);
        else
            m_lending.findBooksByTitle(m_books, text);
    });
    if (!looked)
        m_books.clear();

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
        if (const auto found = guarded(m_dialogs, [&] { return m_lending.findStudent(text); }))
            student = *found;
    }
    m_studentLineLabel->setText(student ? student->line() : QString());
    // Typed a key at a time, most keystrokes name the student already shown; the loans of a
    // student change only through this desk, which empties the number after every lend.
    const std::optional<qint64> number = student ? std::optional<qint64>(student->number) : std::nullopt;
    if (number && number == m_loansShownFor)
        return;
    std::optional<StudentLoansSummary> loans;
    if (number)
        loans = guarded(m_dialogs, [&] { return m_studentLoans.of(*number); });
    m_loansShownFor = loans ? number : std::nullopt;
    m_studentLoansList->showLoans(loans.value_or(StudentLoansSummary{}));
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
    if (m_awaitingPick) {
        m_pickList->enter();
    } else if (const QString unknown = Lending::unknownBookNumber(m_bookNumberEdit->text());
               !m_chosenBook && m_lookUp == LookUp::ByNumber && !unknown.isEmpty()) {
        // A wrong scan is said at once, and selected so that the next scan replaces it.
        m_dialogs.information(unknown);
        focusAndSelect(m_bookNumberEdit);
    } else {
        m_studentNumberEdit->setFocus(Qt::TabFocusReason);
    }
}

void LendingPanel::save()
{
    const LoanRequest request{m_dateEdit->date(), m_chosenBook, m_awaitingPick, m_studentNumberEdit->text(),
                              m_lookUp == LookUp::ByNumber ? m_bookNumberEdit->text() : QString()};
    const auto outcome = guarded(m_dialogs, [&] {
        return m_lending.lend(request,
                              [this](const QString& question) { return m_dialogs.question(question); });
    });
    if (!outcome)
        return;
    if (outcome->isCancelled()) {
        // No to the second book: a book chosen by title stays chosen, one chosen by number goes
        // with the number.
        emptyBookNumber();
        emptyStudentNumber();
        m_bookNumberEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (showOutcome(m_dialogs, *outcome)) {
        emptyFields();
        m_bookNumberEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (outcome->focus()) {
    case LendingField::None:
        break;
    case LendingField::BookNumber:
        focusAndSelect(m_bookNumberEdit);
        break;
    case LendingField::StudentNumber:
        emptyStudentNumber();
        m_studentNumberEdit->setFocus(Qt::OtherFocusReason);
        break;
    case LendingField::PickList:
        m_pickList->enter();
        break;
    }
}
