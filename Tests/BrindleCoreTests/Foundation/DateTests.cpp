/*
 * Checks Date's conversions between the 1970 and 2001 epochs, ISO 8601 parsing and formatting, and
 * checkedInteger's conversion of doubles to integer types.
 */
#include "BrindleCore/Foundation/CheckedConversion.h"
#include "BrindleCore/Foundation/Date.h"

#include <gtest/gtest.h>
#include <limits>

TEST(DateTests, ConvertsBetweenEpochs) {
    const Date reference = Date::fromSecondsSince2001(0);
    EXPECT_EQ(reference.secondsSince1970, 978307200.0);
    EXPECT_EQ(Date::fromSecondsSince1970(978307260.5).secondsSince2001(), 60.5);
    EXPECT_LT(Date::fromSecondsSince1970(1), Date::fromSecondsSince1970(2));
    EXPECT_EQ(Date::fromSecondsSince1970(10).addingSeconds(-4).secondsSince(Date::fromSecondsSince1970(1)), 5);
}

// Offsets are applied, so 21:55:24+08:00 is 13:55:24Z. A zone, the T, digits after a dot and valid
// calendar values are required, and a leading space is refused.
TEST(DateTests, ParsesIso8601WithAndWithoutFractions) {
    struct Case {
        const char *text;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-14T13:55:24Z", 1797256524},
        {"2026-12-14T13:55:24.250Z", 1797256524.25},
        {"2026-12-14T21:55:24+08:00", 1797256524},
        {"2026-12-14T08:55:24.5-05:00", 1797256524.5},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2026-12-14 13:55:24Z", std::nullopt},
        {"2026-12-14T13:55:24", std::nullopt},
        {"2026-12-14T24:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-12-14T13:55:24.Z", std::nullopt},
        {" 2026-12-14T13:55:24Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Iso8601::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value());
        if (parsed) {
            EXPECT_DOUBLE_EQ(parsed->secondsSince1970, *c.seconds);
        }
    }
}

// Without the flag the fraction is dropped; with it three digits are written, and the text parses
// back to the same date.
TEST(DateTests, FormatsInUtc) {
    const Date date = Date::fromSecondsSince1970(1797256524.25);
    EXPECT_EQ(Iso8601::format(date), QStringLiteral("2026-12-14T13:55:24Z"));
    EXPECT_EQ(Iso8601::format(date, true), QStringLiteral("2026-12-14T13:55:24.250Z"));
    EXPECT_EQ(Iso8601::parse(Iso8601::format(date, true)), date);
}

// Values are cut toward zero and must fit the target: 2^63 is too large for qint64 but -2^63 fits,
// -0.5 becomes 0 for an unsigned type while -1 does not fit, and infinities and NaN give none.
TEST(CheckedConversionTests, WholePartsThatFitConvertAndEverythingElseGivesNone) {
    const struct {
        double value;
        std::optional<qint64> expected;
    } cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
        {9223372036854775808.0, std::nullopt},        // 2^63
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
        {-9223372036854777856.0, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(checkedInteger<qint64>(c.value), c.expected);
    }
    EXPECT_EQ(checkedInteger<int>(2147483647.9), 2147483647);
    EXPECT_EQ(checkedInteger<int>(2147483648.0), std::nullopt);
    EXPECT_EQ(checkedInteger<quint64>(-0.5), 0u);
    EXPECT_EQ(checkedInteger<quint64>(-1.0), std::nullopt);
    // A date beyond what milliseconds in 64 bits hold has no QDateTime and no text.
    EXPECT_FALSE(Date::fromSecondsSince1970(1e300).toQDateTime().isValid());
}
