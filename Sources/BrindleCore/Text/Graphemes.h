#pragma once

#include <QString>

namespace Graphemes {
// The first `count` user-perceived characters of `text` (grapheme clusters: an emoji sequence or
// a letter with its combining marks counts once); the whole text when it has no more.
QString leading(const QString &text, qsizetype count);
} // namespace Graphemes
