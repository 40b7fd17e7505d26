#include "HeadlessJobs.h"

#include "Clock.h"
#include "DataFolder.h"
#include "DatabaseBackups.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "HeadlessReports.h"
#include "KnownLibraries.h"
#include "LibraryCheck.h"
#include "LibraryFiles.h"
#include "SafetyCopies.h"
#include "Schema.h"
#include "SheetImport.h"
#include "StartUp.h"
#include "TurkishText.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace HeadlessJobs {

namespace {

using Job = CommandLine::Parsed;

// The library of the folder, opened as the program opens it; never a new one: a job that finds
// no library says so instead of creating one.
std::optional<Connection> openLibrary(const QString& dataDir, QTextStream& err)
{
    const DataFolder folder = DataFolder::resolve(dataDir);
    // A library that was here and is gone (a stick not plugged in) is not "no library".
    if (KnownLibraries::wasEmptied(folder)) {
        err << KnownLibraries::emptiedRefusal(folder) << Qt::endl;
        return std::nullopt;
    }
    if (!QFileInfo(folder.path()).isDir()) {
        err << u"Veri klasörü bulunamadı: %1"_s.arg(folder.path()) << Qt::endl;
        return std::nullopt;
    }
    if (!LibraryFiles::holds(folder)) {
        err << u"Bu klasörde kütüphane yok: %1"_s.arg(folder.path()) << Qt::endl;
        return std::nullopt;
    }
    auto outcome = StartUp::connect(folder);
    if (auto* failure = std::get_if<StartUp::Failure>(&outcome)) {
        err << failure->message << Qt::endl;
        return std::nullopt;
    }
    return std::move(std::get<Connection>(outcome));
}

int backup(const Job& job, QTextStream& out, QTextStream& err)
{
    QString target = job.target;
    const QFileInfo given(target);
    if (given.isDir())
        target = QDir(target).filePath(DatabaseBackups::fileName(Clock::today()));
    else if (job.keep > 0) {
        err << u"--keep için --backup bir klasör adı almalıdır."_s << Qt::endl;
        return Failed;
    }
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        err << u"Yedeğin yazılacağı klasör yok: %1"_s.arg(QFileInfo(target).absolutePath()) << Qt::endl;
        return Failed;
    }
    std::optional<Connection> connection = openLibrary(job.dataDir, err);
    if (!connection)
        return Failed;
    if (const QString refused = WriteTargets::refusal(target); !refused.isEmpty()) {
        err << DatabaseBackups::cancelledMessage() << Qt::endl << refused << Qt::endl;
        return Failed;
    }
    const QDateTime began = Clock::now();
    try {
        // Without a progress callback nothing can cancel the copy.
        (void)DatabaseCopy::write(connection->main, connection->databasePassword, target);
    } catch (const DbError& error) {
        err << DatabaseBackups::cancelledMessage() << Qt::endl << error.userMessage() << Qt::endl;
        return Failed;
    }
    out << u"Veritabanı yedeklendi: %1"_s.arg(QFileInfo(target).absoluteFilePath()) << Qt::endl;
    if (job.keep > 0) {
        const DatabaseBackups::Pruned pruned =
            DatabaseBackups::prune(QFileInfo(target).absolutePath(), job.keep, began);
        for (const QString& removed : pruned.copies)
            out << u"Eski yedek silindi: %1"_s.arg(removed) << Qt::endl;
        for (const QString& removed : pruned.leftovers)
            out << u"Yarım kalmış yedek silindi: %1"_s.arg(removed) << Qt::endl;
    }
    return Done;
}

int check(const Job& job, QTextStream& out, QTextStream& err)
{
    std::optional<Connection> connection = openLibrary(job.dataDir, err);
    if (!connection)
        return Failed;
    out << u"Kütüphane: %1"_s.arg(connection->folder.mainDatabasePath()) << Qt::endl;
    try {
        const LibraryCheck check = LibraryCheck::run(connection->main);
        if (!check.integrityProblems.isEmpty()) {
            err << u"Veritabanı dosyası hasarlı:"_s << Qt::endl;
            for (const QString& problem : check.integrityProblems.mid(0, 20))
                err << u"  "_s << problem << Qt::endl;
            return Failed;
        }
        out << u"Bütünlük denetimi: sorun yok"_s << Qt::endl;
        if (!check.missingTables.isEmpty()) {
            err << u"Eksik tablo: %1"_s.arg(check.missingTables.join(u", ")) << Qt::endl;
            return Failed;
        }
        out << u"Tablolar: %1 tablonun hepsi var ve okunuyor"_s.arg(Schema::mainTables().size()) << Qt::endl;
        out << u"Öğrenci: %1, kitap: %2, ödünçteki kitap: %3, geçmiş kayıt: %4, arşiv kaydı: %5"_s
                   .arg(check.students)
                   .arg(check.books)
                   .arg(check.openLoans)
                   .arg(check.history)
                   .arg(check.archive)
            << Qt::endl;
        for (const QString& warning : check.shelfCountWarnings)
            out << warning << Qt::endl;
        out << (check.shelfCountWarnings.isEmpty()
                    ? u"Sonuç: kütüphane sağlam."_s
                    : u"Sonuç: kütüphane sağlam; %1 uyarı var."_s.arg(check.shelfCountWarnings.size()))
            << Qt::endl;
        return Done;
    } catch (const DbError& error) {
        err << u"Veritabanı dosyası hasarlı ya da okunamıyor: %1"_s.arg(error.userMessage()) << Qt::endl;
        return Failed;
    }
}

