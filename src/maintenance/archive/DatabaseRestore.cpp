#include "DatabaseRestore.h"

#include "Database.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "LibrarySwap.h"
#include "Schema.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace DatabaseRestore {

namespace {
void syncFile(const QString& path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (handle < 0)
        throw DbError::program(u"Dosya açılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
    const int rc = ::fsync(handle);
    ::close(handle);
    if (rc != 0)
        throw DbError::program(u"Dosya diske yazılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
}
} // namespace

QString stage(const DataFolder& folder, const QString& chosen, const DatabaseCopy::Progress& progress)
{
    if (!QFileInfo(chosen).isFile())
        throw DbError::program(u"Dosya bulunamadı: %1"_s.arg(QDir::toNativeSeparators(chosen)));
    if (WriteTargets::isLibraryFile(folder, chosen))
        throw DbError::program(u"Seçilen dosya kullanılmakta olan veritabanının kendisi; geri yüklenemez."_s);
    const QString staged = LibraryFiles::restoreStagingPath(folder);
    discard(staged);
    try {
        const bool copied = DatabaseCopy::copyFile(chosen, staged, progress) &&
                            (!QFileInfo(chosen + u"-wal"_s).isFile() ||
                             DatabaseCopy::copyFile(chosen + u"-wal"_s, staged + u"-wal"_s, progress));
        if (!copied) {
            discard(staged);
            return {};
        }
    } catch (...) {
        discard(staged);
        throw;
    }
    FileSwap::step("restore-staged");
    return staged;
}

void discard(const QString& staged)
{
    FileSwap::removeWithCompanions(staged);
}

void check(const QString& staged, const QString& key)
{
    {
        Database copy = Database::open(staged, key);
        if (copy.scalar(u"PRAGMA user_version"_s).toInt() > Schema::version)
            throw DbError::program(
                u"Yedek dosyası bu programdan daha yeni bir sürümle yazılmış; geri yüklenemez."_s);
    }
    // Integrity and tables; afterwards one self-contained file with no log beside it.
    DatabaseCopy::verify(staged, key);
    syncFile(staged);
    FileSwap::step("restore-checked");
}

void rekey(const DataFolder& folder, const QString& staged, const QString& copyKey, const QString& libraryKey)
{
    if (copyKey == libraryKey)
        return;
    const QString rekeyed = LibraryFiles::rekeyedPath(folder);
    FileSwap::removeWithCompanions(rekeyed);
    try {
        {
            Database copy = Database::open(staged, copyKey);
            DatabaseCopy::exportWithKey(copy, rekeyed, libraryKey);
        }
        Database::open(rekeyed, libraryKey).exec(u"PRAGMA journal_mode = DELETE"_s);
        syncFile(rekeyed);
        discard(staged);
        if (!FileSwap::replace(rekeyed, staged))
            throw DbError::program(u"Seçilen kopya kütüphanenin şifresiyle yeniden yazılamadı."_s);
    } catch (...) {
        FileSwap::removeWithCompanions(rekeyed);
        throw;
    }
}

void replace(const DataFolder& folder, CredentialStore& credentials, Database& main, QString& currentKey,
             const QString& staged, const QString& newKey)
{
    {
        LibrarySwap::ExclusiveHold hold(main);
        LibrarySwap::replaceMain(folder, credentials, main, staged, currentKey, newKey);
    }
    currentKey = newKey;
    try {
        main = Database::open(folder.mainDatabasePath(), newKey);
    } catch (const DbError&) {
        // The restore itself is complete; the restart that follows opens the library anew.
    }
}

} // namespace DatabaseRestore
