#include "ArchivePanel.h"

#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "ReadingChartsWindow.h"
#include "ReportLayout.h"
#include "ReportLinks.h"
#include "ReportPanelKit.h"
#include "SafetyCopies.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTableView>

using namespace Qt::StringLiterals;
using Link = ArchiveReports::Link;
namespace Kit = ReportPanelKit;

ArchivePanel::ArchivePanel(Database& db, Dialogs& dialogs, DataFolder folder, const QString& databaseKey,
                           QWidget* parent)
    : ContentPanel(u"Arşiv Raporları"_s, parent), m_db(db), m_dialogs(dialogs), m_folder(std::move(folder)),
      m_databaseKey(databaseKey), m_reports(db)
{
    setObjectName(u"archivePanel"_s);
    m_gridRows.setCaption(u"OGRNMR"_s, u"NUM"_s);
    m_gridRows.setCaption(u"OGRAD"_s, u"ADI"_s);
    m_gridRows.setCaption(u"OGRSYD"_s, u"SOYADI"_s);

    auto* strip = new QFrame(this);
    strip->setObjectName(u"pickerStripFrame"_s);
    strip->setGeometry(10, 38, 510, 34);
    strip->setFrameShape(QFrame::StyledPanel);
    const auto caption = [strip](const QString& text, int x, int width) {
        auto* label = new QLabel(text, strip);
        label->setGeometry(x, 6, width, 22);
        return label;
    };
    caption(u"Dönem"_s, 10, 46)->setBuddy(m_periodPicker = Kit::picker(strip, u"periodPickerComboBox"_s));
    m_periodPicker->setGeometry(58, 6, 150, 22);
    caption(u"Sınıf"_s, 226, 34)->setBuddy(m_classPicker = Kit::picker(strip, u"classPickerComboBox"_s));
    m_classPicker->setGeometry(262, 6, 70, 22);
    caption(u"Şube"_s, 350, 34)->setBuddy(m_branchPicker = Kit::picker(strip, u"branchPickerComboBox"_s));
    m_branchPicker->setGeometry(386, 6, 70, 22);

    m_grid = Kit::studentGrid(this, u"studentGridTableView"_s, &m_gridRows);
    m_grid->setGeometry(10, 80, 212, 340);

    m_nameCaption = new QLabel(this);
    m_nameCaption->setObjectName(u"studentNameLabel"_s);
    m_nameCaption->setGeometry(232, 80, 288, 20);
    m_nameCaption->setAlignment(Qt::AlignCenter);
    QFont captionFont = m_nameCaption->font();
    captionFont.setBold(true);
    captionFont.setUnderline(true);
    m_nameCaption->setFont(captionFont);

    // The report links come from their table, in the panel's order: the selected student
    // first, then the class and branch lists, the whole period; then the panel's own entries.
    const QList<std::pair<Entry, int>> order = {
        {Entry::SelectedStudent, 16},  {Entry::ClassList, 0},      {Entry::ClassDetail, 8},
        {Entry::BranchList, 0},        {Entry::BranchDetail, 8},   {Entry::AllStudents, 0},
        {Entry::AllStudentsDetail, 0}, {Entry::ByReadingCount, 0}, {Entry::MostRead, 8},
        {Entry::Charts, 16},           {Entry::DeletePeriod, 0},
    };
    int y = 102;
    for (const auto& [entry, gapAfter] : order) {
        LinkLabel* label = nullptr;
        if (entry <= Entry::MostRead)
            label = Kit::reportLink(this, ReportLinks::archive().at(int(entry)), 252, y, 260);
        else if (entry == Entry::Charts)
            label = Kit::link(this, u">>>> Okuma Grafikleri"_s, ReportLinkColours::navy(),
                              u"chartsLinkLabel"_s, 252, y, 260);
        else
            label = Kit::link(this, u">>>> Dönem Sil"_s, ReportLinkColours::navy(),
                              u"deletePeriodLinkLabel"_s, 252, y, 260);
        m_entries.insert(entry, label);
        connect(label, &LinkLabel::clicked, this, [this, entry] { activate(entry); });
        y += 22 + gapAfter;
    }

    connect(m_periodPicker, &QComboBox::editTextChanged, this, [this] { periodChanged(); });
    connect(m_classPicker, &QComboBox::editTextChanged, this, [this] { refillGrid(); });
    connect(m_branchPicker, &QComboBox::editTextChanged, this, [this] { refillGrid(); });
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { gridClicked(index.row()); });
}

