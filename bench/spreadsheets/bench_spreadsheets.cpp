#include "BenchLibrary.h"
#include "Database.h"
#include "SheetExport.h"
#include "SheetImport.h"
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// The 20,000 new books LibreOffice saved in each format (bench/spreadsheets/data); gzip-packed
// files are unpacked into a temporary folder once.
QString booksFile(const QString& extension)
{
    static QTemporaryDir unpacked;
    const QDir data(QStringLiteral(OKUVAN_BENCH_SPREADSHEETS));
    const QString plain = data.filePath(u"books-20000."_s + extension);
    if (QFile::exists(plain))
        return plain;
    const QString target = QDir(unpacked.path()).filePath(u"books-20000."_s + extension);
    if (!QFile::exists(target)) {
        gzFile packed = gzopen(QFile::encodeName(plain + u".gz"_s).constData(), "rb");
        QFile out(target);
        if (!packed || !out.open(QIODevice::WriteOnly))
            qFatal("cannot unpack %s", qPrintable(plain));
        char buffer[65536];
        int count = 0;
        while ((count = gzread(packed, buffer, sizeof buffer)) > 0)
            out.write(buffer, count);
        gzclose(packed);
    }
    return target;
}

// Read, check and write the 20,000 books into the large demo; the rows are taken out again
// between iterations, outside the timing. The safety copy before an import is not included.
void ImportBooks(benchmark::State& state, const QString& extension)
{
    Database& db = BenchLibrary::database();
    const QString path = booksFile(extension);
    const qint64 before = db.scalar(u"SELECT max(rowid) FROM KTAPLAR"_s).toLongLong();
    qsizetype written = 0;
    for (auto _ : state) {
        OpenedWorkbook opened = Spreadsheets::open(path);
        auto& workbook = std::get<std::unique_ptr<Workbook>>(opened);
        const SheetTable table = std::get<SheetTable>(workbook->sheet(0));
        const auto plan = SheetImport::check(db, SheetImport::List::Books, table);
        if (!plan || !plan->writable() || !SheetImport::write(db, *plan).isDone())
            state.SkipWithError("the import did not complete");
        written = plan ? plan->records.size() : 0;
        state.PauseTiming();
        db.run(u"DELETE FROM KTAPLAR WHERE rowid > ?"_s, {before});
        state.ResumeTiming();
    }
    state.counters["rows"] = double(written);
}
BENCHMARK_CAPTURE(ImportBooks, xlsx, u"xlsx"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportBooks, xls, u"xls"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportBooks, ods, u"ods"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportBooks, csv, u"csv"_s)->Unit(benchmark::kMillisecond);

// The three steps of an import apart: reading the sheet, checking its rows against the library,
// and writing them in one transaction.
void ReadSheet(benchmark::State& state, const QString& extension)
{
    const QString path = booksFile(extension);
    for (auto _ : state) {
        OpenedWorkbook opened = Spreadsheets::open(path);
        auto& workbook = std::get<std::unique_ptr<Workbook>>(opened);
        benchmark::DoNotOptimize(std::get<SheetTable>(workbook->sheet(0)).rows.size());
    }
}
BENCHMARK_CAPTURE(ReadSheet, xlsx, u"xlsx"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, xls, u"xls"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, ods, u"ods"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSheet, csv, u"csv"_s)->Unit(benchmark::kMillisecond);

SheetTable csvTable()
{
    OpenedWorkbook opened = Spreadsheets::open(booksFile(u"csv"_s));
    return std::get<SheetTable>(std::get<std::unique_ptr<Workbook>>(opened)->sheet(0));
}

void CheckBooks(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    const SheetTable table = csvTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetImport::check(db, SheetImport::List::Books, table)->records.size());
}
BENCHMARK(CheckBooks)->Unit(benchmark::kMillisecond);

void WriteBooks(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    const qint64 before = db.scalar(u"SELECT max(rowid) FROM KTAPLAR"_s).toLongLong();
    const auto plan = SheetImport::check(db, SheetImport::List::Books, csvTable());
    for (auto _ : state) {
        if (!SheetImport::write(db, *plan).isDone())
            state.SkipWithError("the import did not complete");
        state.PauseTiming();
        db.run(u"DELETE FROM KTAPLAR WHERE rowid > ?"_s, {before});
        state.ResumeTiming();
    }
}
BENCHMARK(WriteBooks)->Unit(benchmark::kMillisecond);

// Every book of the large demo (100,000) to an .xlsx.
void ExportBooks(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Kitap Listesi.xlsx"_s);
    for (auto _ : state) {
        if (!SheetExport::write(db, SheetImport::List::Books, path).isDone())
            state.SkipWithError("the export did not complete");
    }
    state.counters["books"] = db.scalar(u"SELECT count(*) FROM KTAPLAR"_s).toDouble();
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(ExportBooks)->Unit(benchmark::kMillisecond);

} // namespace
