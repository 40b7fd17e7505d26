#include "ReturningPanel.h"

#include "CirculationFields.h"
#include "Clock.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "PickList.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace CirculationFields;

namespace {
const QString hint = u"Öğrenci ya da kitap numarası giriniz."_s;
}

ReturningPanel::ReturningPanel(Database& db, Dialogs& dialogs, QWidget* parent)
    : ContentPanel(u"Kitap Geri Alma"_s, parent), m_returning(db), m_dialogs(dialogs)
{
    setObjectName(u"returningPanel"_s);
    caption(u"Tarih"_s, this, 16, 50, 100);
    m_dateEdit = CirculationFields::dateEdit(this, 120, 50);
    caption(u"Kitap Numarası"_s, this, 16, 86, 100);
    m_bookNumberEdit = lineEdit(u"bookNumberEdit"_s, this, 120, 86, 130);
    caption(u"Öğrenci No"_s, this, 282, 86, 80);
    m_studentNumberEdit = lineEdit(u"studentNumberEdit"_s, this, 364, 86, 150);
    m_hintLabel = new QLabel(hint, this);
    m_hintLabel->setObjectName(u"hintLabel"_s);
    m_hintLabel->setGeometry(16, 116, 498, 22);
    m_hintLabel->setAlignment(Qt::AlignCenter);

    m_bookTitleLabel = bookTitleGroup(u"  Alınacak Kitap    "_s, this, 144, 96, 18);
    m_studentLineLabel = studentLineGroup(this);

    m_saveButton = bigButton(u"Kitap Geri Al Kaydet"_s, u"saveButton"_s, this, 16, 352, 240);
    m_saveButton->setToolTip(u"Kaydet: F2 ya da Ctrl+Enter"_s);
    m_lendingButton = bigButton(u"Ödünç Kitap Verme  "_s, u"lendingButton"_s, this, 274, 352, 240);

    m_pickList = new PickList(&m_loans, this);
    m_pickList->setObjectName(u"loanPickList"_s);
    m_pickListBox = pickListBox(m_pickList, this, 140, 192);

    setTabOrder(m_bookNumberEdit, m_studentNumberEdit);
    setTabOrder(m_studentNumberEdit, m_saveButton);
    setTabOrder(m_saveButton, m_dateEdit);
    setTabOrder(m_dateEdit, m_lendingButton);
    setTabOrder(m_lendingButton, closeButton());

    connect(m_bookNumberEdit, &QLineEdit::textEdited, this, &ReturningPanel::bookNumberEdited);
    connect(m_studentNumberEdit, &QLineEdit::textEdited, this, &ReturningPanel::studentNumberEdited);
    connect(m_pickList, &PickList::picked, this, &ReturningPanel::pick);
    connect(m_saveButton, &QPushButton::clicked, this, &ReturningPanel::save);
    connect(m_lendingButton, &QPushButton::clicked, this, &ReturningPanel::lendingRequested);

    onEnter(m_bookNumberEdit, this,
            [this] { enterFrom(m_bookNumberEdit, m_studentNumberEdit, &Returning::noLoanOfBook); });
    onEnter(m_studentNumberEdit, this,
            [this] { enterFrom(m_studentNumberEdit, m_saveButton, &Returning::noLoanOfStudent); });
    // Enter saves only once the button has the focus, that is after one loan has been found or
    // picked: a scanned number and Enter reach it, the next Enter saves.
    onEnter(m_saveButton, this, [this] { save(); });
    onSaveKeys(this, [this] { save(); });
}

bool ReturningPanel::isPickListShown() const
{
    return !m_pickListBox->isHidden();
}

void ReturningPanel::open()
{
    show();
    m_dateEdit->setDate(Clock::today());
    m_loans.clear();
    emptyStudentNumber();
    emptyBookNumber();
    m_chosenLoan.reset();
    m_hintLabel->setText(hint);
    m_bookNumberEdit->setFocus(Qt::OtherFocusReason);
}

void ReturningPanel::resetOnClose()
{
    emptyBookNumber();
    emptyStudentNumber();
    m_chosenLoan.reset();
    m_hintLabel->clear();
}

// Emptying a field counts as a change of it, so its lookup runs on the empty text.
void ReturningPanel::emptyBookNumber()
{
    if (m_bookNumberEdit->text().isEmpty())
        return;
    m_bookNumberEdit->clear();
    lookUpByBook({});
}

void ReturningPanel::emptyStudentNumber()
{
    if (m_studentNumberEdit->text().isEmpty())
        return;
    m_studentNumberEdit->clear();
    lookUpByStudent({});
}

// The two lookup fields exclude each other: typing into one empties the other (which runs the
// other lookup on nothing) and then looks up what was typed.
void ReturningPanel::bookNumberEdited(const QString& text)
{
    if (!m_studentNumberEdit->text().isEmpty()) {
        m_studentNumberEdit->clear();
        lookUpByStudent({});
    }
    lookUpByBook(text);
}

