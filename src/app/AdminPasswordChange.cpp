#include "AdminPasswordChange.h"

#include "PasswordHash.h"
#include "Settings.h"

namespace AdminPasswordChange {

Outcome check(const Settings& settings, const QString& current, const QString& newPassword,
              const QString& repeated)
{
    if (!PasswordHash::matches(current, settings.administratorPassword) || newPassword != repeated)
        return {QStringLiteral("Şifreler Hatalı")};
    return {};
}

void apply(Database& db, Settings& settings, const QString& newPassword)
{
    const QString stored = PasswordHash::make(newPassword);
    Settings::writeAdministratorPassword(db, stored);
    settings.administratorPassword = stored;
}

} // namespace AdminPasswordChange
