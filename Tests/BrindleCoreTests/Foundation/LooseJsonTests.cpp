/*
 * Checks the typed readers that turn one JSON value into an optional result, refusing values of
 * the wrong type or outside a range instead of converting them.
 */
#include "BrindleCore/Foundation/LooseJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// Wraps the fragment as the value of key v, since QJsonDocument only parses a top-level object or
// array.
QJsonValue member(const char *json) {
    const auto doc = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}");
    return doc.object().value(u"v");
}
} // namespace

TEST(LooseJsonTests, NumbersRefuseBooleansAndOtherTypes) {
    EXPECT_EQ(LooseJson::number(member("12.5")), 12.5);
    EXPECT_EQ(LooseJson::number(member("0")), 0.0);
    EXPECT_FALSE(LooseJson::number(member("true")));
    EXPECT_FALSE(LooseJson::number(member("false")));
    EXPECT_FALSE(LooseJson::number(member("\"12\"")));
    EXPECT_FALSE(LooseJson::number(member("null")));
    // Infinity cannot be written in JSON text, so it is built directly to show that non-finite
    // numbers are refused.
    EXPECT_FALSE(LooseJson::number(QJsonValue(std::numeric_limits<double>::infinity())));
}

TEST(LooseJsonTests, RangesIncludeBothEnds) {
    // percent accepts 0 through 100 with both ends included; 100.01 and -1 fall outside.
    EXPECT_EQ(LooseJson::percent(member("0")), 0.0);
    EXPECT_EQ(LooseJson::percent(member("100")), 100.0);
    EXPECT_FALSE(LooseJson::percent(member("100.01")));
    EXPECT_FALSE(LooseJson::percent(member("-1")));
    EXPECT_EQ(LooseJson::epochSeconds(member("0")), Date::fromSecondsSince1970(0));
    // 253402300799 is the largest value epochSeconds accepts, and one more is refused. Negatives
    // are refused, while fractional seconds are kept.
    EXPECT_EQ(LooseJson::epochSeconds(member("253402300799")), Date::fromSecondsSince1970(253402300799));
    EXPECT_FALSE(LooseJson::epochSeconds(member("253402300800")));
    EXPECT_FALSE(LooseJson::epochSeconds(member("-1")));
    EXPECT_EQ(LooseJson::epochSeconds(member("1.5")), Date::fromSecondsSince1970(1.5));
}

TEST(LooseJsonTests, ContainersAndStrings) {
    EXPECT_EQ(LooseJson::string(member("\"x\"")), QStringLiteral("x"));
    EXPECT_FALSE(LooseJson::string(member("1")));
    EXPECT_TRUE(LooseJson::object(member("{}")));
    EXPECT_FALSE(LooseJson::object(member("[]")));
    EXPECT_TRUE(LooseJson::array(member("[]")));
    EXPECT_EQ(LooseJson::boolean(member("true")), true);
    EXPECT_FALSE(LooseJson::boolean(member("1")));
    // parseObject needs complete text whose top level is an object; an array or truncated text
    // gives nothing.
    EXPECT_TRUE(LooseJson::parseObject("{\"a\":1}"));
    EXPECT_FALSE(LooseJson::parseObject("[1]"));
    EXPECT_FALSE(LooseJson::parseObject("{\"a\":"));
}
