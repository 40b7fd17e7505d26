#pragma once

#include <QTreeWidget>
#include <optional>

struct StudentLoansSummary;

// The books a student holds now, read only: number, title, date lent and, on a late loan, how
// many days late, in words as well as in colour. It never takes the focus, so the desk's
// keyboard flow (digits, Enter) goes on around it.
class StudentLoansList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit StudentLoansList(QWidget* parent = nullptr);

    void showLoans(const StudentLoansSummary& loans);
    // The two reading figures of the card.
    static QString figures(const StudentLoansSummary& loans);
    // The text of the late column: empty when the loan is not late.
    static QString lateText(const std::optional<qint64>& daysLate);
};
