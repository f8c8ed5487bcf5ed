/*
 * Builds test archives by hand: TarBuilder writes 512-byte ustar headers and padded data into one
 * buffer, then gzips it with zlib, so names, types and declared sizes can be anything a test
 * needs. gzipBomb streams a gzip of one huge zero-filled entry without holding it whole.
 * TestSigningKey wraps an OpenSSL Ed25519 key that signs archives. goodPackage lays out a valid
 * package around ELF-shaped programs, and sha256Hex gives the digest text.
 */
#include "PackageBuilder.h"

#include <QCryptographicHash>
#include <cstring>
#include <openssl/evp.h>
#include <stdexcept>
#include <zlib.h>

namespace {
// Writes `value` in octal, zero-padded to length − 1 digits and followed by a NUL, which is the
// ustar number field form. For example, mode 0755 in 8 bytes becomes "0000755" and a NUL.
void putOctal(char *field, int length, std::int64_t value) {
    const QByteArray text = QByteArray::number(static_cast<qlonglong>(value), 8).rightJustified(length - 1, '0');
    std::memcpy(field, text.constData(), static_cast<size_t>(length - 1));
    field[length - 1] = '\0';
}
} // namespace

void TarBuilder::header(const QString &path, char type, std::int64_t size, std::uint32_t mode, const QString &link) {
    QByteArray block(512, '\0');
    const QByteArray name = path.toUtf8();
    // Names over the 100-byte name field get a preceding 'L' entry whose data is the full name
    // plus a NUL. The header that follows keeps only the first 100 bytes.
    if (name.size() > 100) { // GNU long name entry first
        QByteArray longName = name + '\0';
        header(QStringLiteral("././@LongLink"), 'L', longName.size(), 0644);
        tar_.append(longName);
        // Pads to the next 512 boundary: a 131-byte name gets 381 zero bytes, and the outer % 512
        // gives an exact multiple no padding.
        tar_.append(QByteArray((512 - longName.size() % 512) % 512, '\0'));
    }
    std::memcpy(block.data(), name.constData(), static_cast<size_t>(std::min<qsizetype>(name.size(), 100)));
    putOctal(block.data() + 100, 8, mode);
    // uid and gid are 0 and the modification time is fixed, so the same calls always give the same
    // bytes.
    putOctal(block.data() + 108, 8, 0);
    putOctal(block.data() + 116, 8, 0);
    putOctal(block.data() + 124, 12, size);
    putOctal(block.data() + 136, 12, 1700000000);
    block[156] = type;
    const QByteArray linkName = link.toUtf8();
    std::memcpy(block.data() + 157, linkName.constData(),
                static_cast<size_t>(std::min<qsizetype>(linkName.size(), 100)));
    std::memcpy(block.data() + 257,
                "ustar\0"
                "00",
                8);
    // The checksum is summed with its own field set to eight spaces, as ustar requires. It is then
    // written as six octal digits and a NUL, which leaves the field's last byte a space.
    std::memset(block.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : block)
        sum += static_cast<unsigned char>(c);
    putOctal(block.data() + 148, 7, sum);
    tar_.append(block);
}

void TarBuilder::file(const QString &path, const QByteArray &contents, std::uint32_t mode) {
    header(path, '0', contents.size(), mode);
    tar_.append(contents);
    tar_.append(QByteArray((512 - contents.size() % 512) % 512, '\0'));
}

void TarBuilder::directory(const QString &path) { header(path, '5', 0, 0755); }

void TarBuilder::special(const QString &path, char type, const QString &linkTarget) {
    header(path, type, 0, 0644, linkTarget);
}

void TarBuilder::entry(const QString &path, char type, const QByteArray &data, std::int64_t declaredSize) {
    // The header may declare a size other than the data's, but padding follows the real data. This
    // lets a test make the declared size overrun or fall short.
    header(path, type, declaredSize < 0 ? data.size() : declaredSize, 0644);
    tar_.append(data);
    tar_.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
}

