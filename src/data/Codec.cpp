#include "Codec.h"

#include <QByteArray>
#include <array>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace Codec {

namespace {
constexpr int keySize = 32;
constexpr int ivSize = 12;
constexpr int tagSize = 16;
constexpr int iterations = 60000;

using Key = std::array<unsigned char, keySize>;

// Derived on first use and kept for the life of the process.
const Key& key()
{
    static const Key derived = [] {
        static const char password[] = "tevkilor";
        static const unsigned char salt[] = "okuvan-codec-v1";
        Key k{};
        if (PKCS5_PBKDF2_HMAC(password, int(sizeof password - 1), salt, int(sizeof salt - 1), iterations,
                              EVP_sha256(), keySize, k.data()) != 1)
            throw std::runtime_error("PBKDF2 failed");
        return k;
    }();
    return derived;
}

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;
} // namespace

QString encrypt(const QString& plain)
{
    const QByteArray input = plain.toUtf8();
    QByteArray output(ivSize + input.size() + tagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (RAND_bytes(out, ivSize) != 1)
        throw std::runtime_error("no random bytes");

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, ivSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key().data(), out) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out + ivSize, &written,
                          reinterpret_cast<const unsigned char*>(input.constData()),
                          int(input.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + ivSize + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, out + ivSize + input.size()) != 1)
        throw std::runtime_error("AES-GCM encryption failed");
    return QString::fromLatin1(output.toBase64());
}

std::optional<QString> decrypt(const QString& encoded)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& bytes = *decoded;
    if (bytes.size() < ivSize + tagSize)
        return std::nullopt;

    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int cipherSize = int(bytes.size()) - ivSize - tagSize;
    QByteArray plain(cipherSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    std::array<unsigned char, tagSize> tag{};
    std::copy(in + ivSize + cipherSize, in + ivSize + cipherSize + tagSize, tag.begin());

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, ivSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key().data(), in) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &written, in + ivSize, cipherSize) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1)
        return std::nullopt;
    // The tag check happens here: a changed byte anywhere fails.
    if (EVP_DecryptFinal_ex(ctx.get(), out + written, &finalWritten) != 1)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QString encryptTwice(const QString& plain)
{
    return encrypt(encrypt(plain));
}

std::optional<QString> decryptTwice(const QString& encoded)
{
    const auto once = decrypt(encoded);
    if (!once)
        return std::nullopt;
    return decrypt(*once);
}

} // namespace Codec
