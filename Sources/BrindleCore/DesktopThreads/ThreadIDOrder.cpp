/*
 * Compares thread ids by code point, ranking each UTF-16 unit so that surrogates sort above every
 * other unit.
 */
#include "BrindleCore/DesktopThreads/ThreadIDOrder.h"

#include <algorithm>

namespace ThreadIDOrder {

namespace {
// Units from U+E000 move down by 0x800 and surrogates move up by 0x2000, so 0xE000 ranks 0xD800
// and 0xD800 ranks 0xF800: a supplementary character follows U+E000.
char16_t codePointRank(char16_t unit) {
    if (unit >= 0xE000) return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800) return static_cast<char16_t>(unit + 0x2000);
    return unit;
}
} // namespace

bool less(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return codePointRank(x) < codePointRank(y);
    }
    return a.size() < b.size();
}

} // namespace ThreadIDOrder
