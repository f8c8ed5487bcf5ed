#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <optional>

// Reads one HTTP/1.1 answer as its bytes arrive, within fixed bounds: the header (interim 1xx
// heads and a chunked body's trailer included) may not pass `headBytes`, a chunk-size line not
// `lineBytes` (its line end included), and the body not `bodyBytes`. Whatever a server sends, the
// reader holds at most one header, one line and the body it was asked to keep.
class HttpResponseParser {
public:
    struct Limits {
        qint64 headBytes = 64 * 1024;
        qint64 lineBytes = 1024;
        qint64 bodyBytes = 0;
        bool keepBody = true; // false: the body is only counted
    };
    enum class State { head, body, done, failed };
    enum class Failure {
        none,
        headTooLong,
        bodyTooLong,
        malformed, // not an HTTP/1 answer, or a framing that cannot be read
        truncated, // the connection ended before the answer did
    };

    explicit HttpResponseParser(Limits limits);

    // Takes the next bytes of the connection. Bytes after the end of the answer are ignored.
    void feed(QByteArrayView bytes);
    // The connection ended: an answer delimited by its end is then complete, any other is cut.
    void end();

    State state() const { return state_; }
    Failure failure() const { return failure_; }
    const Limits &limits() const { return limits_; }

    // The status of the last status line read, as soon as it has come; 0 before any.
    int status() const { return status_; }
    // The first value of a header field, by name in any case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    // The body length the header announced, when it announced one.
    std::optional<qint64> announcedLength() const { return length_; }
    qint64 bodyBytes() const { return bodyBytes_; }
    const QByteArray &body() const { return body_; }

private:
    enum class Framing { none, length, chunked, untilClose };
    enum class ChunkStep { size, data, dataEnd, trailer };
    struct Line {
        QByteArray text;  // without its line end
        qint64 wireBytes; // as it came, line end included
    };

    qsizetype feedHead(QByteArrayView bytes);
    bool parseHead(QByteArrayView head);
    void startBody();
    qsizetype feedBody(QByteArrayView bytes);
    qsizetype feedChunked(QByteArrayView bytes);
    // A line of the chunked framing from `used` on, gathered in `pending_`; the line once its line
    // feed has come. A line of more than `bound` bytes, its end included, fails the answer with
    // `tooLong`.
    std::optional<Line> takeLine(QByteArrayView bytes, qsizetype &used, qint64 bound, Failure tooLong);
    // Every value of a repeated header field, joined into one list in the order they came.
    QByteArray fieldList(QByteArrayView name) const;
    void takeBody(QByteArrayView bytes);
    void fail(Failure failure);
    void finish();

    Limits limits_;
    State state_ = State::head;
    Failure failure_ = Failure::none;
    QByteArray pending_; // the header, or a chunk line, read so far
    qint64 headSeen_ = 0;
    bool statusRead_ = false; // the status line of the head in `pending_` was read
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_; // names in lower case
    Framing framing_ = Framing::none;
    std::optional<qint64> length_;
    ChunkStep chunkStep_ = ChunkStep::size;
    qint64 chunkLeft_ = 0;
    qint64 bodyBytes_ = 0;
    QByteArray body_;
};
