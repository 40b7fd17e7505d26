#include "DbError.h"

#include "Sqlite.h"

using namespace Qt::StringLiterals;

namespace {
QString librarianMessage(const DbError& error, const QString& engineMessage)
{
    if (error.isBusy())
        return u"Kütüphane şu anda başka bir program tarafından kullanılıyor; hiçbir değişiklik "
               u"yazılmadı.\nBiraz sonra yeniden deneyiniz."_s;
    if (error.isReadOnly())
        return u"Kütüphane dosyasına yazılamıyor (dosya ya da klasör salt okunur); hiçbir değişiklik "
               u"yazılmadı."_s;
    return engineMessage;
}
} // namespace

DbError::DbError(int sqliteCode, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(sqliteCode), m_engineMessage(message),
      m_message(librarianMessage(*this, message))
{}

DbError DbError::busy()
{
    return DbError(SQLITE_BUSY, u"database is locked"_s);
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
