// The report panels at the large demo size (10,000 students, 30,000 returned loans, 200,000
// archive rows over five periods): opening, narrowing, each link from the click to the first
// page painted in the preview (the overdue notices of the whole school too), the charts
// window, and the peak memory of the largest archive report in the preview.
#include "ArchivePanel.h"
#include "BenchLibrary.h"
#include "BookList.h"
#include "PageView.h"
#include "ReadingChartsWindow.h"
#include "Report.h"
#include "ReportLayout.h"
#include "ReportPreview.h"
#include "ReportsPanel.h"
#include "RowModel.h"
#include "ScriptedDialogs.h"
#include "Students.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every report goes to a real preview window, shown, its first page painted, then closed.
class PreviewingDialogs : public ScriptedDialogs
{
public:
    void showReport(const ReportLayout& layout, const ReportRows& rows) override
    {
        const ::Report report(layout, rows);
        ReportPreview preview(report, *this);
        preview.show();
        preview.pageView()->viewport()->repaint();
        benchmark::DoNotOptimize(preview.pageView()->pagesPaintedLastTime());
        ++shownReports;
        lastRows = int(rows.rows.size());
    }
    int shownReports = 0;
    int lastRows = 0;
};

PreviewingDialogs& dialogs()
{
    static PreviewingDialogs instance;
    return instance;
}

// The panels, as the main window holds them: the book and student lists read as their panels do.
struct Panels
{
    BookList books{BenchLibrary::database()};
    RowModel students;
    ReportsPanel reports{BenchLibrary::database(), dialogs()};
    QString key;
    ArchivePanel archive{BenchLibrary::database(), dialogs(), BenchLibrary::folder(), key};

    Panels()
    {
        books.openStandard();
        Students(BenchLibrary::database()).openList(students);
        reports.setListSources([this] { return ReportRows::fromModel(books, BookList::columnNames()); },
                               [this] { return ReportRows::fromModel(students); });
        reports.resize(530, 430);
        reports.show();
    }
};

// Made at first use, gone before the application object.
std::unique_ptr<Panels> g_panels;

Panels& panels()
{
    if (!g_panels) {
        g_panels = std::make_unique<Panels>();
        qAddPostRoutine([] { g_panels.reset(); });
    }
    return *g_panels;
}

// The current period: class 6, branch B, the first student of that branch, 15 days.
void chooseCurrent(ReportsPanel& panel)
{
    panel.prepareOpening();
    panel.classPicker()->setEditText(u"6"_s);
    panel.branchPicker()->setEditText(u"B"_s);
    // The reader of that branch with the most returned books.
    const QString reader = BenchLibrary::database()
                               .scalar(u"SELECT OGRNMR FROM ODNCVERLN WHERE OGRSNF = 6 AND OGRSB = 'B' "
                                       u"GROUP BY OGRNMR ORDER BY count(*) DESC LIMIT 1"_s)
                               .toString();
    const int row =
        panel.gridRows().locate(0, [&reader](const QVariant& value) { return value.toString() == reader; });
    panel.grid()->clicked(panel.gridRows().index(std::max(row, 0), 0));
    panel.dayCountField()->setText(u"15"_s);
}

// The archive: the newest period (40,000 rows; fewer in smoke runs), class 6, branch B and its
// first student.
void chooseArchive(ArchivePanel& panel)
{
    panel.prepareOpening();
    panel.periodPicker()->setCurrentIndex(0);
    panel.classPicker()->setEditText(u"6"_s);
    panel.branchPicker()->setEditText(u"B"_s);
    panel.grid()->clicked(panel.gridRows().index(0, 0));
}

void BM_ReportsPanelOpening(benchmark::State& state)
{
    ReportsPanel& panel = panels().reports;
    for (auto _ : state) {
        panel.prepareOpening();
        benchmark::DoNotOptimize(panel.classPicker()->count());
    }
    state.counters["classes"] = panel.classPicker()->count();
}
BENCHMARK(BM_ReportsPanelOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickClassUntilGridShows(benchmark::State& state)
{
    ReportsPanel& panel = panels().reports;
    panel.prepareOpening();
    int pick = 0;
    for (auto _ : state) {
        panel.classPicker()->setCurrentIndex(pick++ % panel.classPicker()->count());
        panel.grid()->viewport()->repaint();
    }
    state.counters["students"] = panel.gridRows().rowCount();
}
BENCHMARK(BM_PickClassUntilGridShows)->Unit(benchmark::kMillisecond)->UseRealTime();

// One link of a panel, clicked until its report's first page is shown.
template <typename Panel> void linkToFirstPage(benchmark::State& state, Panel& panel)
{
    const auto entry = typename Panel::Entry(state.range(0));
    const int before = dialogs().shownReports;
    for (auto _ : state)
        panel.activate(entry);
    if (dialogs().shownReports == before)
        state.SkipWithError(qPrintable(dialogs().lastMessage()));
    state.counters["rows"] = dialogs().lastRows;
}

void BM_CurrentLinkToFirstPage(benchmark::State& state)
{
    ReportsPanel& panel = panels().reports;
    chooseCurrent(panel);
    linkToFirstPage(state, panel);
}
BENCHMARK(BM_CurrentLinkToFirstPage)
    ->DenseRange(int(ReportsPanel::Entry::ClassList), int(ReportsPanel::Entry::Students))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The overdue notices of the whole school (no class chosen, 15 days), from the click to the
// first page painted in the preview.
void BM_NoticesWholeSchoolToFirstPage(benchmark::State& state)
{
    ReportsPanel& panel = panels().reports;
    panel.prepareOpening();
    panel.dayCountField()->setText(u"15"_s);
    const int before = dialogs().shownReports;
    for (auto _ : state)
        panel.activate(ReportsPanel::Entry::Notices);
    if (dialogs().shownReports == before)
        state.SkipWithError(qPrintable(dialogs().lastMessage()));
    state.counters["rows"] = dialogs().lastRows;
}
BENCHMARK(BM_NoticesWholeSchoolToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveLinkToFirstPage(benchmark::State& state)
{
    ArchivePanel& panel = panels().archive;
    chooseArchive(panel);
    linkToFirstPage(state, panel);
}
BENCHMARK(BM_ArchiveLinkToFirstPage)
    ->DenseRange(int(ArchivePanel::Entry::ClassList), int(ArchivePanel::Entry::MostRead))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CurrentChartsOpenAndDrawn(benchmark::State& state)
{
    for (auto _ : state) {
        ReadingChartsWindow* window =
            ReadingChartsKit::open(BenchLibrary::database(), std::nullopt, dialogs(), nullptr);
        benchmark::DoNotOptimize(window->grab());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
    }
}
BENCHMARK(BM_CurrentChartsOpenAndDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak resident memory of the process from just before the link until its preview closes:
// the whole period in detail, the largest archive report. The peak mark is reset first, so that
// building the demo library does not count.
void BM_LargestArchiveReportPeakMemory(benchmark::State& state)
{
    ArchivePanel& panel = panels().archive;
    chooseArchive(panel);
    double peak = 0;
    for (auto _ : state) {
        BenchLibrary::resetPeak();
        panel.activate(ArchivePanel::Entry::AllStudentsDetail);
        peak = std::max(peak, BenchLibrary::peakMb());
    }
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = dialogs().lastRows;
}
BENCHMARK(BM_LargestArchiveReportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
