#include "DatabasePasswordChange.h"

#include "Connection.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "LibrarySwap.h"
#include "SafetyCopies.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace DatabasePasswordChange {

namespace {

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

    try {
        // On the heap: GCC's -O3 flow analysis misreads an optional holding a reference.
        std::unique_ptr<LibrarySwap::ExclusiveHold> hold;
        try {
            hold = std::make_unique<LibrarySwap::ExclusiveHold>(connection.main);
        } catch (const DbError& error) {
            if (error.isBusy())
                return Outcome<>::refused(busyMessage());
            throw;
        }

        FileSwap::removeWithCompanions(newPath);
        try {
            DatabaseCopy::exportWithKey(connection.main, newPath, newPassword);
            FileSwap::step("rekey-exported");
            DatabaseCopy::verifyExport(connection.main, newPath, newPassword);
            LibrarySwap::replaceMain(connection.folder, connection.credentials, connection.main, newPath,
                                     connection.databasePassword, newPassword);
        } catch (...) {
            FileSwap::removeWithCompanions(newPath);
            throw;
        }
    } catch (const DbError& error) {
        throw failed(error.message());
    } catch (const std::exception& error) {
        throw failed(QString::fromUtf8(error.what()));
    }

    const QString oldPassword = connection.databasePassword;
    connection.databasePassword = newPassword;
    try {
        connection.main = Database::open(mainPath, newPassword);
    } catch (const DbError&) {
        // The change itself is complete; the restart that follows opens the file anew.
    }
    QString message = u"Veritabanı şifresi değişti."_s;
    const QString copies = SafetyCopies::rekey(connection.folder, oldPassword, newPassword);
    if (!copies.isEmpty())
        message += u"\n\n"_s + copies;
    return Outcome<>::done(message);
}

} // namespace DatabasePasswordChange
