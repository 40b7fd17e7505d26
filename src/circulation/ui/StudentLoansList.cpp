#include "StudentLoansList.h"

#include "Moment.h"
#include "StudentLoans.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

StudentLoansList::StudentLoansList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(u"studentLoansList"_s);
    setAccessibleName(u"Öğrencideki kitaplar"_s);
    setToolTip(
        u"Öğrencinin şu an elinde bulunan kitaplar; geciken kitaplar kırmızı ve \"Gecikti\" yazılı."_s);
    setHeaderLabels({u"Kitap No"_s, u"Kitap Adı"_s, u"Veriliş"_s, u"Gecikme"_s});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setTextElideMode(Qt::ElideRight);
    // The title takes what the number, the date and the late mark leave.
    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(1, QHeaderView::Stretch);
}

QString StudentLoansList::lateText(const std::optional<qint64>& daysLate)
{
    return daysLate ? u"Gecikti %1 gün"_s.arg(*daysLate) : QString();
}

QString StudentLoansList::figures(const StudentLoansSummary& loans)
{
    return u"Bu dönem okuduğu kitap: %1     Önceki dönemlerde: %2"_s.arg(loans.readThisPeriod)
        .arg(loans.readInArchive);
}

void StudentLoansList::showLoans(const StudentLoansSummary& loans)
{
    clear();
    const QBrush lateColour(QColor(0x9c, 0x00, 0x06));
    const QBrush lateBackground(QColor(0xff, 0xe0, 0xe0));
    for (const HeldLoan& loan : loans.held) {
        const QDateTime lent = Moment::fromStorage(loan.lent);
        auto* row = new QTreeWidgetItem(
            this, {loan.bookNumber, loan.title,
                   lent.isValid() ? Moment::dateToDisplay(lent.date()) : loan.lent, lateText(loan.daysLate)});
        row->setToolTip(1, loan.title);
        if (!loan.daysLate)
            continue;
        for (int column = 0; column < columnCount(); ++column) {
            row->setForeground(column, lateColour);
            row->setBackground(column, lateBackground);
        }
        QFont bold = row->font(3);
        bold.setBold(true);
        row->setFont(3, bold);
    }
}
