#include "BrindleCore/NodeScore/HttpResponseParser.h"

#include <algorithm>
#include <limits>

namespace {

// The end of a header: a line feed, an optional carriage return, a line feed. The earliest one at
// or after `from`, as the index just past it; -1 when there is none yet.
qsizetype headEnd(const QByteArray &bytes, qsizetype from) {
    qsizetype best = -1;
    const qsizetype bare = bytes.indexOf("\n\n", from);
    if (bare >= 0) best = bare + 2;
    const qsizetype crlf = bytes.indexOf("\n\r\n", from);
    if (crlf >= 0 && (best < 0 || crlf + 3 < best)) best = crlf + 3;
    return best;
}

QByteArray withoutCarriageReturn(QByteArray line) {
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

bool allDigits(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isHex(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Leading zeros add nothing to a length: 0000000000000005 is 5.
QByteArrayView withoutLeadingZeros(QByteArrayView digits) {
    while (digits.startsWith('0'))
        digits = digits.sliced(1);
    return digits;
}

// "HTTP/1.x 200 reason": the version, a space, three digits, then a space or nothing. Below 100
// there is no status, whatever the digits say.
std::optional<int> statusOf(QByteArrayView line) {
    const bool shaped = line.startsWith("HTTP/1.") && line.size() >= 12 && line[8] == ' ' &&
                        allDigits(line.sliced(9, 3)) && (line.size() == 12 || line[12] == ' ');
    if (!shaped) return std::nullopt;
    const int status = line.sliced(9, 3).toInt();
    if (status < 100) return std::nullopt;
    return status;
}

} // namespace

HttpResponseParser::HttpResponseParser(Limits limits) : limits_(limits) {}

QByteArray HttpResponseParser::header(QByteArrayView name) const {
    const QByteArray wanted = name.toByteArray().toLower();
    for (const auto &[key, value] : headers_)
        if (key == wanted) return value;
    return {};
}

QByteArray HttpResponseParser::fieldList(QByteArrayView name) const {
    QByteArray list;
    for (const auto &[key, value] : headers_) {
        if (key != name) continue;
        if (!list.isEmpty()) list += ", ";
        list += value;
    }
    return list;
}

void HttpResponseParser::feed(QByteArrayView bytes) {
    qsizetype offset = 0;
    while (offset < bytes.size() && (state_ == State::head || state_ == State::body)) {
        const QByteArrayView rest = bytes.sliced(offset);
        offset += state_ == State::head ? feedHead(rest) : feedBody(rest);
    }
}

void HttpResponseParser::end() {
    if (state_ == State::done || state_ == State::failed) return;
    if (state_ == State::body && framing_ == Framing::untilClose) return finish();
    // Bytes that end before they made a status line were no HTTP answer; a connection that ends
    // with no byte at all, or after a status line, cut one.
    if (state_ == State::head && !statusRead_ && !pending_.isEmpty()) {
        const std::optional<int> status = statusOf(withoutCarriageReturn(pending_));
        if (!status) return fail(Failure::malformed);
        status_ = *status;
    }
    fail(Failure::truncated);
}

qsizetype HttpResponseParser::feedHead(QByteArrayView bytes) {
    const qsizetype before = pending_.size();
    const qint64 room = limits_.headBytes - headSeen_ - before;
    const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(bytes.size(), std::max<qint64>(room, 0)));
    pending_.append(bytes.first(taken));
    // What is no HTTP answer is known from its first line; the rest of the header is not awaited.
    if (!statusRead_) {
        if (const qsizetype lineEnd = pending_.indexOf('\n', before); lineEnd >= 0) {
            const std::optional<int> status = statusOf(withoutCarriageReturn(pending_.first(lineEnd)));
            if (!status) {
                fail(Failure::malformed);
                return taken;
            }
            status_ = *status;
            statusRead_ = true;
        }
    }
    const qsizetype end = headEnd(pending_, std::max<qsizetype>(0, before - 2));
    if (end < 0) {
        if (headSeen_ + pending_.size() >= limits_.headBytes) fail(Failure::headTooLong);
        return taken;
    }
    const QByteArray head = pending_.first(end);
    pending_.clear();
    headSeen_ += end;
    statusRead_ = false; // an interim answer's head is followed by another
    if (parseHead(head)) startBody();
    return end - before;
}

bool HttpResponseParser::parseHead(QByteArrayView head) {
    // The status line was read as it arrived.
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    headers_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCarriageReturn(lines[i]);
        if (line.isEmpty()) continue;
        if ((line.startsWith(' ') || line.startsWith('\t')) && !headers_.isEmpty()) {
            // An old-style continuation of the field above.
            headers_.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        headers_.append({line.first(colon).trimmed().toLower(), line.sliced(colon + 1).trimmed()});
    }
    // An interim answer (100 Continue, 103 Early Hints) precedes the real one; nothing asked to
    // switch protocols.
    if (status_ == 101) {
        fail(Failure::malformed);
        return false;
    }
    if (status_ >= 100 && status_ < 200) return false;
    return true;
}

void HttpResponseParser::startBody() {
    state_ = State::body;
    if (status_ == 204 || status_ == 304) return finish();
    // Repeated fields are one list, in order: "gzip" then "chunked" is "gzip, chunked".
    QList<QByteArray> codings;
    for (const QByteArray &coding : fieldList("transfer-encoding").toLower().split(','))
        if (!coding.trimmed().isEmpty()) codings.append(coding.trimmed());
    if (!codings.isEmpty()) {
        // Chunked only as the last coding; otherwise the end of the connection ends the body.
        framing_ = codings.constLast() == "chunked" ? Framing::chunked : Framing::untilClose;
        return;
    }
    std::optional<QByteArrayView> digits;
    for (const auto &[key, value] : headers_) {
        if (key != "content-length") continue;
        if (!allDigits(value)) return fail(Failure::malformed);
        const QByteArrayView significant = withoutLeadingZeros(value);
        if (digits && *digits != significant) return fail(Failure::malformed);
        digits = significant;
    }
    if (!digits) {
        framing_ = Framing::untilClose;
        return;
    }
    // Nineteen or more digits say more than any bound allows.
    const qint64 length = digits->size() > 18 ? std::numeric_limits<qint64>::max() : digits->toLongLong();
    length_ = length;
    framing_ = Framing::length;
    // An answer that says it will be too long is not waited for.
    if (length > limits_.bodyBytes) return fail(Failure::bodyTooLong);
    if (length == 0) finish();
}

qsizetype HttpResponseParser::feedBody(QByteArrayView bytes) {
    switch (framing_) {
    case Framing::length: {
        const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(bytes.size(), *length_ - bodyBytes_));
        takeBody(bytes.first(taken));
        if (state_ == State::body && bodyBytes_ == *length_) finish();
        return taken;
    }
    case Framing::untilClose:
        takeBody(bytes);
        return bytes.size();
    case Framing::chunked:
        return feedChunked(bytes);
    case Framing::none:
        break;
    }
    fail(Failure::malformed);
    return bytes.size();
}

qsizetype HttpResponseParser::feedChunked(QByteArrayView bytes) {
    qsizetype used = 0;
    while (used < bytes.size() && state_ == State::body) {
        switch (chunkStep_) {
        case ChunkStep::size: {
            const std::optional<Line> line = takeLine(bytes, used, limits_.lineBytes, Failure::malformed);
            if (!line) break;
            QByteArray digits = line->text;
            if (const qsizetype extension = digits.indexOf(';'); extension >= 0) digits.truncate(extension);
            digits = digits.trimmed();
            if (digits.isEmpty() || !isHex(digits)) {
                fail(Failure::malformed);
                break;
            }
            const QByteArrayView significant = withoutLeadingZeros(digits);
            if (significant.size() > 15) {
                // Sixteen or more hex digits say more than any bound allows.
                fail(Failure::bodyTooLong);
                break;
            }
            const qint64 size = significant.isEmpty() ? 0 : significant.toLongLong(nullptr, 16);
            chunkLeft_ = size;
            chunkStep_ = size == 0 ? ChunkStep::trailer : ChunkStep::data;
            break;
        }
        case ChunkStep::data: {
            const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(bytes.size() - used, chunkLeft_));
            takeBody(bytes.sliced(used, taken));
            used += taken;
            chunkLeft_ -= taken;
            if (chunkLeft_ == 0) chunkStep_ = ChunkStep::dataEnd;
            break;
        }
        case ChunkStep::dataEnd: {
            const std::optional<Line> line = takeLine(bytes, used, 2, Failure::malformed);
            if (!line) break;
            if (!line->text.isEmpty()) {
                fail(Failure::malformed);
                break;
            }
            chunkStep_ = ChunkStep::size;
            break;
        }
        case ChunkStep::trailer: {
            // Trailer fields are header: they share its bound, and are otherwise ignored.
            const std::optional<Line> line = takeLine(bytes, used, limits_.headBytes - headSeen_, Failure::headTooLong);
            if (!line) break;
            headSeen_ += line->wireBytes;
            if (line->text.isEmpty()) finish();
            break;
        }
        }
    }
    return bytes.size();
}

std::optional<HttpResponseParser::Line> HttpResponseParser::takeLine(QByteArrayView bytes, qsizetype &used,
                                                                     qint64 bound, Failure tooLong) {
    const qsizetype newline = bytes.indexOf('\n', used);
    const qsizetype stop = newline < 0 ? bytes.size() : newline + 1;
    if (pending_.size() + (stop - used) > bound) {
        fail(tooLong);
        return std::nullopt;
    }
    pending_.append(bytes.sliced(used, stop - used));
    used = stop;
    if (newline < 0) return std::nullopt;
    Line line{withoutCarriageReturn(pending_.chopped(1)), pending_.size()};
    pending_.clear();
    return line;
}

void HttpResponseParser::takeBody(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    if (bodyBytes_ + bytes.size() > limits_.bodyBytes) {
        bodyBytes_ += bytes.size();
        return fail(Failure::bodyTooLong);
    }
    bodyBytes_ += bytes.size();
    if (limits_.keepBody) body_.append(bytes);
}

void HttpResponseParser::fail(Failure failure) {
    state_ = State::failed;
    failure_ = failure;
    pending_.clear();
    body_.clear();
}

void HttpResponseParser::finish() {
    state_ = State::done;
    pending_.clear();
}
