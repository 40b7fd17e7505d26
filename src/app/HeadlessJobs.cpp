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
#include "Schema.h"
#include "StartUp.h"
#include "WriteTargets.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace HeadlessJobs {

namespace {

struct Job
{
    enum class Kind { Help, Version, Backup, Check, Report } kind = Kind::Help;
    QString dataDir;
    QString target; // --backup FILE or folder, --pdf FILE
    int keep = 0;   // --keep N: copies kept in the backup folder (0 keeps all)
    ReportRequest report;
};

struct Usage
{
    std::optional<Job> job;
    QString problem;
};

const QStringList jobWords = {u"--backup"_s, u"--check"_s, u"--report"_s,
                              u"--help"_s,   u"-h"_s,      u"--version"_s};

Usage parse(const QStringList& arguments)
{
    Job job;
    std::optional<Job::Kind> kind;
    auto setKind = [&](Job::Kind k) {
        if (kind && *kind != k)
            return false;
        kind = k;
        return true;
    };
    auto valueOf = [&](int& i, QString& into) {
        if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(u"--"))
            return false;
        into = arguments.at(++i);
        return true;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        QString value;
        const bool jobWord = word == u"--backup" || word == u"--check" || word == u"--report";
        // The job's kind is set here, once: a second, different job word is refused.
        if (jobWord && !setKind(word == u"--backup"  ? Job::Kind::Backup
                                : word == u"--check" ? Job::Kind::Check
                                                     : Job::Kind::Report))
            return {std::nullopt, u"Bir seferde tek iş yapılır."_s};
        if (word == u"--help" || word == u"-h") {
            job.kind = Job::Kind::Help;
            return {job, {}};
        } else if (word == u"--version") {
            job.kind = Job::Kind::Version;
            return {job, {}};
        } else if (word == u"--data-dir") {
            if (!valueOf(i, job.dataDir))
                return {std::nullopt, u"--data-dir bir klasör adı bekler."_s};
        } else if (word == u"--backup") {
            if (!valueOf(i, job.target))
                return {std::nullopt, u"--backup bir dosya ya da klasör adı bekler."_s};
        } else if (word == u"--keep") {
            bool ok = false;
            if (!valueOf(i, value) || (job.keep = value.toInt(&ok), !ok) || job.keep < 1)
                return {std::nullopt, u"--keep 1 ya da daha büyük bir sayı bekler."_s};
        } else if (word == u"--check") {
            // Nothing more to read.
        } else if (word == u"--report") {
            if (!valueOf(i, job.report.name))
                return {std::nullopt, u"--report bir rapor adı bekler."_s};
        } else if (word == u"--pdf") {
            if (!valueOf(i, job.target))
                return {std::nullopt, u"--pdf bir dosya adı bekler."_s};
        } else if (word == u"--class" || word == u"--branch" || word == u"--period" || word == u"--days" ||
                   word == u"--student") {
            if (!valueOf(i, value))
                return {std::nullopt, u"%1 bir değer bekler."_s.arg(word)};
            job.report.options.insert(word.mid(2), value);
        } else {
            return {std::nullopt, u"Bilinmeyen seçenek: %1"_s.arg(word)};
        }
    }
    if (!kind)
        return {std::nullopt, u"Yapılacak iş belirtilmedi."_s};
    job.kind = *kind;
    if (job.kind == Job::Kind::Report && job.target.isEmpty())
        return {std::nullopt, u"--report ile --pdf DOSYA da verilmelidir."_s};
    if (job.keep > 0 && job.kind != Job::Kind::Backup)
        return {std::nullopt, u"--keep yalnızca --backup ile kullanılır."_s};
    return {job, {}};
}

// The library of the folder, opened as the program opens it; never a new one: a job that finds
// no library says so instead of creating one.
std::optional<Connection> openLibrary(const QString& dataDir, QTextStream& err)
{
    const DataFolder folder = DataFolder::resolve(dataDir);
    // A library that was here and is gone (a stick not plugged in) is not "no library".
    if (!LibraryFiles::holds(folder) && KnownLibraries::wereOpenedIn(folder)) {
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
    const ReportJobResult result = writeReportPdf(connection->main, job.report, job.target);
    if (!result.problem.isEmpty()) {
        err << result.problem << Qt::endl;
        return result.wrongUsage ? WrongUsage : Failed;
    }
    out << u"Rapor yazıldı: %1 (%2 sayfa)"_s.arg(QFileInfo(job.target).absoluteFilePath()).arg(result.pages)
        << Qt::endl;
    return Done;
}

} // namespace

bool needsGui(const QStringList& arguments)
{
    return arguments.contains(u"--report"_s);
}

bool requested(const QStringList& arguments)
{
    return std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(),
                       [](const QString& word) { return jobWords.contains(word); });
}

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
           u"                          --branch ŞUBE, --period DÖNEM, --days GÜN, --student NUMARA\n"
           u"                          (raporlar: "_s +
           reportNames().join(u", ") +
           u")\n"
           u"  --help                  bu yardımı gösterir\n"
           u"  --version               sürümü gösterir\n"
           u"\n"
           u"Çıkış kodları: 0 iş yapıldı, 1 iş yapılamadı (ileti ile), 2 yanlış kullanım.\n"_s;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const Usage parsed = parse(arguments);
    if (!parsed.job) {
        err << parsed.problem << Qt::endl << u"Yardım için: okuvan --help"_s << Qt::endl;
        return WrongUsage;
    }
    const Job& job = *parsed.job;
    switch (job.kind) {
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
    }
    return WrongUsage;
}

} // namespace HeadlessJobs
