#pragma once

#include "ContentPanel.h"
#include "Returning.h"
#include "RowModel.h"

#include <optional>

class Database;
class Dialogs;
class PickList;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Taking a book back: the open loan is found by book number or by student number (every
// keystroke runs the lookup); several matches open a pick-list. Enter in a field moves on (into
// the pick-list while one is open, to the save button once one loan is chosen); Enter on the
// button, F2 and Ctrl+Enter save.
class ReturningPanel : public ContentPanel
{
    Q_OBJECT
public:
    ReturningPanel(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the sub-panel in its opening state: today's date, no loan, the focus on the book number.
    void open();
    void save();

    QLineEdit* bookNumberEdit() const { return m_bookNumberEdit; }
    QLineEdit* studentNumberEdit() const { return m_studentNumberEdit; }
    QDateEdit* dateEdit() const { return m_dateEdit; }
    PickList* pickList() const { return m_pickList; }
    QLabel* bookTitleLabel() const { return m_bookTitleLabel; }
    QLabel* studentLineLabel() const { return m_studentLineLabel; }
    QLabel* hintLabel() const { return m_hintLabel; }
    bool isPickListShown() const;

signals:
    // "Ödünç Kitap Verme  ".
    void lendingRequested();

protected:
    void resetOnClose() override;

private:
    enum class LookUp { ByBook, ByStudent };

    void bookNumberEdited(const QString& text);
    void studentNumberEdited(const QString& text);
    void lookUpByBook(const QString& text);
    void lookUpByStudent(const QString& text);
    void showLoans(LookUp by);
    void pick(int row);
    void enterFrom(QLineEdit* field, QWidget* next, QString (*nothingFound)(const QString& typed));
    void emptyBookNumber();
    void emptyStudentNumber();
    void showLoan(const std::optional<OpenLoan>& loan, bool withClass);

    Returning m_returning;
    Dialogs& m_dialogs;
    RowModel m_loans; // the last lookup's open loans; empty when closed
    std::optional<OpenLoan> m_chosenLoan;

    QDateEdit* m_dateEdit;
    QLineEdit* m_bookNumberEdit;
    QLineEdit* m_studentNumberEdit;
    QLabel* m_hintLabel;
    QLabel* m_bookTitleLabel;
    QLabel* m_studentLineLabel;
    QFrame* m_pickListBox;
    PickList* m_pickList;
    QPushButton* m_saveButton;
    QPushButton* m_lendingButton;
};
