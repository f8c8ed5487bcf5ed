#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace SignatureCheck {
inline constexpr qsizetype publicKeyLength = 32;
inline constexpr qsizetype signatureLength = 64;

// The raw key from 64 hexadecimal digits (either case); none for anything else, an empty text
// included.
std::optional<QByteArray> publicKeyFromHex(const QString &hex);
// The key this build trusts; none when it was built without one.
std::optional<QByteArray> builtInPublicKey();
// True exactly when `signature` is a valid Ed25519 signature of the whole file by `publicKey`.
// The file is mapped, not read into memory.
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);
} // namespace SignatureCheck