QByteArray gzipBomb(std::int64_t expandedBytes) {
    TarBuilder header;
    // Only the header goes in, declaring expandedBytes. The zeros are compressed straight after
    // it.
    header.entry(QStringLiteral("Brindle/zeros"), '0', {}, expandedBytes);
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out;
    QByteArray buffer(1 << 16, '\0');
    auto feed = [&](const QByteArray &piece, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        stream.avail_in = static_cast<uInt>(piece.size());
        // A full output buffer means deflate may have more to give, so it is called again until
        // some room is left.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(header.tarBytes(), Z_NO_FLUSH);
    const QByteArray zeros(1 << 20, '\0');
    // Zeros go in as 1 MiB pieces, with the last piece cut to what remains. Memory stays at one
    // piece however large the entry.
    for (std::int64_t left = expandedBytes; left > 0; left -= zeros.size())
        feed(left >= zeros.size() ? zeros : zeros.left(static_cast<qsizetype>(left)), Z_NO_FLUSH);
    // Two zero blocks end the tar, and Z_FINISH flushes and closes the gzip stream; 16 + MAX_WBITS
    // above selected the gzip wrapper.
    feed(QByteArray(1024, '\0'), Z_FINISH);
    deflateEnd(&stream);
    return out;
}

QByteArray TarBuilder::gzipped() const {
    // Two 512-byte zero blocks mark the end of the tar. They are added here and never stored in
    // tar_, so tarBytes has no closing blocks.
    const QByteArray tar = tar_ + QByteArray(1024, '\0');
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives room for the whole output, so one Z_FINISH call ends the stream and
    // total_out is the final size.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(tar.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(tar.constData()));
    stream.avail_in = static_cast<uInt>(tar.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TestSigningKey::TestSigningKey() {
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // Throws if key generation fails. The destructor frees the key, and since copying is deleted
    // it is freed once.
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key) != 1)
        throw std::runtime_error("Ed25519 key generation");
    EVP_PKEY_CTX_free(context);
    key_ = key;
}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(static_cast<EVP_PKEY *>(key_)); }

QByteArray TestSigningKey::publicKey() const {
    QByteArray raw(32, '\0');
    size_t length = 32;
    // Writes the 32-byte raw public key, the form the tests pass to the checks as the trusted key.
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY *>(key_), reinterpret_cast<unsigned char *>(raw.data()), &length);
    return raw;
}

QByteArray TestSigningKey::sign(const QByteArray &message) const {
    QByteArray signature(64, '\0');
    size_t length = 64;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // Ed25519 signs the message whole, so no digest is named and the one-shot EVP_DigestSign is
    // used. The signature is 64 bytes.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY *>(key_));
    EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                   reinterpret_cast<const unsigned char *>(message.constData()), static_cast<size_t>(message.size()));
    EVP_MD_CTX_free(context);
    return signature;
}

QByteArray fakeElfProgram(std::uint16_t machine) {
    // A 64-byte ELF header for a 64-bit little-endian executable. Only the identification, type
    // and machine are filled in, and the rest stays zero.
    QByteArray elf(64, '\0');
    std::memcpy(elf.data(),
                "\x7f"
                "ELF",
                4);
    elf[4] = 2; // 64-bit
    elf[5] = 1; // little-endian
    elf[6] = 1;
    elf[16] = 2; // executable
    elf[18] = static_cast<char>(machine & 0xff);
    elf[19] = static_cast<char>(machine >> 8);
    return elf + QByteArray("#!/bin/sh\n");
}

TarBuilder goodPackage(const QString &version, std::uint16_t machine) {
    TarBuilder tar;
    // Five entries in all: two folders, the manifest naming `version`, the program and the helper.
    // Both programs are executable, and the lib folders get no entries of their own.
    tar.directory(QStringLiteral("Brindle/"));
    tar.file(QStringLiteral("Brindle/manifest.json"),
             QStringLiteral(R"({"identifier":"local.tessmark.brindle","version":"%1"})").arg(version).toUtf8());
    tar.directory(QStringLiteral("Brindle/bin/"));
    tar.file(QStringLiteral("Brindle/bin/BrindleApp"), fakeElfProgram(machine), 0755);
    tar.file(QStringLiteral("Brindle/lib/brindle/BrindleSleepHelper"), fakeElfProgram(machine), 0755);
    return tar;
}

QString sha256Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
