#include "DatabasePasswordChange.h"

#include "DbError.h"
#include "Schema.h"
#include "StartUp.h"
#include "Transaction.h"

#include <QFile>
#include <memory>

using namespace Qt::StringLiterals;

namespace DatabasePasswordChange {

namespace {

void removeFileSet(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + u"-journal"_s);
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
}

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
            m_db.exec(u"PRAGMA locking_mode = NORMAL"_s);
            m_db.scalar(u"SELECT count(*) FROM sqlite_master"_s); // releases the lock
            m_db.scalar(u"PRAGMA journal_mode = WAL"_s);
            m_db.exec(u"PRAGMA busy_timeout = 5000"_s);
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
} // namespace

QString busyMessage()
{
    return u"Veritabanı dosyası şu anda başka bir Okuvan penceresi ya da başka bir program tarafından "
           u"kullanılıyor.\nŞifre değiştirilmedi. Diğer pencereleri kapatıp yeniden deneyiniz."_s;
}

Outcome apply(Connection& connection, const QString& newPassword)
{
    const QString mainPath = connection.folder.mainDatabasePath();
    const QString newPath = mainPath + u".rekey"_s;
    const QString oldPath = mainPath + u".old"_s;
    const auto failed = [](const QString& cause) {
        return Outcome{false, u"Veritabanı şifresi değiştirilemedi; kullanımdaki şifre geçerli olmaya devam "
                              u"ediyor.\n\n"_s +
                                  cause};
    };

    try {
        // On the heap: GCC's -O3 flow analysis misreads an optional holding a reference.
        std::unique_ptr<ExclusiveHold> hold;
        try {
            hold = std::make_unique<ExclusiveHold>(connection.main);
        } catch (const DbError& error) {
            if (error.isBusy())
                return Outcome{false, busyMessage()};
            throw;
        }

        removeFileSet(newPath);
        try {
            exportTo(connection.main, newPath, newPassword);
            verifyCopy(connection.main, newPath, newPassword);
        } catch (...) {
            removeFileSet(newPath);
            throw;
        }

        // The credential row and the file change together: the row is written but committed only
        // once the new file is in place, and the file goes back if the commit fails.
        Transaction rowChange(connection.credentials.database());
        if (!connection.credentials.replaceDatabasePassword(newPassword)) {
            removeFileSet(newPath);
            return failed(u"Şifre deposunda kayıt yok."_s);
        }

        removeFileSet(oldPath);
        if (!QFile::rename(mainPath, oldPath)) {
            removeFileSet(newPath);
            return failed(u"Veritabanı dosyasının adı değiştirilemedi."_s);
        }
        if (!QFile::rename(newPath, mainPath)) {
            QFile::rename(oldPath, mainPath);
            removeFileSet(newPath);
            return failed(u"Yeni veritabanı dosyası yerine konamadı."_s);
        }
        try {
            rowChange.commit();
        } catch (...) {
            QFile::remove(mainPath);
            QFile::rename(oldPath, mainPath);
            throw;
        }
        // Close the old connection as it is: giving it back its usual journal mode would create
        // journal files under the name the new file now has.
        connection.main.close();
        hold.reset();
        removeFileSet(oldPath);
    } catch (const DbError& error) {
        return failed(error.message());
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(error.what()));
    }

    connection.databasePassword = newPassword;
    try {
        connection.main = Database::open(mainPath, newPassword);
    } catch (const DbError& error) {
        // The change itself is complete; the restart that follows opens the file anew.
        return Outcome{true, error.message()};
    }
    return Outcome{true, QString()};
}

} // namespace DatabasePasswordChange
