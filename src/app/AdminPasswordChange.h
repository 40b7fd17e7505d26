#pragma once

#include <QString>

class Database;
struct Settings;

// Changing or removing the administrator password. The row keeps a salted hash only.
namespace AdminPasswordChange {

struct Outcome
{
    QString refusal; // empty when the change may go ahead
};

// The typed current password must match the stored one (empty when there is none) and the new
// password must be typed the same twice; otherwise "Şifreler Hatalı".
Outcome check(const Settings& settings, const QString& current, const QString& newPassword,
              const QString& repeated);
// Stores the new password (empty removes it) and updates `settings`. Throws DbError.
void apply(Database& db, Settings& settings, const QString& newPassword);

} // namespace AdminPasswordChange
