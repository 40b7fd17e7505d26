#pragma once

#include <QString>
#include <optional>

// Encrypts short texts (the stored database password) with AES-256-GCM. The key is derived once
// per process with PBKDF2-HMAC-SHA256 from the program's fixed codec password; every encryption
// draws a fresh random IV, so the same text never encrypts to the same output.
// Output form: Base64 of IV (12 bytes) | ciphertext | tag (16 bytes).
namespace Codec {

QString encrypt(const QString& plain);
// nullopt for anything that is not our own untampered output: bad Base64, too short, wrong tag.
std::optional<QString> decrypt(const QString& encoded);

// The stored form of the database password is encrypted twice; these are exact inverses.
QString encryptTwice(const QString& plain);
std::optional<QString> decryptTwice(const QString& encoded);

} // namespace Codec
