/*
 * Collects a body sent with a content encoding, either as-is or gunzipped with zlib, and refuses
 * it once the collected bytes would pass the limit. append feeds chunks and latches any failure.
 * finish returns the body, or nothing after a failure or when a gzip body stops partway through a
 * member.
 */
#include "BrindleApp/ResetCalendar/BoundedBodyReader.h"

#include <zlib.h>

#include <optional>

// Only gzip needs a zlib stream. If setting it up fails, the reader starts out failed, and append,
// finish and the destructor never touch stream_.
BoundedBodyReader::BoundedBodyReader(Encoding encoding, qsizetype limit) : encoding_(encoding), limit_(limit) {
    if (encoding_ != Encoding::gzip) return;
    stream_ = std::make_unique<z_stream_s>();
    // 16 + the largest window: a gzip wrapper, not zlib's own.
    if (inflateInit2(stream_.get(), 16 + MAX_WBITS) != Z_OK) {
        stream_.reset();
        failed_ = true;
    }
}

BoundedBodyReader::~BoundedBodyReader() {
    if (stream_) inflateEnd(stream_.get());
}

std::optional<BoundedBodyReader::Encoding> BoundedBodyReader::encodingFromHeader(const QByteArray &contentEncoding) {
    const QByteArray value = contentEncoding.trimmed().toLower();
    // A missing header counts as identity; any other coding is unsupported and yields no value.
    if (value.isEmpty() || value == "identity") return Encoding::identity;
    if (value == "gzip" || value == "x-gzip") return Encoding::gzip;
    return std::nullopt;
}

bool BoundedBodyReader::append(const QByteArray &chunk) {
    // Once failed, every later chunk is refused; an empty chunk changes nothing.
    if (failed_ || chunk.isEmpty()) return !failed_;
    if (encoding_ == Encoding::identity) {
        // Written as a subtraction so the sum cannot overflow. Example: limit 100, 90 bytes held,
        // a chunk of 11: 11 > 10, so it fails.
        if (chunk.size() > limit_ - body_.size()) {
            failed_ = true;
            body_.clear();
            return false;
        }
        body_.append(chunk);
        return true;
    }
    if (!inflate(chunk.constData(), chunk.size())) {
        failed_ = true;
        body_.clear();
    }
    return !failed_;
}

bool BoundedBodyReader::inflate(const char *data, qsizetype size) {
    z_stream_s &stream = *stream_;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = static_cast<uInt>(size);
    char buffer[16384];
    while (stream.avail_in > 0) {
        if (streamEnded_) {
            // Another gzip member follows (concatenated members are one body).
            if (inflateReset(&stream) != Z_OK) return false;
            streamEnded_ = false;
        }
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        const int status = ::inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only means no progress was possible and is not fatal here.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
        const qsizetype produced = static_cast<qsizetype>(sizeof buffer - stream.avail_out);
        // The limit applies to decompressed bytes, so a small compressed body that expands past it
        // fails.
        if (produced > limit_ - body_.size()) return false;
        body_.append(buffer, produced);
        if (status == Z_STREAM_END)
            streamEnded_ = true;
        else if (status == Z_BUF_ERROR && produced == 0)
            break; // needs more input
    }
    return true;
}

std::optional<QByteArray> BoundedBodyReader::finish() {
    if (failed_) return std::nullopt;
    // A gzip body that stopped inside a member is truncated, not merely short. An empty body
    // stays empty: the caller decides what an empty body means.
    if (encoding_ == Encoding::gzip && !streamEnded_ && stream_->total_in > 0) return std::nullopt;
    return body_;
}
