/*
 * Builds the reports panel with fixed geometry: class and branch pickers, a student grid, a group
 * of report links, and an archive link in its own frame. Every link click ends in activate. The
 * class picker reloads the grid and the branch list, the branch picker narrows the grid, and a
 * grid click records the student number that the SelectedStudent report reads. Before any entry
 * runs, a typed day count is saved. Report runs then take the picker texts, the selected student
 * and the day count as one CurrentReports::Choice. Database work runs inside guarded(m_dialogs,
 * …).
 */
#include "ReportsPanel.h"

#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "ReadingChartsWindow.h"
#include "ReportLayout.h"
#include "ReportLinks.h"
#include "ReportPanelKit.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;
using Link = CurrentReports::Link;
namespace Kit = ReportPanelKit;

ReportsPanel::ReportsPanel(Database& db, Dialogs& dialogs, QWidget* parent)
    : ContentPanel(u"Raporlar"_s, parent), m_db(db), m_dialogs(dialogs), m_reports(db)
{
    setObjectName(u"reportsPanel"_s);
    // The same grid column names are used later, as in gridClicked's read of the NUMARA column.
    m_gridRows.setCaption(u"NUMARA"_s, u"NUM"_s);
    m_gridRows.setCaption(u"AD"_s, u"ADI"_s);
    m_gridRows.setCaption(u"SOYAD"_s, u"SOYADI"_s);

    auto* classCaption = new QLabel(u"Sınıf"_s, this);
    classCaption->setGeometry(12, 44, 40, 22);
    m_classPicker = Kit::picker(this, u"classPickerComboBox"_s);
    m_classPicker->setGeometry(52, 44, 64, 22);
    auto* branchCaption = new QLabel(u"Şube"_s, this);
    branchCaption->setGeometry(128, 44, 36, 22);
    m_branchPicker = Kit::picker(this, u"branchPickerComboBox"_s);
    m_branchPicker->setGeometry(164, 44, 64, 22);
    classCaption->setBuddy(m_classPicker);
    branchCaption->setBuddy(m_branchPicker);

    m_grid = Kit::studentGrid(this, u"studentGridTableView"_s, &m_gridRows);
    m_grid->setGeometry(12, 76, 212, 344);

    auto* lists = new QGroupBox(u"  Kitap Okuma Listeleri  "_s, this);
    lists->setObjectName(u"readingListsGroupBox"_s);
    lists->setGeometry(232, 38, 288, 330);

    // The report links in the order of their table, then the panel's own entries. The day
    // count stands just left of the overdue link, so that the two read as one phrase.
    struct Own
    {
        // entry keys the label in m_entries, and name, followed by "LinkLabel", becomes its object
        // name.
        Entry entry;
        QString text;
        LinkColours colours;
        const char* name;
    };
    const QList<Own> ownEntries = {
        {Entry::Books, u">>>> Kitaplar"_s, ReportLinkColours::books(), "books"},
        {Entry::Students, u">>>> Öğrenciler"_s, ReportLinkColours::students(), "students"},
        {Entry::Charts, u">>>> Okuma Grafikleri"_s, ReportLinkColours::navy(), "charts"},
    };
    // Fourteen lines share the group's height: 21 pixels apart, 25 where a group of links ends.
    int y = 22;
    // place records the label, wires its click to activate and moves y down. There are 4 extra
    // pixels after MostRead, Notices and Students, so ClassList sits at y 22, ClassDetail at 43,
    // and so on.
    const auto place = [&](Entry entry, LinkLabel* label) {
        m_entries.insert(entry, label);
        connect(label, &LinkLabel::clicked, this, [this, entry] { activate(entry); });
        y += entry == Entry::MostRead || entry == Entry::Notices || entry == Entry::Students ? 25 : 21;
    };
    const QList<ReportLinks::Link>& links = ReportLinks::current();
    // Entry(i) below depends on this: the eleven links of ReportLinks map one to one onto Entry
    // values 0 to 10.
    Q_ASSERT(links.size() == int(Entry::Notices) + 1); // one entry per row, in the table's order
    for (int i = 0; i < links.size(); ++i) {
        const Entry entry = Entry(i);
        const bool overdue = entry == Entry::Overdue;
        // The day count field shares the overdue link's line at x 12, 32 px wide. The link moves
        // to x 46 and narrows to 226 px, so its right edge stays at 272 like the others.
        if (overdue) {
            m_dayCount = new QLineEdit(lists);
            m_dayCount->setObjectName(u"dayCountLineEdit"_s);
            m_dayCount->setGeometry(12, y - 1, 32, 22);
            m_dayCount->setAlignment(Qt::AlignRight);
            m_dayCount->setMaxLength(4);
        }
        const int x = overdue ? 46 : 12;
        place(entry, Kit::reportLink(lists, links.at(i), x, y, 272 - x));
    }
    for (const Own& own : ownEntries) {
        // The panel's own entries follow on from the last report link's y.
        place(own.entry, Kit::link(lists, own.text, own.colours,
                                   QString::fromLatin1(own.name) + u"LinkLabel"_s, 12, y, 260));
    }

    auto* archiveShape = new QFrame(this);
    archiveShape->setObjectName(u"archiveShapeFrame"_s);
    archiveShape->setGeometry(232, 378, 288, 42);
    archiveShape->setFrameShape(QFrame::StyledPanel);
    LinkLabel* archive = Kit::link(archiveShape, u">>>> Arşiv Raporları"_s, ReportLinkColours::navy(),
                                   u"archiveLinkLabel"_s, 12, 11, 240);
    // The link is given the frame and two colour pairs, so the whole frame can show a resting and
    // a hover state.
    archive->setFrameShape(archiveShape, ReportLinkColours::archiveShapeResting(),
                           ReportLinkColours::archiveShapeHover());
    m_entries.insert(Entry::Archive, archive);
    connect(archive, &LinkLabel::clicked, this, [this] { activate(Entry::Archive); });

    // editTextChanged fires on typing as well as on picking. Kit::refill and Kit::setQuietly
    // suppress it, so a list rebuilt in code does not reset the grid.
    connect(m_classPicker, &QComboBox::editTextChanged, this, [this] { classChanged(); });
    connect(m_branchPicker, &QComboBox::editTextChanged, this, [this] { branchChanged(); });
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { gridClicked(index.row()); });
    // A double click on a row first selects that student, then runs the selected-student report.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        gridClicked(index.row());
        activate(Entry::SelectedStudent);
    });
    // Below the rows or on an empty grid the view reports no double click: it is the link all
    // the same, with its message when nobody is chosen.
    m_grid->viewport()->installEventFilter(this);
    // A day count is saved when the field loses focus or Enter is pressed; activate also saves it
    // before any link runs.
    connect(m_dayCount, &QLineEdit::editingFinished, this, [this] { saveDayCount(); });
}

