#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>

// Lines as the readers of outside logs see them. A line ends at every line break: a line feed, a
// carriage return (with a line feed after it, the pair counts once), a vertical tab, a form feed,
// a next line, a line separator or a paragraph separator; empty lines are left out. Over UTF-8
// bytes the split gives the lines of the decoded text, so whoever edits a file line by line can
// keep every other byte as it was and still agree with its readers.
namespace TextLines {
// The length, in code units, of the line break that begins at `at`; 0 when none begins there.
qsizetype breakLength(QStringView text, qsizetype at);
qsizetype breakLength(QByteArrayView utf8, qsizetype at);

// The lines of `text`, as views into it, in order.
template <typename View> QList<View> lines(View text) {
    QList<View> result;
    qsizetype start = 0, i = 0;
    while (i < text.size()) {
        const qsizetype length = breakLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (i > start) result.append(text.sliced(start, i - start));
        i += length;
        start = i;
    }
    if (i > start) result.append(text.sliced(start, i - start));
    return result;
}
} // namespace TextLines
