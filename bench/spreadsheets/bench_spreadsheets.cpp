#include "BenchLibrary.h"
#include "Database.h"
#include "SafetyCopies.h"
#include "Schema.h"
#include "ScriptedDialogs.h"
#include "SheetExport.h"
#include "SheetImport.h"
#include "SpreadsheetWork.h"
#include "Workbook.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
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

// The 20,000 new books as the program's own exporter writes them: imported into an empty library
// of their own, then exported to an .xlsx.
QString exportedBooks()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(u"Kitap Listesi.xlsx"_s);
    if (QFile::exists(path))
        return path;
    Database library = Database::open(dir.filePath(u"new-books.db"_s), QString(), Database::Mode::Create);
    Schema::createMain(library);
    const auto plan = SheetImport::check(library, SheetImport::List::Books, csvTable());
    if (!plan || !SheetImport::write(library, *plan).isDone() ||
        !SheetExport::write(library, SheetImport::List::Books, path).isDone())
        qFatal("cannot export the new books");
    return path;
}

// Scripted answers that note when each progress box opens: the writing's box opens as the safety
// copy ends.
class TimedDialogs : public ScriptedDialogs
{
public:
    QElapsedTimer clock;
    QHash<QString, qint64> openedAtNs;
    std::unique_ptr<Progress> progress(const QString& label) override
    {
        openedAtNs.insert(label, clock.nsecsElapsed());
        return ScriptedDialogs::progress(label);
    }
};

// The librarian's wait after "Listeyi Al" in the preview of the 20,000 new books until the
// completion message, at the large demo, through the operations hub's own work with scripted
// answers: the safety copy (copy and check) and the writing. The books and the copy are taken out
// again between runs, outside the timing.
void ImportWaitAfterPreview(benchmark::State& state)
{
    Database& db = BenchLibrary::database();
    const DataFolder folder = BenchLibrary::folder(); // a copy: GCC 14 takes the reference for a dangling one
    const QString path = exportedBooks();
    const qint64 before = db.scalar(u"SELECT max(rowid) FROM KTAPLAR"_s).toLongLong();
    TimedDialogs dialogs;
    SpreadsheetWork work(
        db, [] { return QString(); }, folder, dialogs, nullptr);
    double copyMs = 0;
    double waitMs = 0;
    for (auto _ : state) {
        dialogs.clear();
        dialogs.openedAtNs.clear();
        dialogs.answerFile(path);
        dialogs.answerQuestion(true);
        dialogs.answerDialog([&](QDialog&) {
            dialogs.clock.start();
            return true;
        });
        if (!work.importList(SheetImport::List::Books) || !dialogs.unexpected().isEmpty())
            state.SkipWithError("the import did not complete");
        // From the preview's acceptance.
        const qint64 waitNs = dialogs.clock.nsecsElapsed();
        const qint64 copyNs = dialogs.openedAtNs.value(u"Liste kaydediliyor…"_s) -
                              dialogs.openedAtNs.value(u"Güvenlik kopyası alınıyor…"_s);
        state.SetIterationTime(double(waitNs) / 1e9);
        waitMs += double(waitNs) / 1e6;
        copyMs += double(copyNs) / 1e6;
        state.PauseTiming();
        db.run(u"DELETE FROM KTAPLAR WHERE rowid > ?"_s, {before});
        for (const SafetyCopies::Entry& copy : SafetyCopies::list(folder))
            QFile::remove(copy.path);
        state.ResumeTiming();
    }
    const double runs = double(std::max<qint64>(state.iterations(), 1));
    state.counters["safety_copy_ms"] = copyMs / runs;
    state.counters["safety_copy_share"] = waitMs > 0 ? copyMs / waitMs : 0;
    state.counters["library_mb"] = double(QFileInfo(folder.mainDatabasePath()).size()) / (1024 * 1024);
}
BENCHMARK(ImportWaitAfterPreview)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
