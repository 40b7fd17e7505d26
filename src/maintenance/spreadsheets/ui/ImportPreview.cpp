/*
 * Shows an import plan before anything is stored: a summary, the first records as they would be
 * saved with refused values marked, and, when the plan cannot be written, its problems with
 * buttons to print or save them. Which tables and buttons appear depends on plan.writable(), and
 * accepting the dialog is how the import button answers the caller. Printing and saving go through
 * the Dialogs object given at construction and the SheetImport report and CSV functions.
 */
#include "ImportPreview.h"

#include "Dialogs.h"
#include "ReportLayout.h"
#include "ReportRows.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Rows are selected whole and cannot be edited; the built-in row header is hidden because the
// first column carries the sheet's row number.
QTableWidget* readOnlyTable(const QStringList& headings, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Appends one row with one item per text; columns beyond cells.size() get no item.
void addRow(QTableWidget* table, const QStringList& cells)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

} // namespace

ImportPreview::ImportPreview(const SheetImport::Plan& plan, const QString& fileName, const QString& sheetName,
                             Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_plan(plan), m_fileName(fileName), m_dialogs(dialogs)
{
    setObjectName(u"importPreviewDialog"_s);
    setWindowTitle(plan.list == SheetImport::List::Books ? u"Kitap Listesi Önizleme"_s
                                                         : u"Öğrenci Listesi Önizleme"_s);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);

    const qsizetype count = plan.records.size();
    QString summary = u"Dosya: %1 — Sayfa: %2\n%3 satır okundu."_s.arg(fileName, sheetName).arg(count);
    // A headingRow of 0 means no heading row, and the sentence is left out.
    if (plan.headingRow > 0)
        summary += u" Başlıklar %1. satırda."_s.arg(plan.headingRow);
    if (plan.writable())
        summary += count > 0 ? u" Aşağıda ilk satırlar kaydedilecekleri gibi görünüyor."_s
                             : u" Başlık satırından sonra alınacak satır yok."_s;
    else
        summary += u" %1 sorun bulundu; sorunlar düzeltilmeden hiçbir satır kaydedilmez. Alınamayan "
                   u"değerler kırmızıyla gösteriliyor."_s.arg(plan.problems.size());
    for (const QString& note : plan.notes)
        summary += u'\n' + note;
    m_summary = new QLabel(summary, this);
    m_summary->setObjectName(u"summaryLabel"_s);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    // The values as they will be stored, under the panels' captions; a refused cell shows what the
    // sheet holds, marked, so that an empty cell and a refused one never look alike.
    m_records = readOnlyTable(QStringList{u"Satır"_s} + plan.captions, this);
    m_records->setObjectName(u"recordsTable"_s);
    // Column 0 holds the sheet row number, so caption c sits in table column c+1. A non-null
    // refusedValue replaces the stored text with what the sheet held, in bold red with a tooltip;
    // a null string means the value is accepted.
    const auto showRecord = [this, &plan](qsizetype r) {
        QStringList cells{QString::number(plan.rows.value(r))};
        for (int c = 0; c < plan.captions.size(); ++c)
            cells.append(plan.records.at(r).value(c).toString());
        addRow(m_records, cells);
        const int shown = m_records->rowCount() - 1;
        for (int c = 0; c < plan.captions.size(); ++c) {
            const QString refused = plan.refusedValue(r, c);
            if (refused.isNull())
                continue;
            QTableWidgetItem* item = m_records->item(shown, c + 1);
            item->setText(refused);
            item->setForeground(QColor(160, 0, 0));
            item->setBackground(QColor(255, 222, 222));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setToolTip(u"Bu değer alınamaz; sorun listesine bakınız."_s);
        }
    };
    // The first shownRows records are shown whatever they hold; r carries on from where this loop
    // stops.
    qsizetype r = 0;
    for (; r < count && r < shownRows; ++r)
        showRecord(r);
    // Rows with a refused cell further down are shown too, up to as many again.
    for (int extra = 0; r < count && extra < shownRows; ++r) {
        // extra counts only rows with a refused cell, so at most shownRows such rows are added
        // after the first block, and clean rows between them are skipped.
        bool refused = false;
        for (int c = 0; c < plan.captions.size(); ++c)
            refused = refused || !plan.refusedValue(r, c).isNull();
        if (refused) {
            showRecord(r);
            ++extra;
        }
    }
    m_records->resizeColumnsToContents();
    layout->addWidget(m_records, 3);

    m_problems = readOnlyTable({u"Satır"_s, u"Sütun"_s, u"Değer"_s, u"Sorun"_s, u"Yapılacak"_s}, this);
    m_problems->setObjectName(u"problemsTable"_s);
    for (const SheetImport::Problem& problem : plan.problems)
        addRow(m_problems,
               {QString::number(problem.row), problem.column, problem.value, problem.what, problem.advice});
    m_problems->resizeColumnsToContents();
    // The problems table, like the print and save buttons, is visible only when the plan cannot be
    // written; the import button only when it can.
    m_problems->setVisible(!plan.writable());
    layout->addWidget(m_problems, 2);

    auto* buttons = new QHBoxLayout;
    m_print = new QPushButton(u"Sorunları Yazdır"_s, this);
    m_print->setObjectName(u"printProblemsButton"_s);
    m_save = new QPushButton(u"Sorunları Kaydet"_s, this);
    m_save->setObjectName(u"saveProblemsButton"_s);
    m_import = new QPushButton(u"Listeyi Al"_s, this);
    m_import->setObjectName(u"importButton"_s);
    // Reads İptal when there is something to import and Kapat when not; the visible action button
    // is made default.
    m_cancel = new QPushButton(plan.writable() ? u"İptal"_s : u"Kapat"_s, this);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_print->setVisible(!plan.writable());
    m_save->setVisible(!plan.writable());
    m_import->setVisible(plan.writable());
    buttons->addWidget(m_print);
    buttons->addWidget(m_save);
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    (plan.writable() ? m_import : m_cancel)->setDefault(true);

    connect(m_import, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Printing uses m_plan, m_fileName and m_dialogs as set at construction.
    connect(m_print, &QPushButton::clicked, this, [this] { showProblems(m_plan, m_fileName, m_dialogs); });
    connect(m_save, &QPushButton::clicked, this, &ImportPreview::saveProblemsAs);
}

// Builds the report layout and rows from the plan and hands both to Dialogs::showReport.
void ImportPreview::showProblems(const SheetImport::Plan& plan, const QString& fileName, Dialogs& dialogs)
{
    const auto [layout, rows] = SheetImport::problemsReport(plan, fileName);
    dialogs.showReport(layout, rows);
}

QString ImportPreview::saveProblems(const SheetImport::Plan& plan, const QString& path)
{
    // Returns SheetImport::saveProblems's text unchanged; saveProblemsAs treats a non-empty one as
    // a message to show.
    return SheetImport::saveProblems(plan, path);
}

void ImportPreview::saveProblemsAs()
{
    // The proposal keeps the source's complete base name: "kitaplar.xlsx" proposes "kitaplar -
    // sorunlar.csv".
    const QString proposed = QFileInfo(m_fileName).completeBaseName() + u" - sorunlar.csv"_s;
    const QString path =
        m_dialogs.saveFile(u"Sorun listesini kaydet"_s, u"CSV dosyaları (*.csv)"_s, proposed);
    // An empty path ends here without writing anything.
    if (path.isEmpty())
        return;
    if (const QString problem = saveProblems(m_plan, path); !problem.isEmpty())
        m_dialogs.information(problem);
}
