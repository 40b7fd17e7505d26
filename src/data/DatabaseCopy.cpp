#include "DatabaseCopy.h"

#include "Database.h"
#include "DbError.h"
#include "FileSwap.h"
#include "Schema.h"
#include "Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace DatabaseCopy {

namespace {
constexpr qint64 chunkSize = 4 * 1024 * 1024;

QString cannotWrite(const QString& path)
{
    return u"Yedek dosyası yazılamadı: %1"_s.arg(QDir::toNativeSeparators(path));
}

// fsync of a written file.
void syncFile(QFile& file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw DbError::program(cannotWrite(file.fileName()));
}

// A read transaction on the connection: while it lasts the snapshot it reads stays as it is.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(Database& db) : m_db(db)
    {
        m_db.exec(u"BEGIN"_s);
        try {
            m_db.scalar(u"SELECT count(*) FROM sqlite_master"_s);
        } catch (...) {
            end();
            throw;
        }
    }
    ~ReadSnapshot() { end(); }

private:
    void end()
    {
        if (m_open) {
            m_open = false;
            try {
                m_db.exec(u"COMMIT"_s);
            } catch (const DbError&) {
                // A read transaction has nothing to lose.
            }
        }
    }
    Database& m_db;
    bool m_open = true;
};

// Same: done, and the copy proven equal to the library's file.
enum class Copy { Done, Same, Cancelled, NotPossible };

// Reads `total` bytes through `read` (offset, bytes wanted, into) in chunks and writes them to
// `to`, flushed to disk. Cancelled through the progress. Throws DbError when a read or a write fails.
using ChunkReader = std::function<bool(qint64 offset, qint64 size, char* into)>;
Copy copyChunks(const ChunkReader& read, qint64 total, const QString& to, const QString& readFailure,
                const Progress& progress)
{
    QFile copy(to);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError::program(cannotWrite(to));
    QByteArray buffer(int(std::min(total, chunkSize)), Qt::Uninitialized);
    for (qint64 done = 0; done < total;) {
        const qint64 size = std::min(chunkSize, total - done);
        if (!read(done, size, buffer.data()))
            throw DbError::program(readFailure);
        if (copy.write(buffer.constData(), size) != size)
            throw DbError::program(cannotWrite(to) + u"\n"_s + copy.errorString());
        done += size;
        if (progress && !progress(done, total))
            return Copy::Cancelled;
    }
    syncFile(copy);
    return Copy::Done;
}

// Reads the flushed copy back from the disk and compares it chunk by chunk with `read`, the source
// read again. Reports 0 of 0 before it begins and after each chunk. Throws DbError naming the first
// page that differs.
Copy compareChunks(const ChunkReader& read, qint64 total, qint64 pageSize, const QString& copyPath,
                   const QString& readFailure, const Progress& progress)
{
    if (progress && !progress(0, 0))
        return Copy::Cancelled;
    QFile copy(copyPath);
    if (!copy.open(QIODevice::ReadOnly))
        throw DbError::program(u"Kopya dosyası okunamadı: %1"_s.arg(QDir::toNativeSeparators(copyPath)));
    if (copy.size() != total)
        throw DbError::program(u"Kopya dosyası veritabanıyla aynı değil: boyutu farklı."_s);
    // What the disk holds, not the pages the writing left in memory (they are clean after the fsync).
    ::posix_fadvise(copy.handle(), 0, 0, POSIX_FADV_DONTNEED);
    QByteArray source(int(std::min(total, chunkSize)), Qt::Uninitialized);
    QByteArray written(source.size(), Qt::Uninitialized);
    for (qint64 done = 0; done < total;) {
        const qint64 size = std::min(chunkSize, total - done);
        if (!read(done, size, source.data()))
            throw DbError::program(readFailure);
        if (copy.read(written.data(), size) != size)
            throw DbError::program(u"Kopya dosyası okunamadı: %1"_s.arg(QDir::toNativeSeparators(copyPath)));
        // memcmp is vectorised; the page is looked for only when something differs.
        if (std::memcmp(source.constData(), written.constData(), size_t(size)) != 0) {
            const auto [differs, unused] =
                std::mismatch(source.cbegin(), source.cbegin() + size, written.cbegin());
            const qint64 page = (done + (differs - source.cbegin())) / pageSize + 1;
            throw DbError::program(u"Kopya dosyası veritabanıyla aynı değil: %1. sayfa farklı."_s.arg(page));
        }
        done += size;
        if (progress && !progress(0, 0))
            return Copy::Cancelled;
    }
    return Copy::Same;
}

