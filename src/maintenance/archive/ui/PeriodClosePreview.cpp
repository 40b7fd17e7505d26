/*
 * Builds the period-close preview dialog and keeps it in step with what the librarian changes. The
 * reader callback is called with the normalised label and the leaving rule, and each result it
 * returns is stored in m_preview, then shown as the label status, the summary text and the
 * open-loans table. Typing in the label field calls only the counter, which refreshes
 * archivedUnderLabel without a full read. Toggling the checkbox or committing a spin value reads
 * everything again. A failed read disables Devam, and printing hands m_preview.openLoans to
 * Dialogs with the close's open-loans layout.
 */
#include "PeriodClosePreview.h"

#include "Dialogs.h"
#include "Moment.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString students(qint64 count)
{
    return u"%1 öğrenci"_s.arg(count);
}
} // namespace

// The construction order matters. The spin gets its first value before valueChanged is connected,
// so that value alone never starts a read. The single initial read or showPreview comes after all
// connections are made.
PeriodClosePreview::PeriodClosePreview(Reader reader, LabelCounter counter,
                                       const PeriodClose::LeavingRule& saved, Dialogs& dialogs,
                                       QWidget* parent)
    : QDialog(parent), m_reader(std::move(reader)), m_counter(std::move(counter)), m_dialogs(dialogs)
{
    setObjectName(u"periodClosePreview"_s);
    setWindowTitle(u"Dönem Kapatma Önizlemesi"_s);
    resize(720, 560);

    m_labelEdit = new QLineEdit(this);
    m_labelEdit->setObjectName(u"periodLabelEdit"_s);
    m_labelEdit->setMaxLength(100);
    m_labelStatus = new QLabel(this);
    m_labelStatus->setObjectName(u"labelStatusLabel"_s);
    m_lastGradeCheck = new QCheckBox(u"Okulun son sınıfı:"_s, this);
    m_lastGradeCheck->setObjectName(u"lastGradeCheckBox"_s);
    m_lastGradeSpin = new QSpinBox(this);
    m_lastGradeSpin->setObjectName(u"lastGradeSpinBox"_s);
    // A grade outside 0–99 coming from the saved rule or the preview is clamped into this range by
    // QSpinBox.
    m_lastGradeSpin->setRange(0, 99);
    m_lastGradeCheck->setChecked(saved.lastGrade.has_value());
    m_lastGradeSpin->setEnabled(saved.lastGrade.has_value());
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"summaryLabel"_s);
    m_summary->setWordWrap(true);
    m_openLoansHeading = new QLabel(this);
    m_openLoans = new QTableWidget(this);
    m_openLoans->setObjectName(u"openLoansTable"_s);
    m_openLoans->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_openLoans->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_openLoans->verticalHeader()->hide();
    // Rows are kept just taller than one line of text: the font height plus 6 pixels.
    m_openLoans->verticalHeader()->setDefaultSectionSize(m_openLoans->fontMetrics().height() + 6);
    m_openLoans->setColumnCount(6);
    m_openLoans->setHorizontalHeaderLabels(
        {u"Num"_s, u"Adı Soyadı"_s, u"Sınıfı"_s, u"Kitap Adı"_s, u"Alış Tarihi"_s, u"Durum"_s});
    // Column 3, the book title, takes whatever width the other columns leave.
    m_openLoans->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_print = new QPushButton(u"Listeyi Yazdır"_s, this);
    m_print->setObjectName(u"printButton"_s);
    m_continue = new QPushButton(u"Devam"_s, this);
    m_continue->setObjectName(u"continueButton"_s);
    m_cancel = new QPushButton(u"Vazgeç"_s, this);
    m_cancel->setObjectName(u"cancelButton"_s);
    // Making Vazgeç the default button means pressing Enter cancels instead of continuing with the
    // close.
    m_cancel->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(u"Dönem :"_s, m_labelEdit);
    form->addRow(QString(), m_labelStatus);
    auto* gradeRow = new QHBoxLayout;
    gradeRow->addWidget(m_lastGradeCheck);
    gradeRow->addWidget(m_lastGradeSpin);
    gradeRow->addWidget(new QLabel(u"(işaretli değilse en yüksek sınıf ayrılır)"_s, this));
    gradeRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_continue);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(gradeRow);
    layout->addWidget(m_summary);
    layout->addWidget(m_openLoansHeading);
    layout->addWidget(m_openLoans, 1);
    layout->addLayout(buttons);

    // Without a saved last grade the rule is the default one and the label empty: the first read
    // is the preview itself, and it tells the spin what the default rule takes.
    std::optional<PeriodClose::Preview> first;
    // With a saved grade, the checkbox is already checked and the final reread() reads with that
    // grade. Otherwise the read here uses an empty label and the default rule, and its
    // highestGrade seeds the spin.
    if (saved.lastGrade) {
        m_lastGradeSpin->setValue(int(*saved.lastGrade));
    } else {
        first = m_reader(QString(), {});
        if (first && first->highestGrade)
            m_lastGradeSpin->setValue(int(*first->highestGrade));
    }
    // Read again when a number is complete, not at every digit typed.
    m_lastGradeSpin->setKeyboardTracking(false);

    // Only the archive count for the typed label is refreshed. If the counter returns nullopt,
    // archivedUnderLabel keeps its earlier value, and the status line is rebuilt from that value.
    connect(m_labelEdit, &QLineEdit::textChanged, this, [this] {
        if (const std::optional<qint64> count = m_counter(label()))
            m_preview.archivedUnderLabel = *count;
        showLabelStatus();
    });
    connect(m_lastGradeCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_lastGradeSpin->setEnabled(on);
        reread();
    });
    // With keyboard tracking off, valueChanged fires on the arrows, on Enter or when focus leaves
    // the spin, not on every digit typed.
    connect(m_lastGradeSpin, &QSpinBox::valueChanged, this, &PeriodClosePreview::reread);
    connect(m_print, &QPushButton::clicked, this,
            [this] { m_dialogs.showReport(PeriodClose::openLoansLayout(), m_preview.openLoans); });
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // first holds a value only when the default-rule read succeeded. In every other case,
    // including a failed first read, reread() reads once more with the current label and rule.
    if (first)
        showPreview(std::move(first));
    else
        reread();
}

