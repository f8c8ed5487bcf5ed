/*
 * Cuts text after a number of grapheme clusters by stepping through a QTextBoundaryFinder's
 * boundaries and counting them.
 */
#include "BrindleCore/Text/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

QString leading(const QString &text, qsizetype count) {
    if (count <= 0) return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Each boundary after the start closes one cluster. At the count-th the text is cut there; if
    // the boundaries run out first, the loop ends and the whole text is returned.
    for (qsizetype seen = 0; finder.toNextBoundary() != -1;)
        if (++seen == count) return text.left(finder.position());
    return text;
}

} // namespace Graphemes
