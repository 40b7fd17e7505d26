#include "LibraryFiles.h"

#include "CredentialStore.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFormat.h"
#include "Schema.h"
#include "Settings.h"
#include "WriteTargets.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace LibraryFiles {

namespace {
const QString previousSuffix = u".old"_s;
const QString rekeyedSuffix = u".rekey"_s;
const QString newSuffix = u".new"_s;
const QString restoreSuffix = u".restore"_s;
// Where an earlier version set aside a main database whose password change was never confirmed.
const QString unconfirmedSuffix = u".unconfirmed"_s;

QString newMainPath(const DataFolder& folder)
{
    return folder.mainDatabasePath() + newSuffix;
}

QString newCredentialPath(const DataFolder& folder)
{
    return folder.credentialStorePath() + newSuffix;
}

void removeLeftovers(const DataFolder& folder)
{
    for (const QString& suffix : passingSuffixes())
        FileSwap::removeWithCompanions(folder.mainDatabasePath() + suffix);
    FileSwap::removeWithCompanions(newCredentialPath(folder));
}

} // namespace

const QStringList& passingSuffixes()
{
    static const QStringList suffixes{previousSuffix, rekeyedSuffix, newSuffix, restoreSuffix,
                                      unconfirmedSuffix};
    return suffixes;
}

QString rekeyedPath(const DataFolder& folder)
{
    return folder.mainDatabasePath() + rekeyedSuffix;
}

QString restoreStagingPath(const DataFolder& folder)
{
    return folder.mainDatabasePath() + restoreSuffix;
}

QString previousPath(const DataFolder& folder)
{
    return folder.mainDatabasePath() + previousSuffix;
}

bool holds(const DataFolder& folder)
{
    return QFileInfo::exists(folder.mainDatabasePath()) || QFileInfo::exists(folder.credentialStorePath()) ||
           QFileInfo::exists(previousPath(folder));
}

void create(const DataFolder& folder, const QString& databasePassword)
{
    // Both files are built under temporary names and renamed only when complete. The credential
    // store goes first: a main file under its own name always has its store beside it, and a
    // store beside a complete new main file is a creation that the next start finishes.
    const QString mainTemp = newMainPath(folder);
    const QString credentialTemp = newCredentialPath(folder);
    FileSwap::removeWithCompanions(mainTemp);
    FileSwap::removeWithCompanions(credentialTemp);
    try {
        {
            Database main = Database::open(mainTemp, databasePassword, Database::Mode::Create);
            Schema::createMain(main);
            Settings::insertDefaults(main);
            main.exec(u"PRAGMA journal_mode=DELETE"_s);
        }
        FileSwap::step("main-created");
        {
            CredentialStore store = CredentialStore::create(credentialTemp, databasePassword);
            store.database().exec(u"PRAGMA journal_mode=DELETE"_s);
        }
        FileSwap::step("credentials-created");
    } catch (...) {
        FileSwap::removeWithCompanions(mainTemp);
        FileSwap::removeWithCompanions(credentialTemp);
        throw;
    }
    if (!FileSwap::replace(credentialTemp, folder.credentialStorePath())) {
        FileSwap::removeWithCompanions(mainTemp);
        FileSwap::removeWithCompanions(credentialTemp);
        throw DbError::program(u"Veritabanı dosyaları oluşturulamadı: "_s + folder.path());
    }
    FileSwap::step("credentials-in-place");
    if (!FileSwap::replace(mainTemp, folder.mainDatabasePath())) {
        QFile::remove(folder.credentialStorePath());
        FileSwap::removeWithCompanions(mainTemp);
        throw DbError::program(u"Veritabanı dosyaları oluşturulamadı: "_s + folder.path());
    }
}

std::optional<Database> openMain(const DataFolder& folder, const QString& password)
{
    // From here on no export, backup or chart may be written over this library's files.
    WriteTargets::protect(folder);
    const QString mainPath = folder.mainDatabasePath();
    std::optional<DbError> rejected;
    if (QFileInfo::exists(mainPath)) {
        try {
            Database main = Database::open(mainPath, password);
            removeLeftovers(folder);
            return main;
        } catch (const DbError& error) {
            if (!error.rejectsKey())
                throw;
            rejected = error;
        }
    }
    // The stored password opens another copy: a password change whose credential row was never
    // committed (the previous file), or a creation killed before the main file's rename.
    for (const QString& candidate : {previousPath(folder), newMainPath(folder)}) {
        // One written in SQLCipher 4's default format is put back too: the start converts it next.
        if (!Database::opensWith(candidate, password) &&
            !LibraryFormat::opensInEarlierFormat(candidate, password))
            continue;
        FileSwap::step("restore-chosen");
        // Whatever stands under the main name is the unconfirmed file, its companions included.
        FileSwap::removeWithCompanions(mainPath);
        if (!FileSwap::replace(candidate, mainPath))
            throw DbError::program(u"Yarım kalan işlemden kalan dosya yerine konamadı: "_s + candidate);
        FileSwap::step("restore-in-place");
        Database main = Database::open(mainPath, password);
        removeLeftovers(folder);
        return main;
    }
    if (rejected)
        throw *rejected;
    return std::nullopt;
}

} // namespace LibraryFiles
