#include "DatabaseRestore.h"

#include "CredentialStore.h"
#include "Database.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "Schema.h"
#include "Transaction.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace DatabaseRestore {

namespace {
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

void syncPath(const QString& path, int flags)
{
    const int handle = ::open(native(path).constData(), flags);
    if (handle < 0)
        throw DbError::program(u"Dosya açılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
    const int rc = ::fsync(handle);
    ::close(handle);
    if (rc != 0)
        throw DbError::program(u"Dosya diske yazılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
}

// False when cancelled through the progress.
bool copyFile(const QString& from, const QString& to, const DatabaseCopy::Progress& progress)
{
    const auto failed = [&from] {
        return DbError::program(u"Yedek dosyası kopyalanamadı: %1"_s.arg(QDir::toNativeSeparators(from)));
    };
    QFile source(from);
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failed();
    const qint64 total = source.size();
    qint64 done = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(4 * 1024 * 1024);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            throw failed();
        done += chunk.size();
        if (progress && !progress(done, total))
            return false;
    }
    if (!copy.flush() || ::fsync(copy.handle()) != 0)
        throw failed();
    return true;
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
        const bool copied = copyFile(chosen, staged, progress) &&
                            (!QFileInfo(chosen + u"-wal"_s).isFile() ||
                             copyFile(chosen + u"-wal"_s, staged + u"-wal"_s, progress));
        if (!copied) {
            discard(staged);
            return {};
        }
    } catch (...) {
        discard(staged);
        throw;
    }
    return staged;
}

void discard(const QString& staged)
{
    FileSwap::removeWithCompanions(staged);
}

bool opensWith(const QString& path, const QString& key)
{
    try {
        Database::open(path, key).close();
        return true;
    } catch (const DbError&) {
        return false;
    }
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
    syncPath(staged, O_RDONLY);
}

void replace(const DataFolder& folder, CredentialStore& credentials, Database& main, QString& currentKey,
             const QString& staged, const QString& newKey)
{
    const QString mainPath = folder.mainDatabasePath();
    const QString previous = LibraryFiles::previousPath(folder);

    // Leaving WAL checkpoints the log into the file and needs every other connection gone, so no
    // log of the old file can be laid over the new one.
    main.exec(u"PRAGMA busy_timeout = 0"_s);
    bool alone = false;
    try {
        alone = main.scalar(u"PRAGMA journal_mode = DELETE"_s)
                    .toString()
                    .compare(u"delete"_s, Qt::CaseInsensitive) == 0;
    } catch (const DbError& error) {
        if (!error.isBusy())
            throw;
    }
    if (!alone) {
        main.exec(u"PRAGMA busy_timeout = %1"_s.arg(Database::busyTimeoutMs));
        throw DbError::busy();
    }
    main.close();
    const auto reopenOld = [&] { main = Database::open(mainPath, currentKey); };

    try {
        if (newKey == currentKey) {
            if (!FileSwap::replace(staged, mainPath))
                throw DbError::program(u"Yedek dosyası veritabanının yerine konamadı."_s);
        } else {
            // The row is written now and committed only once the new file is in place. Until then
            // the previous file stays reachable under its second name, and start-up puts it back
            // when the stored password does not open the file in place.
            Transaction rowChange(credentials.database());
            if (!credentials.replaceDatabasePassword(newKey))
                throw DbError::program(u"Şifre deposunda kayıt yok."_s);
            QFile::remove(previous);
            if (::link(native(mainPath).constData(), native(previous).constData()) != 0)
                throw DbError::program(u"Veritabanı dosyasının ikinci adı verilemedi."_s);
            FileSwap::syncFolderOf(mainPath);
            if (!FileSwap::replace(staged, mainPath)) {
                QFile::remove(previous);
                throw DbError::program(u"Yedek dosyası veritabanının yerine konamadı."_s);
            }
            try {
                rowChange.commit();
            } catch (...) {
                FileSwap::replace(previous, mainPath);
                throw;
            }
            QFile::remove(previous);
        }
    } catch (...) {
        try {
            reopenOld();
        } catch (const DbError&) {
            // The restart that follows opens the library anew.
        }
        throw;
    }
    currentKey = newKey;
    main = Database::open(mainPath, newKey);
}

} // namespace DatabaseRestore
