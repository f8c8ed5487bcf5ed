/*
 * Checks Ed25519 signatures over whole files with OpenSSL, using a raw public key parsed from hex;
 * the built-in key is read from the update settings.
 */
#include "BrindleUpdate/SignatureCheck.h"

#include "UpdateSettings.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>

namespace SignatureCheck {

std::optional<QByteArray> publicKeyFromHex(const QString &hex) {
    // Two hex digits are needed for each key byte, so any other length gives none.
    if (hex.size() != publicKeyLength * 2) return std::nullopt;
    for (const QChar c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f) return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

std::optional<QByteArray> builtInPublicKey() {
    return publicKeyFromHex(QString::fromLatin1(UpdateSettings::publicKey));
}

bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey) {
    // Keys or signatures of the wrong length are refused before the file is opened.
    if (signature.size() != signatureLength || publicKey.size() != publicKeyLength) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    // An empty file is not mapped: data points at a static byte and a size of 0 is passed, so an
    // empty file still goes through verification.
    static const unsigned char empty = 0;
    const unsigned char *data = &empty;
    if (size > 0) {
        data = file.map(0, size);
        if (!data) return false;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    static_cast<size_t>(publicKey.size())),
        &EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest argument is null and the whole file goes
    // through one EVP_DigestVerify call.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            static_cast<size_t>(signature.size()), data, static_cast<size_t>(size)) == 1;
}

} // namespace SignatureCheck
