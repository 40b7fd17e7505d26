#include "BenchLibrary.h"
#include "Stocktake.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
// A fresh session over every book of the demo library (each iteration closes the one before).
void startSession(Stocktake& stocktake, int& serial)
{
    if (stocktake.openSession())
        (void)stocktake.close();
    if (!stocktake.start(u"Ölçüm %1"_s.arg(++serial), {}, {}).isDone())
        throw std::runtime_error("session refused");
}

QStringList someBookNumbers(Database& db, int count)
{
    QStringList numbers;
    Statement query = db.prepare(u"SELECT NUMARASI FROM KTAPLAR ORDER BY rowid LIMIT ?"_s);
    query.bind(1, count);
    while (query.step())
        numbers << query.text(0);
    return numbers;
}

// Freezing what every book of the library (100,000 of them) expects on the shelf.
void BM_StartSessionOfEveryBook(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    Stocktake stocktake(db);
    static int serial = 0;
    for (auto _ : state)
        startSession(stocktake, serial);
    state.counters["books"] = db.scalar(u"SELECT count(*) FROM KTAPLAR"_s).toDouble();
}
BENCHMARK(BM_StartSessionOfEveryBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One scan, from the typed number to its answer, stored in its own transaction: what the
// librarian waits for between the scanner's Enter and the large answer.
void BM_ScanToAnswer(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    Stocktake stocktake(db);
    static int serial = 100;
    startSession(stocktake, serial);
    const QStringList numbers = someBookNumbers(db, 2000);
    qsizetype next = 0;
    for (auto _ : state) {
        ScanAnswer answer = stocktake.scan(numbers[next++ % numbers.size()]);
        benchmark::DoNotOptimize(answer.scanId);
    }
}
BENCHMARK(BM_ScanToAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
