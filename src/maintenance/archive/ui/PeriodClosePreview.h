#pragma once

#include "PeriodClose.h"

#include <QDialog>
#include <functional>
#include <optional>

class Dialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// What a period close would do, shown before the close's question: the loans that go to the
// archive and under which label, the classes that move up, who leaves, and the open loans that
// stay (leavers' first), printable as a list. The librarian may set the school's last grade here.
class PeriodClosePreview : public QDialog
{
    Q_OBJECT
public:
    // Reads the figures for a label and a rule; nullopt when reading failed (already reported).
    using Reader =
        std::function<std::optional<PeriodClose::Preview>(const QString&, const PeriodClose::LeavingRule&)>;
    // Counts the archive's rows under a label as it is typed.
    using LabelCounter = std::function<std::optional<qint64>(const QString&)>;

    PeriodClosePreview(Reader reader, LabelCounter counter, const PeriodClose::LeavingRule& saved,
                       Dialogs& dialogs, QWidget* parent = nullptr);

    QString label() const;
    PeriodClose::LeavingRule rule() const;

    QLineEdit* labelEdit() const { return m_labelEdit; }
    QLabel* labelStatus() const { return m_labelStatus; }
    QCheckBox* lastGradeCheck() const { return m_lastGradeCheck; }
    QSpinBox* lastGradeSpin() const { return m_lastGradeSpin; }
    QLabel* summary() const { return m_summary; }
    QTableWidget* openLoansTable() const { return m_openLoans; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void reread();
    // Shows a preview read (nullopt: the reading failed and continuing is not offered).
    void showPreview(std::optional<PeriodClose::Preview> read);
    void showLabelStatus();
    void showFigures();

    Reader m_reader;
    LabelCounter m_counter;
    Dialogs& m_dialogs;
    PeriodClose::Preview m_preview;
    QLineEdit* m_labelEdit;
    QLabel* m_labelStatus;
    QCheckBox* m_lastGradeCheck;
    QSpinBox* m_lastGradeSpin;
    QLabel* m_summary;
    QLabel* m_openLoansHeading;
    QTableWidget* m_openLoans;
    QPushButton* m_print;
    QPushButton* m_continue;
    QPushButton* m_cancel;
};
