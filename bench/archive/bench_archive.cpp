#include "BenchLibrary.h"
#include "Database.h"
#include "DatabaseCopy.h"
#include "ListBackups.h"
#include "PeriodClose.h"
#include "SafetyCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
const QString password = u"okul-2026"_s;

// Large: 10,000 students (1,000 with photos), 100,000 books, the loan history and open loans.
Database& database()
{
    return BenchLibrary::database(password);
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A checked copy of the demo library that each close starts from.
const QString& closeTemplate()
{
    static const QString path = [] {
        const QString target = QDir(scratch().path()).filePath(u"template.db"_s);
        (void)DatabaseCopy::write(database(), password, target);
        return target;
    }();
    return path;
}

// The whole close in its transaction: archive, emptying, promotion, leavers. Each iteration
// closes a fresh copy of the library (the copy and opening are not timed).
void ClosePeriod(benchmark::State& state)
{
    const QString work = QDir(scratch().path()).filePath(u"close.db"_s);
    qint64 archived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
            QFile::remove(work + suffix);
        QFile::copy(closeTemplate(), work);
        Database db = Database::open(work, password);
        archived = db.scalar(u"SELECT count(*) FROM ODNCVERLN"_s).toLongLong();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PeriodClose::close(db, u"2026-2027"_s, {}).isDone());
    }
    state.counters["archived"] = double(archived);
}
BENCHMARK(ClosePeriod)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the preview reads before the close.
void ClosePreview(benchmark::State& state)
{
    Database& db = database();
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodClose::preview(db, u"2026-2027"_s, {}).loansToArchive);
}
BENCHMARK(ClosePreview)->Unit(benchmark::kMillisecond);

void BackupStudentList(benchmark::State& state)
{
    Database& db = database();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ListBackups::backup(db, ListBackups::List::Students, QDateTime::currentDateTime()).isDone());
    state.counters["students"] =
        double(database().scalar(u"SELECT count(*) FROM OGRNCLRYEDEK"_s).toLongLong());
}
BENCHMARK(BackupStudentList)->Unit(benchmark::kMillisecond);

void RestoreStudentList(benchmark::State& state)
{
    (void)ListBackups::backup(database(), ListBackups::List::Students, QDateTime::currentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(ListBackups::restore(database(), ListBackups::List::Students).isDone());
    state.counters["photos"] =
        double(database().scalar(u"SELECT count(*) FROM OGRNCLR WHERE RESM IS NOT NULL"_s).toLongLong());
}
BENCHMARK(RestoreStudentList)->Unit(benchmark::kMillisecond);

// The consistent, checked, encrypted copy against a plain copy of the same file's bytes
// (which would be unsafe on a live database: shown for its speed only).
void DatabaseCopyChecked(benchmark::State& state)
{
    Database& db = database(); // made here, outside the timing, when this runs alone
    const QString target = QDir(scratch().path()).filePath(u"checked.db"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(DatabaseCopy::write(db, password, target).isDone());
    state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
}
BENCHMARK(DatabaseCopyChecked)->Unit(benchmark::kMillisecond);

// The safety copy taken before a close, an import, a restore, a clearing or a period deletion:
// proven by comparing it with the library rather than by the engine's full check.
void SafetyCopy(benchmark::State& state)
{
    Database& db = database();
    const DataFolder folder = BenchLibrary::folder(password);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString copy = SafetyCopies::write(db, password, folder, u"Dönem Kapatma"_s);
        state.PauseTiming();
        bytes += QFileInfo(copy).size();
        QFile::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(SafetyCopy)->Unit(benchmark::kMillisecond);

void PlainFileCopy(benchmark::State& state)
{
    database().exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const QString target = QDir(scratch().path()).filePath(u"plain.db"_s);
    // In a process of its own: a descriptor of the live file opened and closed here would drop
    // this process's locks on it.
    for (auto _ : state)
        benchmark::DoNotOptimize(QProcess::execute(u"cp"_s, {database().path(), target}));
    state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
}
BENCHMARK(PlainFileCopy)->Unit(benchmark::kMillisecond);
} // namespace
