#include "DatabasePasswordChange.h"

#include "Connection.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "Schema.h"
#include "Transaction.h"

#include <QFile>
#include <memory>

using namespace Qt::StringLiterals;

namespace DatabasePasswordChange {

namespace {

// While held, no other connection can read or write the main file. Refuses at once (no waiting)
// when another connection has it open. Gives the file back in its usual mode when released.
class ExclusiveHold
{
public:
    explicit ExclusiveHold(Database& db) : m_db(db)
    {
        try {
            m_db.exec(u"PRAGMA busy_timeout = 0"_s);
            // Leaving WAL needs every other connection gone: this is where another holder shows.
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
    ~ExclusiveHold() { release(); }

private:
    void release()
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

    Database& m_db;
};

qint64 rowCount(Database& db, const QString& table)
{
    return db.scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
}

// Every table is there in the copy, with as many rows as in the original.
void verifyCopy(Database& original, const QString& copyPath, const QString& key)
{
    Database copy = Database::open(copyPath, key);
    const QStringList missing = Schema::missingMainTables(copy);
    if (!missing.isEmpty())
        throw DbError::program(u"Yeni dosyada eksik tablo var: "_s + missing.join(u", "));
    for (const Schema::Table& table : Schema::mainTables()) {
        const QString name = QString::fromLatin1(table.name);
        if (rowCount(copy, name) != rowCount(original, name))
            throw DbError::program(u"Yeni dosyada %1 tablosunun satır sayısı tutmuyor."_s.arg(name));
    }
    copy.exec(u"PRAGMA journal_mode = DELETE"_s);
}

void exportTo(Database& db, const QString& path, const QString& key)
{
    // The connection was opened without the right to create files: an empty file is an empty database.
    QFile empty(path);
    if (!empty.open(QIODevice::WriteOnly))
        throw DbError::program(u"Yeni dosya oluşturulamadı: "_s + path);
    empty.close();
    db.run(u"ATTACH DATABASE ? AS rekeyed KEY ?"_s, {path, key});
    try {
        db.scalar(u"SELECT sqlcipher_export('rekeyed')"_s);
        const qint64 version = db.scalar(u"PRAGMA main.user_version"_s).toLongLong();
        db.exec(u"PRAGMA rekeyed.user_version = %1"_s.arg(version));
    } catch (...) {
        db.exec(u"DETACH DATABASE rekeyed"_s);
        throw;
    }
    db.exec(u"DETACH DATABASE rekeyed"_s);
}

QString busyMessage()
{
    return u"Veritabanı dosyası şu anda başka bir Okuvan penceresi ya da başka bir program tarafından "
           u"kullanılıyor.\nŞifre değiştirilmedi. Diğer pencereleri kapatıp yeniden deneyiniz."_s;
}

DbError failed(const QString& cause)
{
    return DbError::program(
        u"Veritabanı şifresi değiştirilemedi; kullanımdaki şifre geçerli olmaya devam ediyor.\n\n"_s + cause);
}

} // namespace

Outcome<> check(const QString& currentPassword, const QString& typedCurrent, const QString& typedNew,
                const QString& typedRepeat)
{
    if (typedCurrent != currentPassword)
        return Outcome<>::refused(u"Eski şifre yanlış"_s);
    if (typedNew != typedRepeat)
        return Outcome<>::refused(u"Yeni şifreler aynı değil"_s);
    return Outcome<>::done();
}

Outcome<> apply(Connection& connection, const QString& newPassword)
{
    const QString mainPath = connection.folder.mainDatabasePath();
    const QString newPath = LibraryFiles::rekeyedPath(connection.folder);
    const QString oldPath = LibraryFiles::previousPath(connection.folder);
    const Outcome<> changed = Outcome<>::done(u"Veritabanı şifresi değişti."_s);

    try {
        // On the heap: GCC's -O3 flow analysis misreads an optional holding a reference.
        std::unique_ptr<ExclusiveHold> hold;
        try {
            hold = std::make_unique<ExclusiveHold>(connection.main);
        } catch (const DbError& error) {
            if (error.isBusy())
                return Outcome<>::refused(busyMessage());
            throw;
        }

        FileSwap::removeWithCompanions(newPath);
        try {
            exportTo(connection.main, newPath, newPassword);
            FileSwap::step("rekey-exported");
            verifyCopy(connection.main, newPath, newPassword);
        } catch (...) {
            FileSwap::removeWithCompanions(newPath);
            throw;
        }

        // The credential row and the file change together: the row is written but committed only
        // once the new file is in place, and the file goes back if the commit fails.
        Transaction rowChange(connection.credentials.database());
        if (!connection.credentials.replaceDatabasePassword(newPassword)) {
            FileSwap::removeWithCompanions(newPath);
            throw DbError::program(u"Şifre deposunda kayıt yok."_s);
        }
        FileSwap::step("row-written");

        FileSwap::removeWithCompanions(oldPath);
        if (!FileSwap::replace(mainPath, oldPath)) {
            FileSwap::removeWithCompanions(newPath);
            throw DbError::program(u"Veritabanı dosyasının adı değiştirilemedi."_s);
        }
        FileSwap::step("main-set-aside");
        if (!FileSwap::replace(newPath, mainPath)) {
            FileSwap::replace(oldPath, mainPath);
            FileSwap::removeWithCompanions(newPath);
            throw DbError::program(u"Yeni veritabanı dosyası yerine konamadı."_s);
        }
        FileSwap::step("new-main-in-place");
        try {
            rowChange.commit();
        } catch (...) {
            FileSwap::replace(oldPath, mainPath);
            throw;
        }
        FileSwap::step("row-committed");
        // Close the old connection as it is: giving it back its usual journal mode would create
        // journal files under the name the new file now has.
        connection.main.close();
        hold.reset();
        FileSwap::removeWithCompanions(oldPath);
    } catch (const DbError& error) {
        throw failed(error.message());
    } catch (const std::exception& error) {
        throw failed(QString::fromUtf8(error.what()));
    }

    connection.databasePassword = newPassword;
    try {
        connection.main = Database::open(mainPath, newPassword);
    } catch (const DbError&) {
        // The change itself is complete; the restart that follows opens the file anew.
    }
    return changed;
}

} // namespace DatabasePasswordChange
