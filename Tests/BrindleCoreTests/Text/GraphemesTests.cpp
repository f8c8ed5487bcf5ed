/*
 * Checks that Graphemes::leading keeps the given number of user-perceived characters from the
 * start. A five-code-point family emoji and an e with a combining accent each count as one. A
 * count past the end returns the whole text, and a count of zero or a null string gives an empty
 * result.
 */
#include "BrindleCore/Text/Graphemes.h"

#include <gtest/gtest.h>

TEST(GraphemesTests, CutsAfterTheGivenNumberOfUserPerceivedCharacters) {
    const QString family = QStringLiteral("👨‍👩‍👧"); // one character of five code points
    const QString accented = QStringLiteral("e\u0301");          // e and a combining acute
    struct Case {
        QString text;
        qsizetype count;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        {QStringLiteral("额度读取失败"), 2, QStringLiteral("额度")},
        {family + family + QStringLiteral("x"), 2, family + family},
        {accented + QStringLiteral("x"), 1, accented},
        {QStringLiteral("ab"), 5, QStringLiteral("ab")},
        {QStringLiteral("ab"), 2, QStringLiteral("ab")},
        {QString(), 3, QString()},
        {QStringLiteral("ab"), 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.count));
        EXPECT_EQ(Graphemes::leading(c.text, c.count), c.expected);
    }
}
