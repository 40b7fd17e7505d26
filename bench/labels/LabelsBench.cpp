#include "BenchLibrary.h"
#include "LabelRun.h"
#include "LabelSheets.h"
#include "Report.h"
#include "ReportExport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
// A random run of 10,000 codes against the demo library's books (100,000 of them, each code
// checked against their numbers), written in one transaction, read back and its first sheet
// laid out: what the librarian waits for between the click and the preview.
void BM_RandomRunAndFirstSheet(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    LabelRun run(db);
    for (auto _ : state) {
        if (!run.random(u"869"_s, QString::number(state.range(0))).isDone())
            state.SkipWithError("run refused");
        const Report report(LabelSheets::layout(LabelSheets::Kind::Random), run.labelRows());
        benchmark::DoNotOptimize(report.page(0).items.size());
    }
    state.counters["codes"] = double(state.range(0));
}
BENCHMARK(BM_RandomRunAndFirstSheet)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sequential run of 70 (one sheet) to PDF, and a sheet of 70 book labels mixing EAN-13 and
// Code 128 with their titles.
void BM_SheetOf70ToPdf(benchmark::State& state)
{
    const bool books = state.range(0) == 1;
    ReportRows rows;
    if (books) {
        rows.columns = {u"Barkod"_s, u"KTPADI"_s};
        for (int i = 0; i < 70; ++i) {
            const QString number =
                i % 2 ? u"869%1"_s.arg(100000000 + i * 7919) : u"DEM-%1"_s.arg(i, 5, 10, QChar(u'0'));
            rows.rows << QVariantList{number, u"Küçük Prens ve Uzun Bir Alt Başlık %1"_s.arg(i)};
        }
    } else {
        LabelRun run(BenchLibrary::database());
        if (!run.sequential(u"869"_s, u"70"_s, u"50"_s).isDone())
            state.SkipWithError("run refused");
        rows = run.labelRows();
    }
    const ReportLayout layout =
        LabelSheets::layout(books ? LabelSheets::Kind::Books : LabelSheets::Kind::Sequential);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"etiket.pdf"_s);
    for (auto _ : state) {
        const Report report(layout, rows);
        if (!ReportExport::toPdf(report, path).done)
            state.SkipWithError("PDF not written");
    }
    state.SetLabel(books ? "book labels" : "sequential codes");
}
BENCHMARK(BM_SheetOf70ToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
