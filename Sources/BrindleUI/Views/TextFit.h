#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QStringList>

// Fitting one line of text into a width without cutting a word in two: English gives way a whole
// word at a time, Chinese a character at a time (each is a word of its own to the line breaker).
namespace TextFit {
// The text when it fits; else its longest start that ends between words, followed by "…". A
// first word too long for the width on its own is cut where it must be.
QString elideWords(const QString &text, const QFontMetricsF &metrics, qreal width);
// `parts` joined by `separator`, made to fit by giving way in `yieldOrder` (indices into
// `parts`): each in turn is shortened, or left out when not even "…" of it fits, until the line
// fits. Parts not named in `yieldOrder` are kept whole as long as anything else can give way.
QString joinParts(const QStringList &parts, const QString &separator, const QList<int> &yieldOrder,
                  const QFontMetricsF &metrics, qreal width);
} // namespace TextFit
