#include "LibrarySwap.h"

#include "CredentialStore.h"
#include "Database.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "Transaction.h"

#include <QFile>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace LibrarySwap {

ExclusiveHold::ExclusiveHold(Database& db) : m_db(db)
{
    try {
        m_db.exec(u"PRAGMA busy_timeout = 0"_s);
        // Leaving WAL checkpoints the log into the file and needs every other connection gone: this
        // is where another holder shows, and no log of the old file can be laid over a new one.
        if (m_db.scalar(u"PRAGMA journal_mode = DELETE"_s)
                .toString()
                .compare(u"delete", Qt::CaseInsensitive) != 0)
            throw DbError::busy();
        m_db.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s);
        m_db.exec(u"BEGIN EXCLUSIVE; COMMIT"_s);
    } catch (...) {
        release();
        throw;
    }
}

ExclusiveHold::~ExclusiveHold()
{
    release();
}

void ExclusiveHold::release()
{
    if (!m_db.isOpen())
        return;
    try {
        // On a network share the connection keeps the file to itself, as it always does there.
        if (m_db.onNetworkShare()) {
            m_db.exec(u"PRAGMA busy_timeout = %1"_s.arg(Database::busyTimeoutMs));
            return;
        }
        m_db.exec(u"PRAGMA locking_mode = NORMAL"_s);
        m_db.scalar(u"SELECT count(*) FROM sqlite_master"_s); // releases the lock
        m_db.scalar(u"PRAGMA journal_mode = WAL"_s);
        m_db.exec(u"PRAGMA busy_timeout = %1"_s.arg(Database::busyTimeoutMs));
    } catch (const DbError&) {
        // The connection stays usable in rollback-journal mode.
    }
}

namespace {
// The old file under its second name. A hard link keeps the main name filled all along; where
// the file system has none (a FAT memory stick) the file is renamed, and start-up finds it there.
bool setAside(const QString& mainPath, const QString& previous)
{
    FileSwap::removeWithCompanions(previous);
    if (::link(QFile::encodeName(mainPath).constData(), QFile::encodeName(previous).constData()) == 0) {
        FileSwap::syncFolderOf(mainPath);
        return true;
    }
    return FileSwap::replace(mainPath, previous);
}
} // namespace

void replaceMain(const DataFolder& folder, CredentialStore& credentials, Database& main,
                 const QString& replacement, const QString& currentKey, const QString& newKey)
{
    const QString mainPath = folder.mainDatabasePath();
    const QString previous = LibraryFiles::previousPath(folder);

    // The row is written now and committed only once the new file is in place; until then the old
    // file stays reachable under its second name, and start-up puts it back when the stored
    // password does not open the file in place.
    std::optional<Transaction> rowChange;
    if (newKey != currentKey) {
        rowChange.emplace(credentials.database());
        if (!credentials.replaceDatabasePassword(newKey))
            throw DbError::program(u"Şifre deposunda kayıt yok."_s);
        FileSwap::step("row-written");
    }
    if (!setAside(mainPath, previous))
        throw DbError::program(u"Veritabanı dosyasının ikinci adı verilemedi."_s);
    FileSwap::step("main-set-aside");
    if (!FileSwap::replace(replacement, mainPath)) {
        if (!QFile::exists(mainPath))
            FileSwap::replace(previous, mainPath);
        QFile::remove(previous);
        throw DbError::program(u"Yeni veritabanı dosyası yerine konamadı."_s);
    }
    FileSwap::step("new-main-in-place");
    if (rowChange) {
        try {
            rowChange->commit();
        } catch (...) {
            FileSwap::replace(previous, mainPath);
            throw;
        }
        FileSwap::step("row-committed");
    }
    // Closed as it is: giving it back its usual journal mode would make a log under the name the
    // new file now has.
    main.close();
    FileSwap::removeWithCompanions(previous);
}

} // namespace LibrarySwap
