#include "BrindleCore/Text/TextLines.h"

#include <array>

namespace {
// The line breaks other than the carriage return, which pairs with a following line feed.
constexpr std::array<char16_t, 6> singleBreaks = {u'\n', u'\v', u'\f', 0x0085, 0x2028, 0x2029};

// A break's UTF-8 form: none of them lies beyond three bytes.
struct Encoded {
    char bytes[3];
    qsizetype size;
};

constexpr Encoded utf8(char16_t c) {
    if (c < 0x80) return {{static_cast<char>(c), 0, 0}, 1};
    if (c < 0x800) return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
    return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))},
            3};
}
} // namespace

namespace TextLines {

qsizetype breakLength(QStringView text, qsizetype at) {
    const char16_t c = text[at].unicode();
    if (c == u'\r') return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    for (const char16_t single : singleBreaks)
        if (c == single) return 1;
    return 0;
}

qsizetype breakLength(QByteArrayView utf8Text, qsizetype at) {
    // A UTF-8 decoder sees each break's bytes as that break wherever they stand: none of them
    // begins with a byte that could continue an earlier character.
    const QByteArrayView rest = utf8Text.sliced(at);
    if (rest.front() == '\r') return rest.size() > 1 && rest[1] == '\n' ? 2 : 1;
    for (const char16_t single : singleBreaks) {
        const Encoded encoded = utf8(single);
        if (rest.startsWith(QByteArrayView(encoded.bytes, encoded.size))) return encoded.size;
    }
    return 0;
}

} // namespace TextLines