// The fast way: after a full checkpoint the file on disk holds every committed change. A read
// transaction begun while the log is empty reads the file itself, and no checkpoint may write into
// the file while it lasts, so the bytes copied are exactly that state, still encrypted. False when
// the log could not be emptied or a writer came between: the caller then copies page by page.
//
// The bytes are read through the engine's own open file, never through a descriptor of our own:
// closing any descriptor of the file would drop every POSIX lock this process holds on it, and
// another process would then take itself for the last user and delete the live write-ahead log.
//
// With `compare`, the copy is then read back and compared with the file, still under the same
// read transaction: Copy::Same when every byte matches.
Copy copyFileBytes(Database& db, const QString& temporary, const Progress& progress, bool compare)
{
    {
        // Without waiting: another reader keeps the log, and the page-by-page way does not mind it.
        sqlite3_busy_timeout(db.handle(), 0);
        Statement checkpoint = db.prepare(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        const bool busy = checkpoint.step() && checkpoint.integer(0) != 0;
        sqlite3_busy_timeout(db.handle(), Database::busyTimeoutMs);
        if (busy)
            return Copy::NotPossible;
    }
    ReadSnapshot snapshot(db);
    const QFileInfo log(db.path() + u"-wal"_s);
    if (log.exists() && log.size() > 0)
        return Copy::NotPossible;

    sqlite3_file* file = nullptr;
    sqlite3_int64 total = 0;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &total) != SQLITE_OK)
        return Copy::NotPossible;
    const auto readEngineFile = [file](qint64 offset, qint64 size, char* into) {
        return file->pMethods->xRead(file, into, int(size), offset) == SQLITE_OK;
    };
    const QString readFailure =
        u"Veritabanı dosyası okunamadı: %1"_s.arg(QDir::toNativeSeparators(db.path()));
    const Copy copied = copyChunks(readEngineFile, total, temporary, readFailure, progress);
    if (copied != Copy::Done || !compare)
        return copied;
    const qint64 pageSize = std::max<qint64>(db.scalar(u"PRAGMA page_size"_s).toLongLong(), 1);
    return compareChunks(readEngineFile, total, pageSize, temporary, readFailure, progress);
}

// The general way: SQLite's online backup, page by page into a file keyed like the original
// (an unkeyed destination would receive plaintext).
Copy copyPages(Database& db, const QString& key, const QString& temporary, const Progress& progress)
{
    Database copy = Database::open(temporary, key, Database::Mode::Create);
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", db.handle(), "main");
    if (!backup)
        throw DbError(sqlite3_errcode(copy.handle()), QString::fromUtf8(sqlite3_errmsg(copy.handle())));
    int rc = SQLITE_OK;
    bool cancelled = false;
    while (true) {
        rc = sqlite3_backup_step(backup, 1024);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            QThread::msleep(20);
        } else if (rc != SQLITE_OK) {
            break;
        }
        const int pages = sqlite3_backup_pagecount(backup);
        if (progress && !progress(qint64(pages - sqlite3_backup_remaining(backup)), qint64(pages))) {
            cancelled = true;
            break;
        }
    }
    sqlite3_backup_finish(backup);
    if (cancelled)
        return Copy::Cancelled;
    if (rc != SQLITE_DONE)
        throw DbError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    // One self-contained file: no log beside it.
    copy.scalar(u"PRAGMA journal_mode = DELETE"_s);
    return Copy::Done;
}
} // namespace

namespace {
// Engine steps between two reports while a copy is checked: a few milliseconds.
constexpr int checkStepsPerReport = 10000;

struct CheckProgress
{
    const Progress& progress;
    bool cancelled = false;
};

int reportCheck(void* context)
{
    auto* check = static_cast<CheckProgress*>(context);
    check->cancelled = !check->progress(0, 0);
    // Non-zero interrupts the statement.
    return check->cancelled ? 1 : 0;
}
} // namespace

namespace {
// Every table of the main database is in the copy, and the copy is left one self-contained file.
void checkTablesAndLeaveSelfContained(Database& copy)
{
    const QStringList missing = Schema::missingMainTables(copy);
    if (!missing.isEmpty())
        throw DbError::program(u"Kopya dosyasında eksik tablo var: %1"_s.arg(missing.join(u", "_s)));
    copy.scalar(u"PRAGMA journal_mode = DELETE"_s);
}
} // namespace

bool verify(const QString& path, const QString& key, const Progress& progress)
{
    CheckProgress check{progress};
    Database copy = Database::open(path, key);
    copy.cacheWholeFile();
    // The integrity check is most of a safety copy's time on a large library.
    if (progress)
        sqlite3_progress_handler(copy.handle(), checkStepsPerReport, reportCheck, &check);
    QString integrity;
    try {
        integrity = copy.scalar(u"PRAGMA integrity_check"_s).toString();
    } catch (const DbError&) {
        if (check.cancelled)
            return false;
        throw;
    }
    sqlite3_progress_handler(copy.handle(), 0, nullptr, nullptr);
    if (integrity != u"ok"_s)
        throw DbError::program(u"Kopya dosyası bozuk: %1"_s.arg(integrity));
    checkTablesAndLeaveSelfContained(copy);
    return true;
}

