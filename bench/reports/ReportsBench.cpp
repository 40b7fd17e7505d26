#include "BenchLibrary.h"
#include "CredentialStore.h"
#include "Database.h"
#include "DemoLibrary.h"
#include "Ean13.h"
#include "PageView.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportPreview.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {
bool smoke()
{
    return qEnvironmentVariableIsSet("OKUVAN_BENCH_SMOKE");
}

// The book list of a demo library (100,000 books; 2,500 in smoke runs), as the books panel
// holds it. Made once per process.
const ReportRows& bookRows()
{
    static const ReportRows rows = [] {
        QTemporaryDir dir;
        const DataFolder folder(dir.path());
        DemoLibrary::create(folder, smoke() ? DemoLibrary::Size::Small : DemoLibrary::Size::Large);
        CredentialStore store = CredentialStore::open(folder.credentialStorePath());
        Database db = Database::open(folder.mainDatabasePath(), store.databasePassword().value_or(QString()));
        Statement statement = db.prepare(u"SELECT * FROM KTAPLAR ORDER BY NUMARASI, KTPADI"_s);
        return ReportRows::fromStatement(statement);
    }();
    return rows;
}

ReportRows labelRows()
{
    ReportRows rows;
    rows.columns = {u"Barkod"_s};
    for (int i = 0; i < 70; ++i) {
        const QString twelve = u"869"_s + QString::number(100000000 + i * 7919).right(9);
        rows.rows << QVariantList{twelve + Ean13::checkDigit(twelve)};
    }
    return rows;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

const ReportLayout& layout(const QString& name)
{
    return *ReportLayouts::find(name);
}

// The whole book list to PDF: paginating, building every page and writing it.
// The whole book list to PDF: through the program's own writer (0) and through Qt's (1), which
// the printer path still uses. Peak: what the export adds to the rows already in memory.
void BM_BookListToPdf(benchmark::State& state)
{
    const bool qt = state.range(0) == 1;
    const ReportRows& rows = bookRows();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kitaplar.pdf"_s);
    int pages = 0;
    BenchLibrary::resetPeak();
    const double rowsOnly = BenchLibrary::peakMb();
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        const Report report(layout(u"ktplist"_s), rows);
        pages = report.pageCount();
        if (!(qt ? ReportExport::toQtPdf(report, path) : ReportExport::toPdf(report, path)).done)
            state.SkipWithError("PDF not written");
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    state.SetLabel(qt ? "Qt" : "own");
    state.counters["rows"] = double(rows.rows.size());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    // On a shared machine the wall clock shows the other processes too; the CPU time of this
    // thread shows the cost of the work itself.
    state.counters["pages_per_cpu_s"] = cpu > 0 ? double(pages) * double(state.iterations()) / cpu : 0;
    state.counters["added_MB"] = BenchLibrary::peakMb() - rowsOnly;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_BookListToPdf)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(smoke() ? 1 : 3)
    ->UseRealTime();

// From the rows in hand to the first page painted in the preview window.
void BM_PreviewFirstPagePainted(benchmark::State& state)
{
    ReportRows rows = bookRows();
    if (state.range(0) > 0 && state.range(0) < rows.rows.size())
        rows.rows.resize(state.range(0));
    ScriptedDialogs dialogs;
    int pages = 0;
    for (auto _ : state) {
        const Report report(layout(u"ktplist"_s), rows);
        ReportPreview preview(report, dialogs);
        preview.show();
        preview.pageView()->viewport()->repaint();
        benchmark::DoNotOptimize(preview.pageView()->pagesPaintedLastTime());
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPagePainted)->Arg(100)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole book list to each table format: time, and the peak memory of the process while
// exporting (the rows already in memory count in it, as they do in the program).
void BM_BookListExport(benchmark::State& state)
{
    const auto format = ReportExport::Format(state.range(0));
    const QString suffix = ReportExport::info(format).suffix;
    const ReportRows& rows = bookRows();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kitaplar."_s + suffix);
    const double before = BenchLibrary::peakMb();
    BenchLibrary::resetPeak();
    const double rowsOnly = BenchLibrary::peakMb();
    for (auto _ : state) {
        const Report report(layout(u"ktplist"_s), rows);
        if (!ReportExport::write(format, report, path).done)
            state.SkipWithError("export not written");
    }
    state.SetLabel(suffix.toStdString());
    state.counters["rows"] = double(rows.rows.size());
    state.counters["peak_MB"] = BenchLibrary::peakMb();
    state.counters["rows_MB"] = rowsOnly;
    state.counters["start_peak_MB"] = before;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}
BENCHMARK(BM_BookListExport)
    ->DenseRange(int(ReportExport::Format::Xlsx), int(ReportExport::Format::Odt))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// One sheet of 70 labels to PDF.
void BM_LabelSheetToPdf(benchmark::State& state)
{
    const ReportRows rows = labelRows();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"etiket.pdf"_s);
    for (auto _ : state) {
        const Report report(layout(u"Barkodyaz"_s), rows);
        if (!ReportExport::toPdf(report, path).done)
            state.SkipWithError("PDF not written");
    }
}
BENCHMARK(BM_LabelSheetToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
