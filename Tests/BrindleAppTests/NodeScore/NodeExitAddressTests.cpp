/*
 * Checks that fromTrace returns the value of the first ip= line only when that value is an address
 * literal, writing IPv6 in compressed lower case.
 */
#include "BrindleApp/NodeScore/NodeExitAddress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NodeExitAddressTests, OnlyAnAddressLiteralCounts) {
    // No ip line, an empty value, a leading space, path or query text, a host name or a zone
    // suffix all give nothing.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {u"fl=1\nip=1.2.3.4\nip=5.6.7.8\n"_s, u"1.2.3.4"_s},
        {u"\n\nip=2001:db8::1\n"_s, u"2001:db8::1"_s},
        {u"ip=2001:DB8:0:0:0:0:0:1"_s, u"2001:db8::1"_s},
        {u"fl=1\nts=2\n"_s, std::nullopt},
        {u"ip=1.2.3.4/../x?y=z\n"_s, std::nullopt},
        {u"ip=1.2.3.4&q=x"_s, std::nullopt},
        {u"ip=example.com"_s, std::nullopt},
        {u"ip=fe80::1%eth0"_s, std::nullopt},
        {u"ip=\n"_s, std::nullopt},
        {u"ip= 1.2.3.4"_s, std::nullopt},
    };
    for (const auto &[body, expected] : cases) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(NodeExitAddress::fromTrace(body), expected);
    }
}
