/*
 * Fits one line of text into a pixel width. elideWords cuts at line-break boundaries and appends
 * an ellipsis. joinParts joins parts with a separator, shortening or dropping them in the given
 * order, and finally passes the whole line through elideWords.
 */
#include "BrindleUI/Views/TextFit.h"

#include <QTextBoundaryFinder>

namespace TextFit {

namespace {

const QString ellipsis = QStringLiteral("…");

bool fits(const QString &text, const QFontMetricsF &metrics, qreal width) {
    return metrics.horizontalAdvance(text) <= width;
}

} // namespace

QString elideWords(const QString &text, const QFontMetricsF &metrics, qreal width) {
    if (fits(text, metrics, width)) return text;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString best;
    // Boundaries are tried in order and the loop stops at the first candidate that is too wide, so
    // best ends as the longest one that fits; boundary 0 and the text's end are never tried.
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
        const QString candidate = text.left(at).trimmed() + ellipsis;
        if (!fits(candidate, metrics, width)) break;
        best = candidate;
    }
    // best equals a bare ellipsis only when nothing but whitespace came before the break, so Qt's
    // character-level eliding is used instead.
    if (!best.isEmpty() && best != ellipsis) return best;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QString joinParts(const QStringList &parts, const QString &separator, const QList<int> &yieldOrder,
                  const QFontMetricsF &metrics, qreal width) {
    QStringList shown = parts;
    QList<bool> dropped(parts.size(), false);
    const auto joined = [&] {
        QStringList kept;
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (!dropped[i]) kept << shown[i];
        return kept.join(separator);
    };
    for (const int index : yieldOrder) {
        if (index < 0 || index >= shown.size() || dropped[index]) continue;
        if (fits(joined(), metrics, width)) return joined();
        // The room this part has once the others are counted.
        dropped[index] = true;
        const QString others = joined();
        const qreal room =
            width - metrics.horizontalAdvance(others) - (others.isEmpty() ? 0 : metrics.horizontalAdvance(separator));
        // A part comes back, shortened to its room, only if at least the ellipsis fits there;
        // otherwise it stays dropped and the next index gives way.
        if (room >= metrics.horizontalAdvance(ellipsis)) {
            const QString elided = elideWords(shown[index], metrics, room);
            if (fits(elided, metrics, room)) {
                shown[index] = elided;
                dropped[index] = false;
            }
        }
    }
    return elideWords(joined(), metrics, width);
}

} // namespace TextFit
