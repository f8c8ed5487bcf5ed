/*
 * Checks that text fitting never goes past the width it is given. Single texts are shortened at
 * word ends with an ellipsis, while Chinese may break between characters. Joined parts give way in
 * a chosen order.
 */
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/TextFit.h"

#include <gtest/gtest.h>

namespace {

// The tests and the code under test measure with these same metrics, so each width comparison is
// exact.
const QFontMetricsF metrics(Theme::font(11));

qreal widthOf(const QString &text) { return metrics.horizontalAdvance(text); }

} // namespace

TEST(TextFitTests, ElisionStopsBetweenWordsAndNeverOverflows) {
    const QString english = QStringLiteral("Claude Code is not installed on this computer");
    EXPECT_EQ(TextFit::elideWords(english, metrics, widthOf(english)), english) << "a text that fits stays whole";
    // The room ends inside "not", so the cut falls back to the last whole word before it.
    const qreal room = widthOf(QStringLiteral("Claude Code is no"));
    const QString shown = TextFit::elideWords(english, metrics, room);
    EXPECT_EQ(shown, QStringLiteral("Claude Code is…"));
    EXPECT_LE(widthOf(shown), room);

    // Chinese gives way a character at a time, and a Latin word inside it stays whole.
    const QString chinese = QStringLiteral("未找到可用的 Claude Code，请安装 Claude Code 或 Claude 桌面版。");
    // Every width in steps of 7 below the whole text is tried. The kept part must be a start of
    // the text and must not end inside a Latin word. It is trimmed because a space may stay before
    // the ellipsis.
    for (qreal width = 20; width < widthOf(chinese); width += 7) {
        SCOPED_TRACE(width);
        const QString fitted = TextFit::elideWords(chinese, metrics, width);
        EXPECT_LE(widthOf(fitted), width);
        ASSERT_TRUE(fitted.endsWith(QStringLiteral("…")));
        const QString kept = fitted.chopped(1);
        EXPECT_TRUE(chinese.startsWith(kept.trimmed()));
        EXPECT_FALSE(kept.endsWith(QStringLiteral("Cl")) || kept.endsWith(QStringLiteral("Claud")) ||
                     kept.endsWith(QStringLiteral("Co")))
            << fitted.toStdString();
    }

    // One word longer than the room is cut where it must be, still within the room.
    const QString word = QStringLiteral("Supercalifragilistic");
    // No word boundary fits here, so only the width bound is checked.
    EXPECT_LE(widthOf(TextFit::elideWords(word, metrics, 40)), 40);
}

TEST(TextFitTests, JoinedPartsGiveWayInTheOrderAsked) {
    const QStringList parts{QStringLiteral("Created by Desktop"), QStringLiteral("Last active 10:32 AM"),
                            QStringLiteral("3 子 Agent")};
    const QString separator = QStringLiteral(" · ");
    const QString whole = parts.join(separator);
    EXPECT_EQ(TextFit::joinParts(parts, separator, {1, 0}, metrics, widthOf(whole)), whole);

    // Part 1 is listed first to give way, then part 0. Part 2 is not listed, and the loop checks
    // that it stays whole down to its own width.
    for (qreal width = widthOf(whole) - 1; width > widthOf(parts[2]); width -= 5) {
        SCOPED_TRACE(width);
        const QString fitted = TextFit::joinParts(parts, separator, {1, 0}, metrics, width);
        EXPECT_LE(widthOf(fitted), width);
        EXPECT_TRUE(fitted.endsWith(QStringLiteral("3 子 Agent"))) << fitted.toStdString();
        // The origin stays whole for as long as the time can still give way.
        if (width >= widthOf(parts[0] + separator + QStringLiteral("…") + separator + parts[2])) {
            EXPECT_TRUE(fitted.startsWith(parts[0])) << fitted.toStdString();
        }
    }
}