int report(const Job& job, QTextStream& out, QTextStream& err)
{
    std::optional<Connection> connection = openLibrary(job.dataDir, err);
    if (!connection)
        return Failed;
    const ReportJobResult result =
        writeReportPdf(connection->main, {job.reportName, job.reportOptions}, job.target);
    if (!result.problem.isEmpty()) {
        err << result.problem << Qt::endl;
        return result.wrongUsage ? WrongUsage : Failed;
    }
    out << u"Rapor yazıldı: %1 (%2 sayfa)"_s.arg(QFileInfo(job.target).absoluteFilePath()).arg(result.pages)
        << Qt::endl;
    return Done;
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(u'"' + name + u'"');
    return quoted.join(u", "_s);
}

// The sheet the job names, or the workbook's first; the name is matched exactly, then ignoring
// case under Turkish rules. -1 when no sheet has the name.
int sheetIndex(const QStringList& sheets, const std::optional<QString>& wanted)
{
    if (!wanted)
        return 0;
    if (const qsizetype exact = sheets.indexOf(*wanted); exact >= 0)
        return int(exact);
    const QString folded = TurkishText::fold(*wanted);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        if (TurkishText::fold(sheets.at(i)) == folded)
            return int(i);
    }
    return -1;
}

// The sheet's rows, or the exit code when there are none to check. The file is read whole and
// closed before the library is opened: closing a descriptor of one of the library's own files
// in a process that holds a connection to it would drop SQLite's locks.
std::variant<SheetTable, int> readSheet(const Job& job, QTextStream& out, QTextStream& err)
{
    OpenedWorkbook opened = Spreadsheets::open(job.target);
    if (const auto* problem = std::get_if<ReadProblem>(&opened)) {
        err << Spreadsheets::failureMessage(job.target, *problem) << Qt::endl;
        return Failed;
    }
    const std::unique_ptr<Workbook> workbook = std::move(std::get<std::unique_ptr<Workbook>>(opened));
    const QString fileName = QFileInfo(job.target).fileName();
    const QStringList sheets = workbook->sheetNames();
    const int index = sheetIndex(sheets, job.sheet);
    if (index < 0)
        return wrongUsage(u"\"%1\" dosyasında \"%2\" adlı sayfa yok. Sayfalar: %3"_s.arg(fileName, *job.sheet,
                                                                                         quotedList(sheets)),
                          err);
    if (!job.sheet && sheets.size() > 1)
        out << u"\"%1\" dosyasında birden çok sayfa var (%2); ilk sayfa \"%3\" alındı. Başka bir sayfa "
               u"için: --sheet AD"_s.arg(fileName, quotedList(sheets), sheets.first())
            << Qt::endl;
    auto read = workbook->sheet(index);
    if (const auto* problem = std::get_if<ReadProblem>(&read)) {
        err << Spreadsheets::failureMessage(job.target, *problem) << Qt::endl;
        return Failed;
    }
    return std::get<SheetTable>(std::move(read));
}

