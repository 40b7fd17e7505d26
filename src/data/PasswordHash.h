#pragma once

#include <QString>

// The administrator password is kept as a salted PBKDF2-HMAC-SHA256 hash, never as itself.
// Stored form: "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>". The empty password
// (no administrator password) is stored as the empty text, so "no lock" stays visible in the row.
namespace PasswordHash {

// The stored form of a password: empty for the empty password, otherwise a hash with a fresh salt.
QString make(const QString& password);
// True when the typed text is exactly the password behind the stored form (case and blanks
// count). The empty text matches only the empty stored form; a malformed stored form matches nothing.
bool matches(const QString& typed, const QString& storedForm);

} // namespace PasswordHash
