#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Builds the archives the package tests feed in: tar entries written by hand, so that links,
// devices and bad names can be made without any rights, then gzip-compressed.
class TarBuilder {
public:
    void file(const QString &path, const QByteArray &contents, std::uint32_t mode = 0644);
    void directory(const QString &path);
    // type '1' hard link, '2' symbolic link, '3' character device, '6' FIFO, ...
    void special(const QString &path, char type, const QString &linkTarget = {});
    // Any entry type ('x' pax header, 'L' GNU long name, ...) with its data, the header
    // declaring `declaredSize` bytes (the data's size when negative) whatever follows.
    void entry(const QString &path, char type, const QByteArray &data, std::int64_t declaredSize = -1);
    QByteArray gzipped() const;
    const QByteArray &tarBytes() const { return tar_; } // without the closing blocks

private:
    void header(const QString &path, char type, std::int64_t size, std::uint32_t mode, const QString &link = {});
    QByteArray tar_;
};

// An Ed25519 key pair made for one test; the private half never leaves memory.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey &) = delete;
    TestSigningKey &operator=(const TestSigningKey &) = delete;
    QByteArray publicKey() const;
    QByteArray sign(const QByteArray &message) const;

private:
    void *key_;
};

// A gzip stream of a tar holding one file "Brindle/zeros" of `expandedBytes` zero bytes, made
// in pieces so the whole never sits in memory.
QByteArray gzipBomb(std::int64_t expandedBytes);
// A file that starts like an ELF program for `machine`.
QByteArray fakeElfProgram(std::uint16_t machine);
// The good package layout: manifest, program, a library file.
TarBuilder goodPackage(const QString &version, std::uint16_t machine);
QString sha256Hex(const QByteArray &bytes);
