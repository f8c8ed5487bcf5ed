/*
 * Checks that SemanticVersion::parse accepts only a plain major.minor.patch of ASCII digits,
 * optionally after one lowercase v, and that versions order part by part as numbers.
 */
#include "BrindleCore/Versions/SemanticVersion.h"

#include <gtest/gtest.h>

TEST(SemanticVersionTests, ParsesOnlyPlainThreePartVersions) {
    struct Case {
        const char *text;
        std::optional<SemanticVersion> version;
    };
    // A part may have no leading zeros, signs, suffixes or spaces, and a version has exactly three
    // parts. Each part must fit a signed 64-bit integer: 9223372036854775807 parses, one more does
    // not.
    const Case cases[] = {
        {"v1.2.3", SemanticVersion{1, 2, 3}},
        {"1.2.3", SemanticVersion{1, 2, 3}},
        {"v0.0.0", SemanticVersion{0, 0, 0}},
        {"0.0.0", SemanticVersion{0, 0, 0}},
        {"9223372036854775807.0.1", SemanticVersion{9223372036854775807LL, 0, 1}},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"01.2.3", std::nullopt},
        {"00.1.2", std::nullopt},
        {"1.2.03", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.3-beta", std::nullopt},
        {"1.2.+3", std::nullopt},
        {"V1.2.3", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"12345678901234567890.0.0", std::nullopt},
        {"9223372036854775808.0.0", std::nullopt},
        {"１.2.3", std::nullopt}, // a fullwidth digit is not ASCII
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SemanticVersion::parse(QString::fromUtf8(c.text)), c.version);
    }
}

TEST(SemanticVersionTests, OrdersNumerically) {
    // 1.9.9 sorts before 1.10.0, so parts compare as numbers rather than text, and the v prefix
    // has no effect on equality.
    EXPECT_LT(*SemanticVersion::parse(u"1.9.9"), *SemanticVersion::parse(u"1.10.0"));
    EXPECT_EQ(*SemanticVersion::parse(u"v2.1.0"), *SemanticVersion::parse(u"2.1.0"));
    EXPECT_GT(*SemanticVersion::parse(u"2.0.0"), *SemanticVersion::parse(u"1.99.99"));
    EXPECT_LT(*SemanticVersion::parse(u"1.2.3"), *SemanticVersion::parse(u"1.2.4"));
}
