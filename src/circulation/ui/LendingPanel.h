#pragma once

#include "ContentPanel.h"
#include "Lending.h"
#include "RowModel.h"
#include "StudentLoans.h"

#include <optional>

class Database;
class Dialogs;
class PickList;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class StudentLoansList;

// Lending a book: book by number or exact title, student by number, date, save. Every keystroke
// in a lookup field runs its lookup; a number or title shared by several books opens a pick-list.
// Keyboard flow for a barcode scanner: book number, Enter, student number, Enter saves;
// F2 and Ctrl+Enter save from anywhere in the sub-panel.
class LendingPanel : public ContentPanel
{
    Q_OBJECT
public:
    LendingPanel(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the sub-panel in its opening state: today's date, the fields empty (the title field
    // kept when asked), the focus on the book number.
    void open(bool keepTitle);
    // Empties the book number, title and student number fields and everything they chose.
    void emptyFields();
    void save();

    QLineEdit* bookNumberEdit() const { return m_bookNumberEdit; }
    QLineEdit* bookTitleEdit() const { return m_bookTitleEdit; }
    QLineEdit* studentNumberEdit() const { return m_studentNumberEdit; }
    QDateEdit* dateEdit() const { return m_dateEdit; }
    PickList* pickList() const { return m_pickList; }
    QLabel* bookTitleLabel() const { return m_bookTitleLabel; }
    QLabel* studentLineLabel() const { return m_studentLineLabel; }
    StudentLoansList* studentLoansList() const { return m_studentLoansList; }
    bool isPickListShown() const;

signals:
    // "Kitap Geri Alma  ": the fields are already emptied.
    void returningRequested();

protected:
    void resetOnClose() override;

private:
    enum class LookUp { ByNumber, ByTitle };

    void bookNumberEdited(const QString& text);
    void bookTitleEdited(const QString& text);
    void studentNumberEdited(const QString& text);
    void lookUpBooks(LookUp by, const QString& text);
    void lookUpStudent(const QString& text);
    void pick(int row);
    void enterFromBookField();
    void emptyBookNumber();
    void emptyBookTitle();
    void emptyStudentNumber();
    void showPickList(bool shown);

    Lending m_lending;
    StudentLoans m_studentLoans;
    Dialogs& m_dialogs;
    RowModel m_books;
    LookUp m_lookUp = LookUp::ByNumber;

    // What the lookups chose; the save reads these, never the typed fields.
    std::optional<BookChoice> m_chosenBook;
    bool m_awaitingPick = false;

    QDateEdit* m_dateEdit;
    QLineEdit* m_bookNumberEdit;
    QLineEdit* m_bookTitleEdit;
    QLineEdit* m_studentNumberEdit;
    QLabel* m_bookTitleLabel;
    QLabel* m_studentLineLabel;
    StudentLoansList* m_studentLoansList;
    std::optional<qint64> m_loansShownFor; // the student whose loans the list shows
    QFrame* m_pickListBox;
    PickList* m_pickList;
    QPushButton* m_saveButton;
    QPushButton* m_returningButton;
};