void ArchivePanel::fillPickerLists()
{
    Kit::refill(m_periodPicker, m_reports.periods());
    Kit::refill(m_classPicker, m_reports.classes());
    Kit::refill(m_branchPicker, m_reports.branches());
}

void ArchivePanel::prepareOpening()
{
    // The grid, the selected student and its name stay as they were.
    guarded(m_dialogs, [this] { fillPickerLists(); });
}

void ArchivePanel::resetOnClose()
{
    Kit::setQuietly(m_periodPicker, {});
    Kit::setQuietly(m_classPicker, {});
    Kit::setQuietly(m_branchPicker, {});
    m_selectedStudent.clear();
    m_nameCaption->clear();
    m_gridRows.clear();
}

void ArchivePanel::periodChanged()
{
    Kit::setQuietly(m_classPicker, {});
    Kit::setQuietly(m_branchPicker, {});
    refillGrid();
}

void ArchivePanel::refillGrid()
{
    // An empty period clears the class and branch; an empty class clears the branch.
    if (m_periodPicker->currentText().isEmpty())
        Kit::setQuietly(m_classPicker, {});
    if (m_classPicker->currentText().isEmpty())
        Kit::setQuietly(m_branchPicker, {});
    guarded(m_dialogs, [this] { m_reports.openStudents(m_gridRows, choice()); });
}

void ArchivePanel::gridClicked(int row)
{
    if (row < 0 || row >= m_gridRows.rowCount())
        return;
    m_selectedStudent = m_gridRows.text(row, u"OGRNMR"_s);
    m_nameCaption->setText(m_gridRows.text(row, u"OGRAD"_s) + u' ' + m_gridRows.text(row, u"OGRSYD"_s));
}

ArchiveReports::Choice ArchivePanel::choice() const
{
    return {m_periodPicker->currentText(), m_classPicker->currentText(), m_branchPicker->currentText(),
            m_selectedStudent};
}

void ArchivePanel::activate(Entry entry)
{
    static_assert(int(Entry::MostRead) == int(Link::MostRead) &&
                  int(Entry::SelectedStudent) == int(Link::SelectedStudent));
    if (entry <= Entry::MostRead)
        return runReport(Link(int(entry)));
    if (entry == Entry::DeletePeriod)
        return deletePeriod();
    if (m_periodPicker->currentText().isEmpty()) {
        m_dialogs.information(ArchiveReports::choosePeriodMessage());
        return;
    }
    if (m_charts)
        m_charts->close();
    m_charts = ReadingChartsKit::open(m_db, m_periodPicker->currentText(), m_dialogs, window());
}

void ArchivePanel::runReport(ArchiveReports::Link link)
{
    Kit::show(m_dialogs, guarded(m_dialogs, [&] { return m_reports.run(link, choice()); }));
}

void ArchivePanel::deletePeriod()
{
    const QString period = m_periodPicker->currentText();
    // A typed label that names no period is refused before the question.
    const auto known = guarded(m_dialogs, [&] { return m_reports.checkPeriod(period); });
    if (!known || !showOutcome(m_dialogs, *known))
        return;
    if (!m_dialogs.question(
            u"Seçilen Dönem silinecek. Emin misiniz? Bu işlem geri alınamaz.\n\nSeçilen Dönem:  "_s +
            period)) {
        m_dialogs.information(ArchiveReports::deletionCancelledMessage());
        return;
    }
    m_gridRows.clear();
    const auto outcome = guarded(m_dialogs, [&] {
        // The safety copy takes seconds on a large library: shown, and İptal deletes nothing.
        const auto progress = m_dialogs.progress(SafetyCopies::progressLabel());
        return m_reports.deletePeriod(period, m_databaseKey, m_folder, progress->callback());
    });
    guarded(m_dialogs, [this] { fillPickerLists(); });
    if (outcome)
        showOutcome(m_dialogs, *outcome);
}

ReadingChartsWindow* ArchivePanel::chartsWindow() const
{
    return m_charts;
}
