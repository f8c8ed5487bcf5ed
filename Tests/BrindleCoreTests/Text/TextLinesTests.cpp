#include "BrindleCore/Text/TextLines.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// An editor of a log splits its bytes, a reader the decoded text: both must see the same lines,
// whatever broken UTF-8 stands around the line breaks.
TEST(TextLinesTests, BytesSplitIntoTheLinesOfTheirDecodedText) {
    const QByteArray samples[] = {
        "a\nb\r\nc\rd\ve\ff",
        "a\xc2\x85"
        "b\xe2\x80\xa8"
        "c\xe2\x80\xa9"
        "d",
        "\n\r\n\r\rx\n\n",
        // A character cut short just before a break, a stray continuation byte, a lone lead byte.
        "a\xe2\x80\xc2\x85"
        "b\xe2\xe2\x80\xa8"
        "c\x85\xa8\n\xc2",
        // Look-alikes that are not breaks: the same continuation bytes under other lead bytes.
        "\xc5\x85\xe2\x80\xa6\xe2\x81\xa8\xef\xbf\xbd",
        "",
    };
    for (const QByteArray &bytes : samples) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        const QString text = QString::fromUtf8(bytes);
        QStringList fromText, fromBytes;
        for (const QStringView line : TextLines::lines(QStringView(text)))
            fromText.append(line.toString());
        for (const QByteArrayView line : TextLines::lines(QByteArrayView(bytes)))
            fromBytes.append(QString::fromUtf8(line));
        EXPECT_EQ(fromBytes, fromText);
    }
    EXPECT_EQ(TextLines::lines(QStringView(u"a\u2028b\r\n\u0085c")), (QList<QStringView>{u"a", u"b", u"c"}));
}