bool ReportsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left double click that hits no row is taken over and consumed. A double click on
        // a row goes on to the view, whose doubleClicked signal handles it.
        if (mouse->button() == Qt::LeftButton && !m_grid->indexAt(mouse->position().toPoint()).isValid()) {
            activate(Entry::SelectedStudent);
            return true;
        }
    }
    return ContentPanel::eventFilter(watched, event);
}

void ReportsPanel::setListSources(std::function<ReportRows()> books, std::function<ReportRows()> students)
{
    // Until these are set, the book and student list entries do nothing.
    m_books = std::move(books);
    m_students = std::move(students);
}

void ReportsPanel::prepareOpening()
{
    guarded(m_dialogs, [this] {
        {
            // setText also clears the field's modified flag, so the stored count is not saved
            // back; the blocker keeps its change signals quiet.
            const QSignalBlocker quiet(m_dayCount);
            m_dayCount->setText(m_reports.storedDayCount());
        }
        // Both pickers are emptied and refilled without change signals, so classChanged does not
        // run. m_selectedStudent is kept, so the selection survives reopening.
        Kit::refill(m_branchPicker, m_reports.branches());
        m_gridRows.clear();
        Kit::refill(m_classPicker, m_reports.classes());
    });
}

void ReportsPanel::classChanged()
{
    m_selectedStudent.clear();
    // A new class drops the chosen student and clears the branch text quietly, so branchChanged
    // does not load the grid a second time.
    Kit::setQuietly(m_branchPicker, {});
    const QString classText = m_classPicker->currentText();
    if (classText.isEmpty()) {
        m_gridRows.clear();
        return;
    }
    guarded(m_dialogs, [&] {
        // An empty branch loads the whole class; the branch list is then narrowed to that class's
        // branches.
        m_reports.openStudents(m_gridRows, classText, {});
        Kit::refill(m_branchPicker, m_reports.branchesOf(classText));
    });
}

