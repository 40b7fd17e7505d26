#include "DbError.h"

#include "Sqlite.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// What the librarian is told for an engine failure whose cause is the file or the disk: the one
// list of them. nullopt for any other code.
std::optional<QString> fileCauseMessage(int primary)
{
    switch (primary) {
    case SQLITE_CORRUPT:
        return u"Kütüphane dosyası hasarlı; istenen işlem yapılamadı.\nİşlemler panelinden "
               u"(Veritabanını Geri Yükle) son sağlam yedeği geri yükleyiniz; hasarın ayrıntısı için "
               u"\"okuvan --check\" komutunu çalıştırabilirsiniz."_s;
    case SQLITE_NOTADB:
        return u"Dosya bir Okuvan veritabanı değil ya da başka bir şifreyle şifrelenmiş; okunamadı.\n"
               u"Doğru kütüphane klasörünü kullandığınızı denetleyiniz; dosya bozulduysa İşlemler "
               u"panelinden son sağlam yedeği geri yükleyiniz."_s;
    case SQLITE_FULL:
        return u"Disk dolu; son değişiklik yazılmadı.\nDiskte yer açıp işlemi yeniden deneyiniz."_s;
    case SQLITE_IOERR:
        return u"Kütüphane dosyası okunurken ya da yazılırken bir disk hatası oluştu; son değişiklik "
               u"yazılmadı.\nDiskin ya da USB belleğin takılı ve sağlam olduğunu denetleyip Okuvan'ı "
               u"yeniden başlatınız."_s;
    case SQLITE_CANTOPEN:
        return u"Kütüphane dosyası açılamadı (dosya ya da klasörü yok, ya da yazma izni yok).\n"
               u"Kütüphanenin bulunduğu diskin ya da klasörün bağlı olduğunu ve yazma iznini "
               u"denetleyiniz."_s;
    default:
        return std::nullopt;
    }
}

// "no such table: KTAPLAR": a file that is not this program's, or has lost part of itself.
QString missingTable(const DbError& error, const QString& engineMessage)
{
    const QString prefix = u"no such table: "_s;
    if (!error.isEngineError() || (error.code() & 0xff) != SQLITE_ERROR || !engineMessage.startsWith(prefix))
        return {};
    return engineMessage.mid(prefix.size());
}

QString librarianMessage(const DbError& error, const QString& engineMessage)
{
    if (error.isBusy())
        return u"Kütüphane şu anda başka bir program tarafından kullanılıyor; hiçbir değişiklik "
               u"yazılmadı.\nBiraz sonra yeniden deneyiniz."_s;
    if (error.isLibraryMoved())
        return u"Kütüphane dosyası yerinde değil (klasör kaldırılmış, taşınmış ya da dosya değiştirilmiş); "
               u"son değişiklik yazılmadı.\nOkuvan'ı kapatıp kütüphanenin bulunduğu diski ya da klasörü "
               u"yeniden bağlayınız, sonra Okuvan'ı yeniden başlatınız."_s;
    if (error.isReadOnly())
        return u"Kütüphane dosyasına yazılamıyor (dosya ya da klasör salt okunur); hiçbir değişiklik "
               u"yazılmadı."_s;
    if (!error.isEngineError())
        return engineMessage;
    if (const QString table = missingTable(error, engineMessage); !table.isEmpty())
        return u"Kütüphane dosyasında %1 tablosu yok; dosya eksik ya da başka bir programa ait.\nİşlemler "
               u"panelinden (Veritabanını Geri Yükle) son sağlam yedeği geri yükleyiniz."_s.arg(table);
    return fileCauseMessage(error.code() & 0xff).value_or(engineMessage);
}

// The cause of a damaged or unreachable file, in the engine's own words, for a technician. A key
// that does not open a file is no such cause: every key probe expects it.
bool worthWarning(const DbError& error)
{
    const int primary = error.code() & 0xff;
    return error.isEngineError() && primary != SQLITE_NOTADB &&
           (fileCauseMessage(primary).has_value() || !missingTable(error, error.engineMessage()).isEmpty());
}
} // namespace

DbError::DbError(int sqliteCode, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(sqliteCode), m_engineMessage(message),
      m_message(librarianMessage(*this, message))
{
    if (worthWarning(*this))
        qWarning("Okuvan: SQLite %d: %s", sqliteCode, qPrintable(message));
}

DbError DbError::busy()
{
    return DbError(SQLITE_BUSY, u"database is locked"_s);
}

DbError DbError::fromEngine(sqlite3* db, int rc, const QString& message)
{
    const QString engineMessage = message.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : message;
    // A commit the hook refused reads "constraint failed": say what really happened.
    if (hasMoved(db))
        return DbError(libraryMoved, engineMessage);
    return DbError(rc, engineMessage);
}

bool DbError::hasMoved(sqlite3* db)
{
    int moved = 0;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

bool DbError::isBusy() const
{
    // Extended codes keep the primary code in their low byte.
    const int primary = m_code & 0xff;
    return isEngineError() && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

bool DbError::isReadOnly() const
{
    const int primary = m_code & 0xff;
    return isEngineError() && (primary == SQLITE_READONLY || primary == SQLITE_PERM);
}

bool DbError::cannotOpen() const
{
    return isEngineError() && (m_code & 0xff) == SQLITE_CANTOPEN;
}

bool DbError::rejectsKey() const
{
    return isEngineError() && (m_code & 0xff) == SQLITE_NOTADB;
}

bool DbError::isConstraint() const
{
    return isEngineError() && (m_code & 0xff) == SQLITE_CONSTRAINT;
}
