/*
 * Drives HttpResponseParser through feed and end. Responses framed by length, by chunks or by
 * connection close must read the same however the bytes are split. Bound and framing errors must
 * end in State::failed with a specific Failure. The read helper builds a fresh parser for each
 * run, feeds slices, optionally calls end, and snapshots state, failure, status, body and
 * bodyBytes. trailerOf builds a chunked response with an empty body and a trailer of a chosen
 * size, to probe the header bound.
 */
#include "BrindleCore/NodeScore/HttpResponseParser.h"

#include <gtest/gtest.h>

using State = HttpResponseParser::State;
using Failure = HttpResponseParser::Failure;

namespace {

// A snapshot of one run. body holds what the parser kept, and bodyBytes what it counted.
struct Read {
    State state;
    Failure failure;
    int status;
    QByteArray body;
    qint64 bodyBytes;
};

// Feeds `bytes` in pieces of `piece` bytes, then the end of the connection when `closes`.
Read read(const QByteArray &bytes, qsizetype piece, bool closes, HttpResponseParser::Limits limits) {
    HttpResponseParser parser(limits);
    // The last slice is cut to what remains: 10 bytes in pieces of 7 are fed as 7, then 3.
    for (qsizetype offset = 0; offset < bytes.size(); offset += piece)
        parser.feed(QByteArrayView(bytes).sliced(offset, std::min(piece, bytes.size() - offset)));
    // end reports that the connection closed. A body framed by close can only finish here, and a
    // cut answer only fails here.
    if (closes) parser.end();
    return {parser.state(), parser.failure(), parser.status(), parser.body(), parser.bodyBytes()};
}

// The cases below show that 200 is the header bound and 100 the body bound. A header of 47 + 153
// bytes passes, and a Content-Length of 101 fails. With the last flag set the body is kept; the
// test that passes false sees an empty body.
const HttpResponseParser::Limits small{200, 24, 100, true};
const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// `count` trailer lines of three bytes each, after an empty body.
QByteArray trailerOf(int count, const QByteArray &last = {}) {
    // The zero-size chunk ends the body. Everything after it, up to the empty line, is trailer.
    QByteArray bytes = chunkedHead + "0\r\n";
    for (int i = 0; i < count; ++i)
        bytes += "a\r\n";
    // last is one more line with its own line end, and the final CR LF closes the trailer. So
    // trailerOf(49, "ab\r\n") counts 147 + 4 + 2 = 153 bytes after the 47-byte header.
    return bytes + last + "\r\n";
}

} // namespace