void ReportsPanel::branchChanged()
{
    m_selectedStudent.clear();
    const QString classText = m_classPicker->currentText();
    // Without a class, a branch choice leaves the grid as it is.
    if (classText.isEmpty())
        return;
    guarded(m_dialogs, [&] { m_reports.openStudents(m_gridRows, classText, m_branchPicker->currentText()); });
}

void ReportsPanel::gridClicked(int row)
{
    // Rows outside the model, such as -1 from an invalid index, leave the selection unchanged.
    if (row < 0 || row >= m_gridRows.rowCount())
        return;
    m_selectedStudent = m_gridRows.text(row, u"NUMARA"_s);
}

void ReportsPanel::saveDayCount()
{
    // Saved when the field is left or a link is used, never half-typed ("365" on the way to
    // "3651"). Only a day count the overdue list can use reaches the settings row; the link says
    // what is wrong with any other text.
    // Only a typed change is saved: opening the panel sets the stored text, which is unmodified.
    if (!m_dayCount->isModified())
        return;
    guarded(m_dialogs, [&] {
        (void)m_reports.saveDayCount(m_dayCount->text());
        // The flag is cleared after a save, so the next link click does not save the same text
        // again.
        m_dayCount->setModified(false);
    });
}

CurrentReports::Choice ReportsPanel::choice() const
{
    return {m_classPicker->currentText(), m_branchPicker->currentText(), m_selectedStudent,
            m_dayCount->text()};
}

void ReportsPanel::activate(Entry entry)
{
    // The cast below relies on the first Entry values matching Link's numbering, up to Notices.
    static_assert(int(Entry::Notices) == int(Link::Notices) && int(Entry::Overdue) == int(Link::Overdue));
    // Runs before every entry, so a count typed while the field still has focus, before
    // editingFinished, is stored first.
    saveDayCount();
    if (entry <= Entry::Notices)
        return runReport(Link(int(entry)));
    switch (entry) {
    case Entry::Books:
        if (m_books)
            Kit::show(m_dialogs, ReportRun::show(u"ktplist"_s, m_books()));
        return;
    case Entry::Students:
        if (m_students)
            Kit::show(m_dialogs, ReportRun::show(u"ogrencilist"_s, m_students()));
        return;
    case Entry::Charts:
        // m_charts is a QPointer and turns null once the window is destroyed. An open window is
        // closed before a fresh one replaces it.
        if (m_charts)
            m_charts->close();
        m_charts = ReadingChartsKit::open(m_db, std::nullopt, m_dialogs, window());
        return;
    case Entry::Archive:
        emit archiveRequested();
        return;
    default:
        return;
    }
}

void ReportsPanel::runReport(CurrentReports::Link link)
{
    // When guarded yields no run, Kit::show shows nothing more.
    Kit::show(m_dialogs, guarded(m_dialogs, [&] { return m_reports.run(link, choice()); }));
}

ReadingChartsWindow* ReportsPanel::chartsWindow() const
{
    // Null when no charts window has been opened, or once the last one has been destroyed.
    return m_charts;
}
