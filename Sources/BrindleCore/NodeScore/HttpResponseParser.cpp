#include "BrindleCore/NodeScore/HttpResponseParser.h"

#include <algorithm>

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

} // namespace

HttpResponseParser::HttpResponseParser(Limits limits) : limits_(limits) {}

QByteArray HttpResponseParser::header(QByteArrayView name) const {
    const QByteArray wanted = name.toByteArray().toLower();
    for (const auto &[key, value] : headers_)
        if (key == wanted) return value;
    return {};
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
    fail(Failure::truncated);
}

qsizetype HttpResponseParser::feedHead(QByteArrayView bytes) {
    const qsizetype before = pending_.size();
    const qint64 room = limits_.headBytes - headSeen_ - before;
    const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(bytes.size(), std::max<qint64>(room, 0)));
    pending_.append(bytes.first(taken));
    const qsizetype end = headEnd(pending_, std::max<qsizetype>(0, before - 2));
    if (end < 0) {
        if (headSeen_ + pending_.size() >= limits_.headBytes) fail(Failure::headTooLong);
        return taken;
    }
    const QByteArray head = pending_.first(end);
    pending_.clear();
    headSeen_ += end;
    if (parseHead(head)) startBody();
    return end - before;
}

bool HttpResponseParser::parseHead(QByteArrayView head) {
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QByteArray statusLine = withoutCarriageReturn(lines.value(0));
    // "HTTP/1.x 200 reason": the version, a space, three digits, then a space or nothing.
    const bool shaped = statusLine.startsWith("HTTP/1.") && statusLine.size() >= 12 && statusLine[8] == ' ' &&
                        allDigits(QByteArrayView(statusLine).sliced(9, 3)) &&
                        (statusLine.size() == 12 || statusLine[12] == ' ');
    if (!shaped) {
        fail(Failure::malformed);
        return false;
    }
    status_ = QByteArrayView(statusLine).sliced(9, 3).toInt();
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
    const QByteArray coding = header("transfer-encoding").toLower();
    if (!coding.isEmpty()) {
        // Chunked only as the last coding; otherwise the end of the connection ends the body.
        const QByteArray last = coding.split(',').constLast().trimmed();
        framing_ = last == "chunked" ? Framing::chunked : Framing::untilClose;
        return;
    }
    std::optional<qint64> length;
    for (const auto &[key, value] : headers_) {
        if (key != "content-length") continue;
        bool ok = allDigits(value) && value.size() <= 18;
        const qint64 parsed = ok ? value.toLongLong(&ok) : -1;
        if (!ok || (length && *length != parsed)) return fail(Failure::malformed);
        length = parsed;
    }
    if (!length) {
        framing_ = Framing::untilClose;
        return;
    }
    length_ = length;
    framing_ = Framing::length;
    // An answer that says it will be too long is not waited for.
    if (*length > limits_.bodyBytes) return fail(Failure::bodyTooLong);
    if (*length == 0) finish();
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
            if (!takeLine(bytes, used, limits_.lineBytes, Failure::malformed)) break;
            QByteArray digits = pending_;
            pending_.clear();
            if (const qsizetype extension = digits.indexOf(';'); extension >= 0) digits.truncate(extension);
            digits = digits.trimmed();
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            const qint64 size = ok ? digits.toLongLong(&ok, 16) : 0;
            if (!ok || size < 0) {
                // Sixteen or more hex digits say more than any bound allows.
                fail(digits.size() > 15 && isHex(digits) ? Failure::bodyTooLong : Failure::malformed);
                break;
            }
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
        case ChunkStep::dataEnd:
            if (!takeLine(bytes, used, 2, Failure::malformed)) break;
            if (!pending_.isEmpty()) {
                fail(Failure::malformed);
                break;
            }
            chunkStep_ = ChunkStep::size;
            break;
        case ChunkStep::trailer: {
            // Trailer fields are header: they share its bound, and are otherwise ignored.
            if (!takeLine(bytes, used, std::max<qint64>(limits_.headBytes - headSeen_, 0), Failure::headTooLong)) break;
            headSeen_ += pending_.size() + 1;
            const bool last = pending_.isEmpty();
            pending_.clear();
            if (last) finish();
            break;
        }
        }
    }
    return bytes.size();
}

bool HttpResponseParser::takeLine(QByteArrayView bytes, qsizetype &used, qint64 bound, Failure tooLong) {
    const qsizetype newline = bytes.indexOf('\n', used);
    const qsizetype stop = newline < 0 ? bytes.size() : newline;
    pending_.append(bytes.sliced(used, stop - used));
    used = newline < 0 ? bytes.size() : newline + 1;
    if (newline >= 0 && pending_.endsWith('\r')) pending_.chop(1);
    // An unfinished line may still hold the carriage return of its end.
    if (pending_.size() > bound + (newline < 0 && pending_.endsWith('\r') ? 1 : 0)) {
        fail(tooLong);
        return false;
    }
    return newline >= 0;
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