// The same reading, checks, safety copy and single transaction as the window's import.
int importList(const Job& job, QTextStream& out, QTextStream& err)
{
    const SheetImport::List list =
        job.importList == u"books" ? SheetImport::List::Books : SheetImport::List::Students;
    auto read = readSheet(job, out, err);
    if (const int* exitCode = std::get_if<int>(&read))
        return *exitCode;
    const SheetTable table = std::get<SheetTable>(std::move(read));
    const QString fileName = QFileInfo(job.target).fileName();

    std::optional<Connection> connection = openLibrary(job.dataDir, err);
    if (!connection)
        return Failed;
    out << u"Kütüphane: %1"_s.arg(connection->folder.mainDatabasePath()) << Qt::endl;
    const auto counted = [list](qsizetype rows) {
        return (list == SheetImport::List::Books ? u"%1 kitap"_s : u"%1 öğrenci"_s).arg(rows);
    };
    try {
        // Without a progress callback nothing cancels the check, the copy or the writing.
        const std::optional<SheetImport::Plan> checked = SheetImport::check(connection->main, list, table);
        if (!checked)
            return Failed;
        const SheetImport::Plan& plan = *checked;
        if (!plan.writable()) {
            err << u"\"%1\" dosyasında %2 sorun var; liste alınmadı:"_s.arg(fileName).arg(
                       plan.problems.size())
                << Qt::endl;
            for (const QString& line : SheetImport::problemLines(plan))
                err << line << Qt::endl;
            return Failed;
        }
        if (plan.records.isEmpty()) {
            err << u"\"%1\" dosyasının \"%2\" sayfasında başlık satırından başka satır yok; liste alınmadı."_s
                       .arg(fileName, table.name)
                << Qt::endl;
            return Failed;
        }
        if (job.dryRun) {
            out << u"Sorun yok: %1 kaydedilebilir. --dry-run ile hiçbir şey yazılmadı."_s.arg(
                       counted(plan.records.size()))
                << Qt::endl;
            return Done;
        }
        const QString copy = SafetyCopies::write(connection->main, connection->databasePassword,
                                                 connection->folder, u"Excelden Alma"_s);
        out << u"Güvenlik kopyası alındı: %1"_s.arg(copy) << Qt::endl;
        const Outcome<> written = SheetImport::write(connection->main, plan);
        if (!written) {
            err << written.message() << Qt::endl;
            return Failed;
        }
        out << written.message() << Qt::endl
            << u"%1 kaydedildi."_s.arg(counted(plan.records.size())) << Qt::endl;
        return Done;
    } catch (const DbError& error) {
        err << error.userMessage() << Qt::endl << u"Liste alınmadı."_s << Qt::endl;
        return Failed;
    }
}

} // namespace

QString usage()
{
    return u"Kullanım: okuvan [SEÇENEK]...\n"
           u"Okul kütüphanesi programı. Seçeneksiz başlatıldığında pencereyi açar.\n"
           u"\n"
           u"Pencere:\n"
           u"  --data-dir KLASÖR       kütüphanenin iki dosyasının klasörü\n"
           u"                          (varsayılan: ~/.local/share/Okuvan)\n"
           u"  --demo [small|large]    örnek verili bir kütüphaneyle açar\n"
           u"\n"
           u"Pencere açmadan yapılan işler (--data-dir ile birlikte de kullanılır):\n"
           u"  --backup DOSYA|KLASÖR   veritabanının denetlenmiş, şifreli bir kopyasını yazar; bir\n"
           u"                          klasör verilirse içine \"gg.aa.yyyy OKUVNMDB.db\" adıyla\n"
           u"  --keep N                --backup KLASÖR ile: klasörde en yeni N yedeği bırakır\n"
           u"  --check                 veritabanını denetler, kısa bir rapor yazar\n"
           u"  --report AD --pdf DOSYA raporu PDF olarak yazar; seçenekleri: --class SINIF,\n"
           u"                          --branch ŞUBE, --period DÖNEM, --days GÜN, --student NUMARA,\n"
           u"                          --session SAYIM (sayım raporları: sayim, sayimdusum)\n"
           u"                          (raporlar: "_s +
           reportNames().join(u", ") +
           u")\n"
           u"  --import students|books DOSYA\n"
           u"                          öğrenci ya da kitap listesini bir Excel, LibreOffice ya da\n"
           u"                          CSV dosyasından alır (önce bir güvenlik kopyası alınır);\n"
           u"                          dosyada sorun varsa hiçbir şey yazmaz, sorunları satır\n"
           u"                          satır yazar\n"
           u"  --sheet AD              --import ile: alınacak sayfa (varsayılan: ilk sayfa)\n"
           u"  --dry-run               --import ile: yalnızca denetler, hiçbir şey yazmaz\n"
           u"  --help                  bu yardımı gösterir\n"
           u"  --version               sürümü gösterir\n"
           u"\n"
           u"Çıkış kodları: 0 iş yapıldı, 1 iş yapılamadı (ileti ile), 2 yanlış kullanım.\n"_s;
}

int wrongUsage(const QString& problem, QTextStream& err)
{
    err << problem << Qt::endl << CommandLine::helpHint() << Qt::endl;
    return WrongUsage;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    return run(CommandLine::parse(arguments), out, err);
}

int run(const Job& job, QTextStream& out, QTextStream& err)
{
    if (!job.problem.isEmpty())
        return wrongUsage(job.problem, err);
    switch (job.kind) {
    case Job::Kind::Window:
        return wrongUsage(u"Yapılacak iş belirtilmedi."_s, err);
    case Job::Kind::Help:
        out << usage();
        return Done;
    case Job::Kind::Version:
        out << u"okuvan "_s << QStringLiteral(OKUVAN_VERSION) << Qt::endl;
        return Done;
    case Job::Kind::Backup:
        return backup(job, out, err);
    case Job::Kind::Check:
        return check(job, out, err);
    case Job::Kind::Report:
        return report(job, out, err);
    case Job::Kind::Import:
        return importList(job, out, err);
    }
    return WrongUsage;
}

} // namespace HeadlessJobs
