/*
 * Checks that one constant table maps enum values to raw strings and back, with an unlisted value
 * giving an empty string and any inexact name giving nothing.
 */
#include "BrindleCore/Foundation/RawValueTable.h"

#include <gtest/gtest.h>

namespace {
enum class Shade { light, dark, unlisted };
constexpr RawValueTable<Shade, 2> shades({{{Shade::light, u"light"}, {Shade::dark, u"dark"}}});
} // namespace

TEST(RawValueTableTests, BothDirectionsReadTheOneTableAndNamesMatchExactly) {
    for (const Shade shade : {Shade::light, Shade::dark})
        EXPECT_EQ(shades.fromRawValue(shades.toRawValue(shade)), shade);
    EXPECT_EQ(shades.toRawValue(Shade::unlisted), QString());
    // Matching is exact: a different case, a leading space, the empty string and an enumerator's
    // own name all give nullopt.
    for (const QString &raw : {QStringLiteral("Light"), QStringLiteral(" dark"), QString(), QStringLiteral("unlisted")})
        EXPECT_EQ(shades.fromRawValue(raw), std::nullopt) << raw.toStdString();
}