// Every case must reach done in pieces of 1, of 7, and all at once, so no state may depend on
// where a read splits. The cases cover extra bytes after a counted body, bare LF line ends, folded
// fields, chunk extensions and trailers, interim 1xx answers, 204 with a length, and chunked
// winning over Content-Length. Sizes with many leading zeros pass, so a size fails on its value,
// not on its digit count.
TEST(HttpResponseParserTests, AnswersItCanReadInAnyPieces) {
    struct Case {
        const char *name;
        QByteArray bytes;
        bool closes;
        int status;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {"by length, extra bytes ignored", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false, 200,
         "hello"},
        {"bare line feeds and a folded field", "HTTP/1.0 401 No\nX-A: 1\n  2\nContent-Length: 2\n\nok", false, 401,
         "ok"},
        {"chunked with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: 1\r\n\r\n", false,
         200, "abcde"},
        {"until the connection ends", "HTTP/1.1 400 Bad\r\n\r\n{\"e\":1}", true, 400, "{\"e\":1}"},
        {"interim answers first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Hints\r\nL: x\r\n\r\nHTTP/1.1 200 OK\r\n"
         "Content-Length: 1\r\n\r\nz",
         false, 200, "z"},
        {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", false, 204, ""},
        {"a reason phrase left out", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", false, 200, ""},
        {"chunked as the last of two Transfer-Encoding fields",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", false,
         200, "abc"},
        {"chunked before an empty list element",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked,\r\n\r\n1\r\nz\r\n0\r\n\r\n", false, 200, "z"},
        {"chunked over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n", false, 200,
         "z"},
        {"a chunk size with leading zeros", chunkedHead + "0000000000000005\r\nhello\r\n0000000000000000\r\n\r\n",
         false, 200, "hello"},
        {"a length with leading zeros", "HTTP/1.1 200 OK\r\nContent-Length: 0000000000000000002\r\n\r\nok", false, 200,
         "ok"},
        // The header's 47 bytes and the trailer's 153 fill the bound exactly.
        {"a trailer up to the header's bound", trailerOf(49, "ab\r\n"), false, 200, ""},
    };
    for (const Case &c : cases) {
        for (qsizetype piece : {qsizetype(1), qsizetype(7), c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            const Read result = read(c.bytes, piece, c.closes, small);
            EXPECT_EQ(result.state, State::done);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.body, c.body);
            // bodyBytes matches the kept body here because small keeps bodies.
            EXPECT_EQ(result.bodyBytes, c.body.size());
        }
    }
}

// Each case must fail with its own Failure, both byte by byte and all at once, and must keep no
// body.
TEST(HttpResponseParserTests, WhatPassesItsBoundsOrItsFramingFails) {
    struct Case {
        const char *name;
        QByteArray bytes;
        bool closes;
        Failure failure;
    };
    // 400 bytes with no line end, so the header passes 200 before any line is complete.
    const QByteArray endlessHeader = "HTTP/1.1 200 OK\r\n" + QByteArray(400, 'h');
    // The two interim answers are 132 bytes each, under the bound alone but 264 together, so the
    // bound covers every head of one response. 0x1000000000000000 and 10^18 fail on size, not as
    // malformed. A second length, a negative length, a status below 100 and an unrequested 101 are
    // all malformed.
    const std::vector<Case> cases{
        {"a header past its bound", endlessHeader, false, Failure::headTooLong},
        {"interim answers past the bound together",
         "HTTP/1.1 100 Continue\r\nA: " + QByteArray(100, 'a') +
             "\r\n\r\nHTTP/1.1 100 Continue\r\nB: " + QByteArray(100, 'b') + "\r\n\r\n",
         false, Failure::headTooLong},
        {"a trailer past the header's bound",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + QByteArray(300, 't'), false,
         Failure::headTooLong},
        {"trailer lines counted with their whole line ends", trailerOf(49, "abc\r\n"), false, Failure::headTooLong},
        {"short trailer lines past the header's bound", trailerOf(60), false, Failure::headTooLong},
        {"a length announced past the body's bound", "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", false,
         Failure::bodyTooLong},
        {"a body past its bound", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(101, 'b'), false, Failure::bodyTooLong},
        {"chunks past the body's bound",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'c') + "\r\n40\r\n" +
             QByteArray(64, 'c'),
         false, Failure::bodyTooLong},
        {"a chunk size of sixteen digits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n",
         false, Failure::bodyTooLong},
        {"a length of nineteen digits", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000000\r\n\r\n", false,
         Failure::bodyTooLong},
        {"a chunk-size line without end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + QByteArray(40, ' '), false, Failure::malformed},
        {"no chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, Failure::malformed},
        {"a chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\naXY\r\n", false,
         Failure::malformed},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, Failure::malformed},
        {"not HTTP from its first line on", "SSH-2.0-OpenSSH_9.2\r\n", false, Failure::malformed},
        {"no status", "HTTP/1.1 2x0 OK\r\n\r\n", false, Failure::malformed},
        {"a status below 100", "HTTP/1.1 000 OK\r\nContent-Length: 0\r\n\r\n", false, Failure::malformed},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nab", false,
         Failure::malformed},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\n", false, Failure::malformed},
        {"switching protocols unasked", "HTTP/1.1 101 Switching\r\n\r\n", false, Failure::malformed},
        {"cut inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, Failure::truncated},
        {"cut inside the chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true,
         Failure::truncated},
        {"cut inside the header", "HTTP/1.1 200 OK\r\nA: b", true, Failure::truncated},
        {"closed without a byte", "", true, Failure::truncated},
    };
    for (const Case &c : cases) {
        for (qsizetype piece : {qsizetype(1), std::max<qsizetype>(c.bytes.size(), 1)}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            const Read result = read(c.bytes, piece, c.closes, small);
            EXPECT_EQ(result.state, State::failed);
            EXPECT_EQ(result.failure, c.failure);
            EXPECT_TRUE(result.body.isEmpty());
        }
    }
}

// With the keep flag off, body bytes are counted but not stored. After 4 of 8 announced bytes and
// a close, the parser reports truncated, bodyBytes is 4 and the body is empty. Header lookup
// ignores case and drops the trailing blank of a value, and announcedLength is known before the
// body arrives.
TEST(HttpResponseParserTests, ACountedBodyIsNotKeptAndTheAnnouncedLengthIsKnown) {
    HttpResponseParser parser({200, 16, 100, false});
    parser.feed("HTTP/1.1 200 OK\r\ncontent-LENGTH: 8\r\nX-Name: Value \r\n\r\n1234");
    // The head is complete and 4 of the 8 body bytes are in, so parsing stands in the body.
    EXPECT_EQ(parser.state(), State::body);
    EXPECT_EQ(parser.header("Content-Length"), "8");
    EXPECT_EQ(parser.header("x-name"), "Value");
    EXPECT_EQ(parser.announcedLength(), 8);
    parser.end();
    EXPECT_EQ(parser.failure(), Failure::truncated);
    EXPECT_EQ(parser.bodyBytes(), 4);
    EXPECT_TRUE(parser.body().isEmpty());
}

TEST(HttpResponseParserTests, AConnectionThatEndsTellsNoAnswerFromACutOne) {
    // The status tells a server that closed before answering (none) from an answer cut short.
    struct Case {
        const char *name;
        QByteArray bytes;
        Failure failure;
        int status;
    };
    // Status 0 means no status line was read. An empty connection gives truncated with 0, while
    // bytes that cannot begin a status line give malformed with 0. Once a status code is read,
    // even an interim 100 or one with no line end, a close gives truncated with that code.
    const std::vector<Case> cases{
        {"no byte at all", "", Failure::truncated, 0},
        {"cut inside the header", "HTTP/1.1 200 OK\r\nA: b", Failure::truncated, 200},
        {"cut after the status line", "HTTP/1.1 404 Not Found", Failure::truncated, 404},
        {"cut after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n", Failure::truncated, 100},
        {"bytes without a status line", "<html>hello", Failure::malformed, 0},
        {"a status line cut short", "HTTP/1.1 2", Failure::malformed, 0},
        {"an empty line", "\r\n", Failure::malformed, 0},
    };
    for (const Case &c : cases) {
        for (qsizetype piece : {qsizetype(1), std::max<qsizetype>(c.bytes.size(), 1)}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            const Read result = read(c.bytes, piece, true, small);
            EXPECT_EQ(result.state, State::failed);
            EXPECT_EQ(result.failure, c.failure);
            EXPECT_EQ(result.status, c.status);
        }
    }
}
