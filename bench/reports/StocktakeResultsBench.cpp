#include "BenchLibrary.h"
#include "Report.h"
#include "Stocktake.h"
#include "StocktakeReports.h"
#include "Transaction.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
// A stocktake of every book of the demo library (100,000 of them) with the first three books
// in five found in full, one scan per copy, and an unknown number scanned a few times: the
// session a school has half-way through its shelves. The scans go in as the scan call stores
// them, in one transaction, instead of 100,000 calls of it.
const StocktakeSession& countedSession()
{
    static const StocktakeSession session = [] {
        Database& db = BenchLibrary::database();
        Stocktake stocktake(db);
        if (!stocktake.start(u"Sayım 14.12.2026"_s, {}, {}).isDone())
            qFatal("the stocktake did not start");
        StocktakeSession open = *stocktake.openSession();
        Transaction transaction(db);
        const QVariantList session{open.id};
        db.run(
            u"UPDATE SAYIMBEKLENEN SET SAYILAN = BEKLENEN WHERE SAYIMNO = ? AND CAST(NUMARASI AS INTEGER) % 5 < 3"_s,
            session);
        db.run(u"INSERT INTO SAYIMOKUMA (SAYIMNO, TRH, OKUNAN, NUMARASI, KTPADI, SONUC) "
               u"WITH RECURSIVE copy(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copy WHERE n < 50) "
               u"SELECT b.SAYIMNO, ?, b.NUMARASI, b.NUMARASI, b.KTPADI, ? FROM SAYIMBEKLENEN b "
               u"JOIN copy ON copy.n <= b.SAYILAN WHERE b.SAYIMNO = ?"_s,
               {open.startedAt, qint64(ScanKind::Counted), open.id});
        for (int i = 0; i < 5; ++i)
            db.run(u"INSERT INTO SAYIMOKUMA (SAYIMNO, TRH, OKUNAN, SONUC) VALUES (?, ?, ?, ?)"_s,
                   {open.id, open.startedAt, u"99999000%1"_s.arg(i), qint64(ScanKind::Unknown)});
        transaction.commit();
        return open;
    }();
    return session;
}

// From the click to the first page of the results: the sections computed from the frozen
// expectations, the scans and the loans since the start, laid out, page one built.
void BM_StocktakeResultsToFirstPage(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    const StocktakeSession& session = countedSession();
    qsizetype rows = 0;
    int pages = 0;
    for (auto _ : state) {
        const ReportRun run = StocktakeReports::results(db, session);
        if (!run.ready()) {
            state.SkipWithError("no results");
            break;
        }
        const Report report(*ReportLayouts::find(run.layout), run.rows);
        benchmark::DoNotOptimize(report.page(0).items.size());
        rows = run.rows.rows.size();
        pages = report.pageCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_StocktakeResultsToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
