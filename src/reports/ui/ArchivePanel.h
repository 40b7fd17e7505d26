#pragma once

#include "ArchiveReports.h"
#include "ContentPanel.h"
#include "DataFolder.h"
#include "RowModel.h"

#include <QHash>
#include <QPointer>

class Dialogs;
class LinkLabel;
class ReadingChartsWindow;
class QComboBox;
class QLabel;
class QTableView;

// The archive reports panel: reading reports of closed periods per class, branch and student,
// for the whole period, by reading count and the most-read books, reading charts of a period,
// and the deletion of a whole period (after a question, with a safety copy first).
//
// The grid follows the picker texts: no period, no rows; a period lists its students; a class
// narrows it, a branch narrows it further. The selected student and its name caption live from
// a grid click until the panel is closed, across picker changes and deletions.
class ArchivePanel : public ContentPanel
{
    Q_OBJECT
public:
    // The report entries first, in the order of ArchiveReports::Link.
    enum class Entry {
        ClassList,
        ClassDetail,
        BranchList,
        BranchDetail,
        SelectedStudent,
        AllStudents,
        AllStudentsDetail,
        ByReadingCount,
        MostRead,
        Charts,
        DeletePeriod,
    };

    // `databaseKey` is read when a safety copy is written; it must outlive the panel.
    ArchivePanel(Database& db, Dialogs& dialogs, DataFolder folder, const QString& databaseKey,
                 QWidget* parent = nullptr);

    void prepareOpening() override;

    QComboBox* periodPicker() const { return m_periodPicker; }
    QComboBox* classPicker() const { return m_classPicker; }
    QComboBox* branchPicker() const { return m_branchPicker; }
    QTableView* grid() const { return m_grid; }
    const RowModel& gridRows() const { return m_gridRows; }
    QString selectedStudent() const { return m_selectedStudent; }
    QLabel* nameCaption() const { return m_nameCaption; }
    LinkLabel* entry(Entry entry) const { return m_entries.value(entry); }

    void activate(Entry entry);
    // The charts window the charts entry opened last, while it is open.
    ReadingChartsWindow* chartsWindow() const;

protected:
    void resetOnClose() override;

private:
    void periodChanged();
    void refillGrid();
    void gridClicked(int row);
    void fillPickerLists();
    void runReport(ArchiveReports::Link link);
    void deletePeriod();
    ArchiveReports::Choice choice() const;

    Database& m_db;
    Dialogs& m_dialogs;
    DataFolder m_folder;
    const QString& m_databaseKey;
    ArchiveReports m_reports;
    RowModel m_gridRows;
    QComboBox* m_periodPicker;
    QComboBox* m_classPicker;
    QComboBox* m_branchPicker;
    QTableView* m_grid;
    QLabel* m_nameCaption;
    QHash<Entry, LinkLabel*> m_entries;
    QString m_selectedStudent;
    QPointer<ReadingChartsWindow> m_charts;
};
