// One HTTP answer as the node-score exchange reads it, its framing bytes included. The first eight
// bytes of the input set the reader up: the header bound (byte 0: 16 + 2 × value, 0xff for 64 KiB),
// the line bound (byte 1: 2 + value, 0xff for 1024), the body bound (byte 2: 4 × value, 0xff for
// 256 KiB), whether the body is kept (byte 3, bit 0) and whether the connection ends after the
// bytes (bit 1), and two cut points (bytes 4-5 and 6-7, big-endian, taken modulo the length). The
// rest is what the server sends. Read whole, in three pieces and byte by byte, it must come out
// the same; the header, a chunked body's framing and the body keep their bounds; and the framing
// the reader chose is the one the final header names.
#include "BrindleCore/NodeScore/HttpResponseParser.h"
#include "FuzzSupport.h"

#include <QPair>
#include <algorithm>

using State = HttpResponseParser::State;
using Failure = HttpResponseParser::Failure;

namespace {

constexpr qsizetype setupBytes = 8;

struct Setup {
    HttpResponseParser::Limits limits;
    bool closes = false;
    qsizetype cuts[2] = {0, 0};
    QByteArrayView stream;
};

Setup setupOf(const std::uint8_t *data, std::size_t size) {
    Setup setup;
    setup.limits.headBytes = data[0] == 0xff ? 64 * 1024 : 16 + 2 * qint64(data[0]);
    setup.limits.lineBytes = data[1] == 0xff ? 1024 : 2 + qint64(data[1]);
    setup.limits.bodyBytes = data[2] == 0xff ? 256 * 1024 : 4 * qint64(data[2]);
    setup.limits.keepBody = (data[3] & 1) != 0;
    setup.closes = (data[3] & 2) != 0;
    setup.stream =
        QByteArrayView(reinterpret_cast<const char *>(data) + setupBytes, static_cast<qsizetype>(size) - setupBytes);
    for (int i = 0; i < 2; ++i)
        setup.cuts[i] = (qsizetype(data[4 + 2 * i]) << 8 | data[5 + 2 * i]) % (setup.stream.size() + 1);
    std::sort(std::begin(setup.cuts), std::end(setup.cuts));
    return setup;
}

struct Outcome {
    State state;
    Failure failure;
    int status;
    QByteArray body;
    qint64 bodyBytes;
    std::optional<qint64> announced;
};

Outcome outcomeOf(const HttpResponseParser &parser) {
    return {parser.state(), parser.failure(),   parser.status(),
            parser.body(),  parser.bodyBytes(), parser.announcedLength()};
}

void requireSame(const Outcome &a, const Outcome &b) {
    Fuzz::require(a.state == b.state, "the state depends on where the bytes were cut");
    Fuzz::require(a.failure == b.failure, "the failure depends on where the bytes were cut");
    Fuzz::require(a.status == b.status, "the status depends on where the bytes were cut");
    Fuzz::require(a.body == b.body, "the body depends on where the bytes were cut");
    Fuzz::require(a.announced == b.announced, "the announced length depends on where the bytes were cut");
    // Past its bound a body is counted by the piece that overflowed it, and never used.
    if (a.failure != Failure::bodyTooLong)
        Fuzz::require(a.bodyBytes == b.bodyBytes, "the body's size depends on where the bytes were cut");
}

void requireBounds(const HttpResponseParser &parser, const Setup &setup) {
    Fuzz::require(parser.body().size() <= setup.limits.bodyBytes, "a body kept past its bound");
    Fuzz::require(setup.limits.keepBody || parser.body().isEmpty(), "a body kept that was only to be counted");
    if (parser.state() != State::failed) {
        Fuzz::require(parser.bodyBytes() <= setup.limits.bodyBytes, "a body read past its bound");
        Fuzz::require(!setup.limits.keepBody || parser.body().size() == parser.bodyBytes(),
                      "a kept body that differs from its count");
    }
}

Outcome readInPieces(const Setup &setup, const QList<QByteArrayView> &pieces) {
    HttpResponseParser parser(setup.limits);
    for (QByteArrayView piece : pieces)
        parser.feed(piece);
    if (setup.closes) parser.end();
    requireBounds(parser, setup);
    return outcomeOf(parser);
}

// What the final header of the answer names, read apart from the reader's own code.
enum class Framing { none, length, chunked, untilClose };

// The heads in `heads` (interim answers first) each end at their first empty line; the last one
// is the answer's own.
QByteArrayView finalHead(QByteArrayView heads) {
    QByteArrayView last;
    qsizetype start = 0;
    while (start < heads.size()) {
        qsizetype end = -1;
        for (qsizetype i = start; i + 1 < heads.size() && end < 0; ++i) {
            if (heads[i] != '\n') continue;
            if (heads[i + 1] == '\n')
                end = i + 2;
            else if (heads[i + 1] == '\r' && i + 2 < heads.size() && heads[i + 2] == '\n')
                end = i + 3;
        }
        Fuzz::require(end > start, "a header read where none ended");
        last = heads.sliced(start, end - start);
        start = end;
    }
    return last;
}

Framing framingOf(QByteArrayView head, int status) {
    if (status == 204 || status == 304) return Framing::none;
    QList<QPair<QByteArray, QByteArray>> fields;
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !fields.isEmpty()) {
            fields.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) fields.append({line.first(colon).trimmed().toLower(), line.sliced(colon + 1).trimmed()});
    }
    // Every Transfer-Encoding field adds its codings to one list.
    QByteArray lastCoding;
    bool hasLength = false;
    for (const auto &[name, value] : std::as_const(fields)) {
        hasLength = hasLength || name == "content-length";
        if (name != "transfer-encoding") continue;
        for (const QByteArray &coding : value.toLower().split(','))
            if (!coding.trimmed().isEmpty()) lastCoding = coding.trimmed();
    }
    if (!lastCoding.isEmpty()) return lastCoding == "chunked" ? Framing::chunked : Framing::untilClose;
    return hasLength ? Framing::length : Framing::untilClose;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < static_cast<std::size_t>(setupBytes)) return 0;
    const Setup setup = setupOf(data, size);
    const QByteArrayView stream = setup.stream;
    const HttpResponseParser::Limits &limits = setup.limits;

    // Byte by byte, watching where the header ended and where the body last grew.
    HttpResponseParser parser(limits);
    qsizetype headEnd = -1;
    qsizetype lastBody = -1;
    qint64 bodySeen = 0;
    for (qsizetype fed = 1; fed <= stream.size() && (parser.state() == State::head || parser.state() == State::body);
         ++fed) {
        parser.feed(stream.sliced(fed - 1, 1));
        requireBounds(parser, setup);
        if (parser.state() == State::failed) break;
        if (headEnd < 0 && parser.state() != State::head) {
            headEnd = lastBody = fed;
            Fuzz::require(headEnd <= limits.headBytes, "a header read past its bound");
        }
        if (parser.bodyBytes() != bodySeen) {
            bodySeen = parser.bodyBytes();
            lastBody = fed;
        }
        // After the last body byte come at most a chunk's line end, one chunk-size line and the
        // trailer, and the trailer shares the header's bound.
        if (headEnd >= 0)
            Fuzz::require(headEnd + (fed - lastBody) <= limits.headBytes + limits.lineBytes + 2,
                          "chunk framing or a trailer read past its bounds");
    }
    const Outcome beforeEnd = outcomeOf(parser);
    if (setup.closes) parser.end();
    requireBounds(parser, setup);
    const Outcome byteByByte = outcomeOf(parser);

    requireSame(byteByByte, readInPieces(setup, {stream}));
    requireSame(byteByByte, readInPieces(setup, {stream.first(setup.cuts[0]),
                                                 stream.sliced(setup.cuts[0], setup.cuts[1] - setup.cuts[0]),
                                                 stream.sliced(setup.cuts[1])}));

    if (headEnd < 0) return 0;
    switch (framingOf(finalHead(stream.first(headEnd)), byteByByte.status)) {
    case Framing::none:
        Fuzz::require(byteByByte.state == State::done && byteByByte.bodyBytes == 0, "a body where none may be");
        break;
    case Framing::length:
        if (byteByByte.state == State::done)
            Fuzz::require(byteByByte.announced == byteByByte.bodyBytes, "a body of another length than announced");
        break;
    case Framing::chunked:
        // Chunks end by their own framing, never by the connection's end.
        if (beforeEnd.state == State::body && setup.closes)
            Fuzz::require(byteByByte.failure == Failure::truncated, "chunks ended by the connection's end");
        break;
    case Framing::untilClose:
        Fuzz::require(beforeEnd.state != State::done, "a body that runs until the end ended before it");
        if (beforeEnd.state == State::body && setup.closes)
            Fuzz::require(byteByByte.state == State::done, "a body that runs until the end was cut by it");
        break;
    }
    return 0;
}
