#include "LibraryFiles.h"

#include "CredentialStore.h"
#include "DbError.h"
#include "Schema.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>

namespace LibraryFiles {

namespace {
void removeQuietly(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}
} // namespace

bool holds(const DataFolder& folder)
{
    return QFileInfo::exists(folder.mainDatabasePath()) || QFileInfo::exists(folder.credentialStorePath());
}

void create(const DataFolder& folder, const QString& databasePassword)
{
    // Both files are built under temporary names and renamed only when complete, so a failure
    // never leaves one file without the other.
    const QString mainTemp = folder.mainDatabasePath() + QStringLiteral(".new");
    const QString credentialTemp = folder.credentialStorePath() + QStringLiteral(".new");
    removeQuietly(mainTemp);
    removeQuietly(credentialTemp);
    try {
        {
            Database main = Database::open(mainTemp, databasePassword, Database::Mode::Create);
            Schema::createMain(main);
            Settings::insertDefaults(main);
            main.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        {
            CredentialStore store = CredentialStore::create(credentialTemp, databasePassword);
            store.database().exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
    } catch (...) {
        removeQuietly(mainTemp);
        removeQuietly(credentialTemp);
        throw;
    }
    if (!QFile::rename(credentialTemp, folder.credentialStorePath()) ||
        !QFile::rename(mainTemp, folder.mainDatabasePath())) {
        QFile::remove(folder.credentialStorePath());
        removeQuietly(mainTemp);
        removeQuietly(credentialTemp);
        throw DbError::program(QStringLiteral("Veritabanı dosyaları oluşturulamadı: ") + folder.path());
    }
}

} // namespace LibraryFiles
