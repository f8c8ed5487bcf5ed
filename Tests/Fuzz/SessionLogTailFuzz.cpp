// The Codex session logs as the fall-back reading finds them: up to three log files under a
// temporary sessions folder, each line also parsed alone. Filler lines of a length the input
// chooses push its records across the boundaries of the doubling tail windows.
#include "BrindleCore/SessionLog/QuotaParser.h"
#include "BrindleCore/SessionLog/QuotaStore.h"
#include "FuzzSupport.h"
#include "QuotaChecks.h"

#include <QUtf8StringView>

namespace {
QByteArray filler(qsizetype length) {
    static const QByteArray line = R"({"type":"response_item","payload":{"type":"message","text":"lorem ipsum"}})"
                                   "\n";
    QByteArray bytes;
    bytes.reserve(length);
    while (bytes.size() < length)
        bytes.append(line);
    bytes.truncate(length);
    return bytes;
}

void parseLines(const QByteArray &text) {
    for (const QByteArray &line : text.split('\n')) {
        const auto fromBytes = QuotaParser::snapshot(QByteArrayView(line));
        if (fromBytes) Fuzz::checkSnapshot(*fromBytes);
        if (!QUtf8StringView(line).isValidUtf8()) continue;
        const auto fromText = QuotaParser::snapshot(QString::fromUtf8(line));
        Fuzz::require(fromText == fromBytes, "a line read differently as text and as bytes");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    // The last byte sets the filler: none below 128, else up to 127 pieces of an odd length, so the
    // edge of the first tail window falls anywhere in the records.
    const qsizetype padding = data[size - 1] < 128 ? 0 : static_cast<qsizetype>(data[size - 1] - 128) * 1021;
    const QList<QByteArray> pieces = Fuzz::parts(data, size - 1, 3);

    const QString folder = Fuzz::freshScratchFolder() + QStringLiteral("/.codex/sessions");
    const QString day = folder + QStringLiteral("/2026/12/10/");
    Fuzz::writeFile(day + QStringLiteral("rollout-a.jsonl"), pieces[0] + filler(padding));
    if (pieces.size() > 1) Fuzz::writeFile(day + QStringLiteral("rollout-b.jsonl"), filler(padding) + pieces[1]);
    if (pieces.size() > 2) Fuzz::writeFile(folder + QStringLiteral("/rollout-c.jsonl"), pieces[2]);

    if (const auto latest = QuotaStore().latestSnapshot(folder)) Fuzz::checkSnapshot(*latest);
    for (const QByteArray &piece : pieces)
        parseLines(piece);
    return 0;
}