bool copyFile(const QString& from, const QString& to, const Progress& progress)
{
    const QString failure = u"Dosya kopyalanamadı: %1"_s.arg(QDir::toNativeSeparators(from));
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw DbError::program(failure);
    const auto readSource = [&source](qint64 offset, qint64 size, char* into) {
        return source.seek(offset) && source.read(into, size) == size;
    };
    return copyChunks(readSource, source.size(), to, failure, progress) == Copy::Done;
}

void exportWithKey(Database& db, const QString& target, const QString& key)
{
    // A connection without the right to create files still attaches an empty file as an empty database.
    QFile empty(target);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError::program(u"Yeni dosya oluşturulamadı: %1"_s.arg(QDir::toNativeSeparators(target)));
    empty.close();
    // A NULL key would give the attached file the main database's key: an empty key means plain.
    db.run(u"ATTACH DATABASE ? AS rekeyed KEY ?"_s, {target, key.isNull() ? u""_s : key});
    try {
        // An attached file takes the linked library's defaults, not the main file's settings.
        if (!key.isEmpty())
            db.exec(QString::fromLatin1(Database::cipherSettings("rekeyed")));
        db.scalar(u"SELECT sqlcipher_export('rekeyed')"_s);
        const qint64 version = db.scalar(u"PRAGMA main.user_version"_s).toLongLong();
        db.exec(u"PRAGMA rekeyed.user_version = %1"_s.arg(version));
    } catch (...) {
        db.exec(u"DETACH DATABASE rekeyed"_s);
        throw;
    }
    db.exec(u"DETACH DATABASE rekeyed"_s);
}

void verifyExport(Database& original, const QString& path, const QString& key)
{
    Database copy = Database::open(path, key);
    const QStringList missing = Schema::missingMainTables(copy);
    if (!missing.isEmpty())
        throw DbError::program(u"Yeni dosyada eksik tablo var: "_s + missing.join(u", "));
    const auto rows = [](Database& db, const QString& table) {
        return db.scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
    };
    // Every table the original holds, the stocktake's too, not only the lists of the first release.
    for (const QString& name : Schema::allTables(original)) {
        if (rows(copy, name) != rows(original, name))
            throw DbError::program(u"Yeni dosyada %1 tablosunun satır sayısı tutmuyor."_s.arg(name));
    }
    copy.exec(u"PRAGMA journal_mode = DELETE"_s);
}

bool rewriteWithKey(const QString& path, const QString& oldKey, const QString& newKey,
                    const QString& temporary, Database::Format oldFormat)
{
    FileSwap::removeWithCompanions(temporary);
    try {
        {
            Database copy = Database::open(path, oldKey, Database::Mode::OpenExisting, oldFormat);
            exportWithKey(copy, temporary, newKey);
        }
        Database::open(temporary, newKey).exec(u"PRAGMA journal_mode = DELETE"_s);
        FileSwap::syncFile(temporary);
        // The old file's journal must not be taken for the new one's.
        for (const QString& companion : {u"-journal"_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(path + companion);
        FileSwap::step("rewrite-written");
        if (FileSwap::replace(temporary, path))
            return true;
    } catch (...) {
        FileSwap::removeWithCompanions(temporary);
        throw;
    }
    FileSwap::removeWithCompanions(temporary);
    return false;
}

Outcome<> write(Database& db, const QString& key, const QString& target, const Progress& progress,
                Proof proof)
{
    const QString temporary = target + u".part"_s;
    FileSwap::removeWithCompanions(temporary);
    try {
        Copy copied = copyFileBytes(db, temporary, progress, proof == Proof::SameAsLibrary);
        if (copied == Copy::NotPossible) {
            FileSwap::removeWithCompanions(temporary);
            copied = copyPages(db, key, temporary, progress);
        }
        if (copied == Copy::Cancelled) {
            FileSwap::removeWithCompanions(temporary);
            return Outcome<>::cancelled();
        }
        if (copied == Copy::Same) {
            // Equal bytes are the library's own keying; opening shows the key reaches them.
            Database copy = Database::open(temporary, key);
            checkTablesAndLeaveSelfContained(copy);
        } else if (!verify(temporary, key, progress)) {
            FileSwap::removeWithCompanions(temporary);
            return Outcome<>::cancelled();
        }
        // The header's journal mode, changed above, is on the disk before the name is.
        FileSwap::syncFile(temporary);
        // The old file stays until the new one is in place.
        if (!FileSwap::replace(temporary, target))
            throw DbError::program(cannotWrite(target));
    } catch (...) {
        FileSwap::removeWithCompanions(temporary);
        throw;
    }
    return Outcome<>::done();
}

} // namespace DatabaseCopy
