#include "LibraryFormat.h"

#include "CredentialStore.h"
#include "Database.h"
#include "DatabaseCopy.h"
#include "DbError.h"
#include "FileSwap.h"
#include "LibraryFiles.h"
#include "LibrarySwap.h"
#include "SafetyCopies.h"

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace LibraryFormat {

bool opensInEarlierFormat(const QString& path, const QString& key)
{
    return !key.isEmpty() && Database::readsSqlcipher4Format() &&
           Database::opensWith(path, key, Database::Format::Sqlcipher4Defaults);
}

bool convertCredentialStore(const QString& path)
{
    const QString key = CredentialStore::fileKey();
    if (!opensInEarlierFormat(path, key))
        return false;
    if (!DatabaseCopy::rewriteWithKey(path, key, key, path + u".format"_s,
                                      Database::Format::Sqlcipher4Defaults))
        throw DbError::program(u"Şifre deposu yeni dosya biçimiyle yerine konamadı."_s);
    return true;
}

bool convertMain(const DataFolder& folder, CredentialStore& credentials, const QString& password)
{
    // A plain file reads the same in every SQLCipher version.
    if (password.isEmpty() || !Database::readsSqlcipher4Format())
        return false;
    std::optional<Database> earlier;
    try {
        earlier.emplace(Database::open(folder.mainDatabasePath(), password, Database::Mode::OpenExisting,
                                       Database::Format::Sqlcipher4Defaults));
    } catch (const DbError& error) {
        if (error.rejectsKey())
            return false;
        throw;
    }
    // Released before the connection it holds: declared after it.
    const auto hold = std::make_unique<LibrarySwap::ExclusiveHold>(*earlier);
    const QString converted = LibraryFiles::rekeyedPath(folder);
    FileSwap::removeWithCompanions(converted);
    try {
        DatabaseCopy::exportWithKey(*earlier, converted, password);
        FileSwap::step("format-exported");
        DatabaseCopy::verifyExport(*earlier, converted, password);
        // The copy kept in "Güvenlik Kopyaları" is in the new format too: one that only this
        // SQLCipher reads would be no safety on the older release.
        {
            Database copy = Database::open(converted, password);
            SafetyCopies::write(copy, password, folder, u"Biçim Dönüştürme"_s);
        }
        FileSwap::step("format-checked");
        LibrarySwap::replaceMain(folder, credentials, *earlier, converted, password, password);
    } catch (...) {
        FileSwap::removeWithCompanions(converted);
        throw;
    }
    return true;
}

} // namespace LibraryFormat
