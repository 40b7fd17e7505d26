#include "PasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace PasswordHash {

namespace {
constexpr int saltSize = 16;
constexpr int hashSize = 32;
constexpr int defaultIterations = 100000;
const QString scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(hashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), hashSize,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
} // namespace

QString make(const QString& password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(saltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltSize) != 1)
        throw std::runtime_error("no random bytes");
    const QByteArray hash = derive(password.toUtf8(), salt, defaultIterations);
    return QStringList{scheme, QString::number(defaultIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(u'$');
}

bool matches(const QString& typed, const QString& storedForm)
{
    if (storedForm.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty())
        return false;
    const QStringList parts = storedForm.split(u'$');
    if (parts.size() != 4 || parts.at(0) != scheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != hashSize)
        return false;
    const QByteArray actual = derive(typed.toUtf8(), salt, iterations);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), hashSize) == 0;
}

} // namespace PasswordHash