// Every caller goes through this, so the reader, the counter and the status line all see the
// normalised form, never the raw text.
QString PeriodClosePreview::label() const
{
    return PeriodClose::normalisedLabel(m_labelEdit->text());
}

// When the box is unchecked, the default-constructed rule is returned and the spin's value is
// ignored even though it still holds a number.
PeriodClose::LeavingRule PeriodClosePreview::rule() const
{
    if (!m_lastGradeCheck->isChecked())
        return {};
    return PeriodClose::LeavingRule{m_lastGradeSpin->value()};
}

void PeriodClosePreview::reread()
{
    showPreview(m_reader(label(), rule()));
}

void PeriodClosePreview::showPreview(std::optional<PeriodClose::Preview> read)
{
    // On a failed read, m_preview is left as it was and only Devam is disabled. The status and
    // figures below are then rebuilt from the stored preview.
    if (read) {
        m_preview = std::move(*read);
        m_continue->setEnabled(true);
    } else {
        m_continue->setEnabled(false);
    }
    showLabelStatus();
    showFigures();
}

void PeriodClosePreview::showLabelStatus()
{
    // The empty-label case is tested first, so a leftover archive count can never make an empty
    // label look already archived.
    if (label().isEmpty())
        m_labelStatus->setText(u"Dönem adı kapatmadan önce bir kez daha sorulacak."_s);
    else if (m_preview.archivedUnderLabel > 0)
        m_labelStatus->setText(u"Bu dönem arşivde var (%1 kayıt): aynı dönem ikinci kez kapatılamaz."_s.arg(
            m_preview.archivedUnderLabel));
    else
        m_labelStatus->setText(u"Bu dönem arşivde yok: yeni bir dönem olarak eklenecek."_s);
}

void PeriodClosePreview::showFigures()
{
    QStringList lines;
    lines << u"Arşive aktarılacak ödünç kaydı: %1"_s.arg(m_preview.loansToArchive);
    if (m_preview.movingUp.empty()) {
        lines << u"Sınıf atlayacak öğrenci yok."_s;
    } else {
        QStringList moves;
        for (const PeriodClose::ClassCount& count : m_preview.movingUp)
            moves << u"%1 → %2. sınıf: %3"_s.arg(count.grade)
                         .arg(count.grade + 1)
                         .arg(students(count.students));
        lines << u"Sınıf atlayacak öğrenciler: "_s + moves.join(u";  "_s);
    }
    if (m_preview.leaving.empty()) {
        lines << u"Okuldan ayrılacak öğrenci yok."_s;
    } else {
        QStringList leaving;
        for (const PeriodClose::ClassCount& count : m_preview.leaving)
            leaving << u"%1. sınıf: %2"_s.arg(count.grade).arg(students(count.students));
        lines << u"Okuldan ayrılacak öğrenciler (listeden silinecek): "_s + leaving.join(u";  "_s);
    }
    m_summary->setText(lines.join(u'\n'));

    const ReportRows& rows = m_preview.openLoans;
    m_openLoansHeading->setText(
        u"Kapanıştan sonra da açık kalacak ödünç kitaplar: %1 (ayrılan öğrencilerde: %2)"_s
            .arg(rows.rows.size())
            .arg(m_preview.leavingOpenLoans));
    // Columns are looked up by name in the rows. A column the rows lack gives an empty string
    // instead of an out-of-range access.
    const auto cell = [&rows](const QVariantList& row, const QString& column) {
        const int index = rows.columnIndex(column);
        return index < 0 ? QString() : row.at(index).toString();
    };
    m_openLoans->setRowCount(int(rows.rows.size()));
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QVariantList& row = rows.rows.at(r);
        const QStringList texts{cell(row, u"OGRNMR"_s),
                                cell(row, u"OGRAD"_s) + u' ' + cell(row, u"OGRSYD"_s),
                                cell(row, u"OGRSNF"_s) + u" / "_s + cell(row, u"OGRSB"_s),
                                cell(row, u"KTPAD"_s),
                                Moment::toDisplay(cell(row, u"ALTRH"_s)).left(10),
                                cell(row, u"DURUM"_s)};
        for (int c = 0; c < texts.size(); ++c)
            m_openLoans->setItem(r, c, new QTableWidgetItem(texts.at(c)));
    }
    m_openLoans->resizeColumnsToContents();
    // The stretch mode is set again after fitting the columns to their contents, so the title
    // column still fills the remaining width.
    m_openLoans->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Printing is offered only when at least one loan stays open.
    m_print->setEnabled(!rows.rows.isEmpty());
}
