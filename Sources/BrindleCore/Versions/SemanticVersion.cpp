/*
 * Parses "v1.2.3"-style text into three non-negative 64-bit numbers and refuses anything else
 * instead of guessing at it.
 */
#include "BrindleCore/Versions/SemanticVersion.h"

#include <QList>
#include <limits>

namespace {
std::optional<std::int64_t> parsePiece(QStringView piece) {
    if (piece.isEmpty()) return std::nullopt;
    // A lone "0" is allowed, but "01" is refused.
    if (piece.size() > 1 && piece[0] == u'0') return std::nullopt;
    std::int64_t value = 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Checks before multiplying that value * 10 + digit stays within int64, so
        // "9223372036854775808" is refused instead of wrapping.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(QStringView text) {
    if (text.startsWith(u'v')) text = text.mid(1);
    // An empty piece, as in "1..2" or "1.2.", still gives three pieces but then fails in
    // parsePiece.
    const auto pieces = text.split(u'.');
    if (pieces.size() != 3) return std::nullopt;
    std::int64_t numbers[3];
    for (int i = 0; i < 3; ++i) {
        const auto n = parsePiece(pieces[i]);
        if (!n) return std::nullopt;
        numbers[i] = *n;
    }
    return SemanticVersion{numbers[0], numbers[1], numbers[2]};
}
