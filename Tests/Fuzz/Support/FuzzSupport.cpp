/*
 * Shared helpers for every fuzz target. LLVMFuzzerInitialize installs a handler that silences Qt
 * messages other than fatal ones, and require turns a failed check into an abort.
 * freshScratchFolder hands each input the same emptied folder under one temporary directory kept
 * for the process. parts cuts an input at a fixed separator, and the date helpers treat nearly
 * equal dates as equal so that round-trip checks ignore stored rounding.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// The parsers' own warnings would bury libFuzzer's report; a fatal message still ends the run.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    // Aborting, rather than returning, makes libFuzzer record the input as a crash.
    std::abort();
}

QTemporaryDir &scratchRoot() {
    // The directory is made once, on first use, and kept for the process; QTemporaryDir removes it
    // when the static is destroyed at exit.
    static const auto root = std::make_unique<QTemporaryDir>();
    if (!root->isValid()) Fuzz::require(false, "no temporary folder for the fuzz target");
    return *root;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    qInstallMessageHandler(quietMessages);
    return 0;
}

namespace Fuzz {

void require(bool condition, const char *what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

QString freshScratchFolder() {
    const QString folder = scratchRoot().filePath(QStringLiteral("case"));
    // Removing what the previous input left means each case starts from an empty folder; mkpath
    // then makes it anew.
    QDir(folder).removeRecursively();
    require(QDir().mkpath(folder), "cannot make the scratch folder");
    return folder;
}

void writeFile(const QString &path, const QByteArray &contents) {
    require(QDir().mkpath(QFileInfo(path).absolutePath()), "cannot make a folder for a staged file");
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot open a staged file");
    require(file.write(contents) == contents.size(), "cannot write a staged file");
}

bool sameDate(Date a, Date b) {
    if (a == b) return true;
    // The tolerance grows with the size of the dates. Near 1.8e9 seconds it is 1e-6 + 1.8e9 ×
    // 1e-15 = 2.8e-6 seconds.
    const double tolerance = 1e-6 + std::max(std::abs(a.secondsSince1970), std::abs(b.secondsSince1970)) * 1e-15;
    return std::abs(a.secondsSince1970 - b.secondsSince1970) <= tolerance;
}

bool sameDate(const std::optional<Date> &a, const std::optional<Date> &b) {
    // Two missing dates match, while a missing date and a present one never do.
    return a.has_value() == b.has_value() && (!a || sameDate(*a, *b));
}

void snapDate(Date &date, Date reference) {
    if (sameDate(date, reference)) date = reference;
}

void snapDate(std::optional<Date> &date, const std::optional<Date> &reference) {
    // The date changes only when both sides are present; a missing side leaves it as it is.
    if (date && reference) snapDate(*date, *reference);
}

QList<QByteArray> parts(const std::uint8_t *data, std::size_t size, qsizetype maximumParts) {
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArrayView separator(partSeparator);
    QList<QByteArray> pieces;
    qsizetype start = 0;
    // Splitting stops one piece short of the maximum, so the last piece keeps the rest. With a
    // maximum of 3, "a⟨sep⟩b⟨sep⟩c⟨sep⟩d" gives "a", "b" and "c⟨sep⟩d".
    while (pieces.size() + 1 < maximumParts) {
        const qsizetype end = input.indexOf(separator, start);
        if (end < 0) break;
        pieces.append(input.mid(start, end - start));
        start = end + separator.size();
    }
    // The remainder is always appended, so an empty input or one without a separator yields
    // exactly one piece.
    pieces.append(input.mid(start));
    return pieces;
}

} // namespace Fuzz
