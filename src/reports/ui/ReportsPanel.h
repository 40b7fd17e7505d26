#pragma once

#include "ContentPanel.h"
#include "CurrentReports.h"
#include "RowModel.h"

#include <QHash>
#include <QPointer>
#include <functional>

class Dialogs;
class LinkLabel;
class ReadingChartsWindow;
class QComboBox;
class QLineEdit;
class QTableView;

// The reports panel: reading reports of the current period per class, branch and student, for
// the whole school, the overdue list after a day count, the most-read books, the book and
// student lists as their panels hold them, reading charts, and the way to the archive reports.
//
// Its state: the picked class and branch (lists rebuilt at every opening), the student grid of
// the class, and the selected student, which lives from a grid click until the next change of
// a picker and survives closing and reopening the panel.
class ReportsPanel : public ContentPanel
{
    Q_OBJECT
public:
    // The report entries first, in the order of CurrentReports::Link.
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
        Overdue,
        Notices,
        Books,
        Students,
        Charts,
        Archive,
    };

    ReportsPanel(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // The rows of the book and student lists as the records panels hold them at the moment.
    void setListSources(std::function<ReportRows()> books, std::function<ReportRows()> students);

    void prepareOpening() override;

    QComboBox* classPicker() const { return m_classPicker; }
    QComboBox* branchPicker() const { return m_branchPicker; }
    QTableView* grid() const { return m_grid; }
    const RowModel& gridRows() const { return m_gridRows; }
    QLineEdit* dayCountField() const { return m_dayCount; }
    QString selectedStudent() const { return m_selectedStudent; }
    LinkLabel* entry(Entry entry) const { return m_entries.value(entry); }

    // What a click on an entry does.
    void activate(Entry entry);
    // The charts window the charts entry opened last, while it is open.
    ReadingChartsWindow* chartsWindow() const;

signals:
    // ">>>> Arşiv Raporları": the main window shows the archive reports panel in this one's place.
    void archiveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void classChanged();
    void branchChanged();
    void gridClicked(int row);
    void saveDayCount();
    void runReport(CurrentReports::Link link);
    CurrentReports::Choice choice() const;

    Database& m_db;
    Dialogs& m_dialogs;
    CurrentReports m_reports;
    RowModel m_gridRows;
    QComboBox* m_classPicker;
    QComboBox* m_branchPicker;
    QTableView* m_grid;
    QLineEdit* m_dayCount;
    QHash<Entry, LinkLabel*> m_entries;
    QString m_selectedStudent;
    QPointer<ReadingChartsWindow> m_charts;
    std::function<ReportRows()> m_books;
    std::function<ReportRows()> m_students;
};
