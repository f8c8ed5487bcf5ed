/*
 * Checks BoundedBodyReader, which takes a body through `append` in pieces, undoes identity or gzip
 * encoding and returns the result from `finish`, or nullopt when the body is refused. The tests
 * cover piece sizes, the byte limit measured after inflation, broken gzip, and how encodings are
 * chosen from a Content-Encoding header value.
 */
#include "BrindleApp/ResetCalendar/BoundedBodyReader.h"

#include "GzipForTests.h"

#include <gtest/gtest.h>

using Encoding = BoundedBodyReader::Encoding;

namespace {
std::optional<QByteArray> readInPieces(Encoding encoding, qsizetype limit, const QByteArray &input, qsizetype piece) {
    BoundedBodyReader reader(encoding, limit);
    // The final piece may be shorter; input.mid clips at the end.
    for (qsizetype at = 0; at < input.size(); at += piece)
        reader.append(input.mid(at, piece));
    return reader.finish();
}
} // namespace

TEST(BoundedBodyReaderTests, InflatesGzipArrivingInPieces) {
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += QByteArray::number(i * 7919) + ',';
    // Piece sizes range from one byte to 1 MiB; the largest is bigger than the compressed input,
    // so it all arrives in one append.
    for (const qsizetype piece : {1, 7, 4096, 1 << 20}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(readInPieces(Encoding::gzip, 1'000'000, GzipForTests::compress(text), piece), text);
    }
    // Concatenated members are one body.
    EXPECT_EQ(readInPieces(Encoding::gzip, 100, GzipForTests::compress("ab") + GzipForTests::compress("cd"), 3),
              QByteArray("abcd"));
}

TEST(BoundedBodyReaderTests, RefusesWhatPassesTheLimitOrIsBroken) {
    // The limit is inclusive: 10 bytes against a limit of 10 pass, and 11 are refused.
    EXPECT_EQ(readInPieces(Encoding::identity, 10, "0123456789", 3), QByteArray("0123456789"));
    EXPECT_EQ(readInPieces(Encoding::identity, 10, "0123456789X", 3), std::nullopt);
    // With gzip the limit counts inflated bytes.
    EXPECT_EQ(readInPieces(Encoding::gzip, 10, GzipForTests::compress("0123456789"), 2), QByteArray("0123456789"));
    EXPECT_EQ(readInPieces(Encoding::gzip, 10, GzipForTests::compress("0123456789X"), 2), std::nullopt);
    // Cutting off the last 4 bytes leaves the gzip stream incomplete.
    EXPECT_EQ(readInPieces(Encoding::gzip, 100, GzipForTests::compress("truncated body").chopped(4), 5), std::nullopt);
    EXPECT_EQ(readInPieces(Encoding::gzip, 100, "plain text", 5), std::nullopt);
    // An empty body under gzip gives an empty result, not a refusal.
    EXPECT_EQ(readInPieces(Encoding::gzip, 100, QByteArray(), 5), QByteArray());
}

TEST(BoundedBodyReaderTests, KnowsTheEncodingsItCanUndo) {
    // The empty value and "identity" mean no encoding; matching ignores case; "x-gzip" is
    // accepted; "br" and a list of encodings are refused.
    EXPECT_EQ(BoundedBodyReader::encodingFromHeader(""), Encoding::identity);
    EXPECT_EQ(BoundedBodyReader::encodingFromHeader("identity"), Encoding::identity);
    EXPECT_EQ(BoundedBodyReader::encodingFromHeader("GZIP"), Encoding::gzip);
    EXPECT_EQ(BoundedBodyReader::encodingFromHeader("x-gzip"), Encoding::gzip);
    EXPECT_EQ(BoundedBodyReader::encodingFromHeader("br"), std::nullopt);
    EXPECT_EQ(BoundedBodyReader::encodingFromHeader("gzip, br"), std::nullopt);
}