void ReturningPanel::studentNumberEdited(const QString& text)
{
    if (!m_bookNumberEdit->text().isEmpty()) {
        m_bookNumberEdit->clear();
        lookUpByBook({});
    }
    lookUpByStudent(text);
}

void ReturningPanel::lookUpByBook(const QString& text)
{
    m_chosenLoan.reset();
    if (text.isEmpty()) {
        // The loans found last stay: saving now asks for the book to take back.
        m_pickListBox->hide();
        showLoan(std::nullopt, false);
        return;
    }
    if (!guarded(m_dialogs, [&] { m_returning.findLoansByBook(m_loans, text); }))
        m_loans.clear();
    showLoans(LookUp::ByBook);
}

void ReturningPanel::lookUpByStudent(const QString& text)
{
    m_chosenLoan.reset();
    m_loans.clear();
    if (text.isEmpty()) {
        m_pickListBox->hide();
        showLoan(std::nullopt, false);
        return;
    }
    if (!guarded(m_dialogs, [&] { m_returning.findLoansByStudent(m_loans, text); }))
        m_loans.clear();
    showLoans(LookUp::ByStudent);
}

void ReturningPanel::showLoans(LookUp by)
{
    const int found = m_loans.rowCount();
    if (found < 2) {
        m_pickListBox->hide();
        if (found == 1)
            m_chosenLoan = Returning::loanAt(m_loans, 0);
        showLoan(m_chosenLoan, true);
        return;
    }
    showLoan(std::nullopt, false);
    if (by == LookUp::ByBook) {
        m_pickList->showColumns({{u"OGRNMR"_s, u"ÖĞRENCİ NO"_s, 92},
                                 {u"OGRAD"_s, u"ADI"_s, 80},
                                 {u"OGRSYD"_s, u"SOYADI"_s, 90},
                                 {u"KTPAD"_s, u"KİTAP"_s, 114},
                                 {u"ALISGUNU"_s, u"ALIŞ TARİHİ"_s, 94}});
    } else {
        m_pickList->showColumns({{u"OGRAD"_s, u"ADI"_s, 96},
                                 {u"OGRSYD"_s, u"SOYADI"_s, 96},
                                 {u"KTPAD"_s, u"KİTAP ADI"_s, 184},
                                 {u"ALISGUNU"_s, u"ALIŞ TARİHİ"_s, 94}});
    }
    m_pickListBox->show();
}

void ReturningPanel::showLoan(const std::optional<OpenLoan>& loan, bool withClass)
{
    m_bookTitleLabel->setText(loan ? loan->bookTitle : QString());
    m_studentLineLabel->setText(!loan ? QString() : withClass ? loan->studentLine() : loan->studentName());
}

void ReturningPanel::pick(int row)
{
    if (row < 0 || row >= m_loans.rowCount())
        return;
    m_chosenLoan = Returning::loanAt(m_loans, row);
    showLoan(m_chosenLoan, false);
    m_pickListBox->hide();
    // The pick only chooses; the save waits for one more Enter on its button.
    m_saveButton->setFocus(Qt::OtherFocusReason);
}

// A return cannot be undone, so Enter in a field never saves: it goes into the pick-list while
// one is open, to the save button once one loan is chosen, and says so when the number found
// nothing, with the number selected so that the next scan replaces it.
void ReturningPanel::enterFrom(QLineEdit* field, QWidget* next, QString (*nothingFound)(const QString& typed))
{
    if (isPickListShown()) {
        m_pickList->enter();
    } else if (m_chosenLoan) {
        m_saveButton->setFocus(Qt::TabFocusReason);
    } else if (const QString nothing = nothingFound(field->text());
               !nothing.isEmpty() && m_loans.rowCount() == 0) {
        m_dialogs.information(nothing);
        focusAndSelect(field);
    } else {
        next->setFocus(Qt::TabFocusReason);
    }
}

void ReturningPanel::save()
{
    ReturnRequest request;
    request.date = m_dateEdit->date();
    request.lookupFoundLoan = m_loans.rowCount() > 0;
    request.bookNumberTyped = !m_bookNumberEdit->text().isEmpty();
    request.studentNumberTyped = !m_studentNumberEdit->text().isEmpty();
    if (m_chosenLoan)
        request.loanId = m_chosenLoan->id;

    const auto outcome = guarded(m_dialogs, [&] { return m_returning.giveBack(request); });
    if (!outcome)
        return;
    if (!showOutcome(m_dialogs, *outcome)) {
        switch (outcome->focus()) {
        case ReturningField::None:
            break;
        case ReturningField::StudentNumber:
            emptyStudentNumber();
            emptyBookNumber();
            m_studentNumberEdit->setFocus(Qt::OtherFocusReason);
            break;
        case ReturningField::PickList:
            if (isPickListShown())
                m_pickList->enter();
            break;
        }
        return;
    }
    emptyStudentNumber();
    emptyBookNumber();
    m_chosenLoan.reset();
    m_loans.clear();
    m_hintLabel->clear();
    m_bookNumberEdit->setFocus(Qt::OtherFocusReason);
}
