#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

struct z_stream_s;

// Collects a response body as it arrives, undoing a gzip content encoding on the way, and
// refuses it as soon as the decoded bytes pass the limit, so a small compressed body cannot
// expand without bound.
class BoundedBodyReader {
public:
    enum class Encoding { identity, gzip };

    BoundedBodyReader(Encoding encoding, qsizetype limit);
    ~BoundedBodyReader();
    BoundedBodyReader(const BoundedBodyReader &) = delete;
    BoundedBodyReader &operator=(const BoundedBodyReader &) = delete;

    // "gzip" and "x-gzip" (any case) are gzip; absent or "identity" is none; anything else is
    // an encoding this reader cannot undo.
    static std::optional<Encoding> encodingFromHeader(const QByteArray &contentEncoding);

    // False once the body is over the limit or not valid gzip; later input is ignored.
    bool append(const QByteArray &chunk);
    // The whole decoded body, or none when it failed or a gzip stream ended early.
    std::optional<QByteArray> finish();

    bool failed() const { return failed_; }

private:
    bool inflate(const char *data, qsizetype size);

    Encoding encoding_;
    qsizetype limit_;
    QByteArray body_;
    std::unique_ptr<z_stream_s> stream_;
    bool streamEnded_ = false;
    bool failed_ = false;
};
