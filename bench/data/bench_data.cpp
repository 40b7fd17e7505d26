#include "BenchLibrary.h"
#include "FoldedTitles.h"
#include "StartUp.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
// Both files keyed, as after a database password change.
const DataFolder& library()
{
    return BenchLibrary::folder(u"okul-2026"_s);
}

Connection& connection()
{
    static Connection c = std::get<Connection>(StartUp::connect(library()));
    return c;
}

// Start-up in this process: both files opened and keyed, password decrypted, tables checked,
// settings row read. The codec's own key is derived once per process, so a fresh program pays
// that on top: see StartUpFreshProcess.
void StartUpConnect(benchmark::State& state)
{
    library();
    for (auto _ : state) {
        auto outcome = StartUp::connect(library());
        benchmark::DoNotOptimize(std::get<Connection>(outcome).settings.title);
    }
}
BENCHMARK(StartUpConnect)->Unit(benchmark::kMillisecond);

// A whole new process that starts up and stops: what the librarian waits for, less the window.
void StartUpFreshProcess(benchmark::State& state)
{
    const QString probe = QCoreApplication::applicationDirPath() + u"/okuvan_startup_probe"_s;
    for (auto _ : state) {
        QProcess process;
        process.start(probe, {library().path()});
        process.waitForFinished(-1);
        if (process.exitCode() != 0)
            state.SkipWithError("start-up probe failed");
    }
}
BENCHMARK(StartUpFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BookByNumber(benchmark::State& state)
{
    Database& db = connection().main;
    int i = 0;
    for (auto _ : state) {
        Statement query = db.prepare(u"SELECT * FROM KTAPLAR WHERE NUMARASI = ?"_s);
        query.bind(1, QString::number(1 + (i++ * 7919) % 90000));
        benchmark::DoNotOptimize(query.step());
    }
}
BENCHMARK(BookByNumber)->Unit(benchmark::kMicrosecond);

// The start-up's check that every folded title is right (a scan that folds each title), when
// none needs folding anew: what a start pays for titles that other programs may have written.
void FoldedTitlesCheck(benchmark::State& state)
{
    Database& db = connection().main;
    for (auto _ : state)
        benchmark::DoNotOptimize(FoldedTitles::refresh(db));
    state.SetLabel(std::to_string(db.scalar(u"SELECT count(*) FROM KTAPLAR"_s).toInt()) + " books");
}
BENCHMARK(FoldedTitlesCheck)->Unit(benchmark::kMillisecond);

void StudentByNumber(benchmark::State& state)
{
    Database& db = connection().main;
    int i = 0;
    for (auto _ : state) {
        Statement query =
            db.prepare(u"SELECT NUMARA, AD, SOYAD, SINIF, SUBE FROM OGRNCLR WHERE NUMARA = ?"_s);
        query.bind(1, qint64(100 + (i++ * 31) % 30000));
        benchmark::DoNotOptimize(query.step());
    }
}
BENCHMARK(StudentByNumber)->Unit(benchmark::kMicrosecond);
} // namespace
