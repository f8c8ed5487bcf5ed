#include "BrindleCore/NodeScore/ProxyChoice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ProxyChoice::Kind;

namespace {

ProxyChoice proxy(Kind kind, const QString &host, int port, const QString &user = {}, const QString &password = {}) {
    ProxyChoice choice;
    choice.kind = kind;
    choice.host = host;
    choice.port = port;
    choice.user = user;
    choice.password = password;
    return choice;
}

ProxyChoice only(Kind kind) {
    ProxyChoice choice;
    choice.kind = kind;
    return choice;
}

} // namespace

TEST(ProxyChoiceTests, TheSchemesVariableThenHttpProxyThenAllProxyDecide) {
    const ProxyChoice web = proxy(Kind::http, u"web.proxy"_s, 3128);
    const ProxyChoice secure = proxy(Kind::http, u"secure.proxy"_s, 3129);
    const ProxyChoice socks = proxy(Kind::socks5, u"socks.proxy"_s, 1080);
    struct Case {
        const char *name;
        QHash<QString, QString> variables;
        QString url;
        ProxyChoice expected;
    };
    const std::vector<Case> cases{
        {"nothing set: the system decides", {}, u"https://svc.example/"_s, ProxyChoice{}},
        {"https_proxy for https",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s}},
         u"https://svc.example/"_s,
         secure},
        {"HTTPS_PROXY for https",
         {{u"HTTPS_PROXY"_s, u"http://secure.proxy:3129"_s}},
         u"https://svc.example/"_s,
         secure},
        {"lower case first",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s}, {u"HTTPS_PROXY"_s, u"http://web.proxy:3128"_s}},
         u"https://svc.example/"_s,
         secure},
        {"https_proxy is not for http",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s}},
         u"http://svc.example/"_s,
         ProxyChoice{}},
        {"http_proxy for http", {{u"http_proxy"_s, u"web.proxy:3128"_s}}, u"http://svc.example/"_s, web},
        {"http_proxy for https without https_proxy",
         {{u"http_proxy"_s, u"http://web.proxy:3128/"_s}},
         u"https://svc.example/"_s,
         web},
        {"the scheme's own before http_proxy",
         {{u"http_proxy"_s, u"http://web.proxy:3128"_s}, {u"https_proxy"_s, u"http://secure.proxy:3129"_s}},
         u"https://svc.example/"_s,
         secure},
        {"all_proxy alone", {{u"all_proxy"_s, u"socks5://socks.proxy:1080"_s}}, u"https://svc.example/"_s, socks},
        {"ALL_PROXY alone, remote names",
         {{u"ALL_PROXY"_s, u"socks5h://socks.proxy"_s}},
         u"http://svc.example/"_s,
         socks},
        {"a scheme's variable before all_proxy",
         {{u"all_proxy"_s, u"socks5://socks.proxy:1080"_s}, {u"https_proxy"_s, u"http://secure.proxy:3129"_s}},
         u"https://svc.example/"_s,
         secure},
        {"an empty variable counts as unset",
         {{u"https_proxy"_s, u" "_s}, {u"all_proxy"_s, u"socks5://socks.proxy:1080"_s}},
         u"https://svc.example/"_s,
         socks},
        {"credentials",
         {{u"https_proxy"_s, u"http://me:p%40ss@secure.proxy:3129"_s}},
         u"https://svc.example/"_s,
         proxy(Kind::http, u"secure.proxy"_s, 3129, u"me"_s, u"p@ss"_s)},
        {"default ports",
         {{u"https_proxy"_s, u"http://secure.proxy"_s}},
         u"https://svc.example/"_s,
         proxy(Kind::http, u"secure.proxy"_s, 8080)},
        {"loopback is never proxied",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s}},
         u"https://127.0.0.2:8443/"_s,
         only(Kind::direct)},
        {"localhost is never proxied",
         {{u"all_proxy"_s, u"socks5://socks.proxy"_s}},
         u"http://localhost:80/"_s,
         only(Kind::direct)},
        {"::1 is never proxied",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s}},
         u"https://[::1]/"_s,
         only(Kind::direct)},
        {"no_proxy sends past the proxy",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s}, {u"no_proxy"_s, u"svc.example"_s}},
         u"https://svc.example/"_s,
         only(Kind::direct)},
        {"NO_PROXY as well",
         {{u"all_proxy"_s, u"socks5://socks.proxy"_s}, {u"NO_PROXY"_s, u"10.0.0.0/8"_s}},
         u"https://10.1.2.3/"_s,
         only(Kind::direct)},
        {"no_proxy before NO_PROXY",
         {{u"https_proxy"_s, u"http://secure.proxy:3129"_s},
          {u"no_proxy"_s, u"other.example"_s},
          {u"NO_PROXY"_s, u"svc.example"_s}},
         u"https://svc.example/"_s,
         secure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProxyChoice choice = ProxyChoice::forUrl(Environment(c.variables), QUrl(c.url));
        EXPECT_EQ(static_cast<int>(choice.kind), static_cast<int>(c.expected.kind));
        EXPECT_EQ(choice.host, c.expected.host);
        EXPECT_EQ(choice.port, c.expected.port);
        EXPECT_EQ(choice.user, c.expected.user);
        EXPECT_EQ(choice.password, c.expected.password);
    }
}

TEST(ProxyChoiceTests, AProxyNoConnectionCanSpeakIsNamedNotSkipped) {
    // Named without the credentials it may carry: the reason ends up in the stored evidence.
    const std::pair<QString, QString> cases[] = {
        {u"https://me:secret@secure.proxy:443"_s, u"https://secure.proxy:443"_s},
        {u"socks4://old.proxy:1080"_s, u"socks4://old.proxy:1080"_s},
        {u"http://"_s, QString()}};
    for (const auto &[value, given] : cases) {
        SCOPED_TRACE(value.toStdString());
        const ProxyChoice choice =
            ProxyChoice::forUrl(Environment({{u"https_proxy"_s, value}}), QUrl(u"https://svc.example/"_s));
        EXPECT_EQ(choice.kind, Kind::unsupported);
        EXPECT_EQ(choice.given, given);
    }
}

TEST(ProxyChoiceTests, NoProxyFormsMatchTheirHostsOnly) {
    struct Case {
        const char *noProxy;
        const char *host;
        int port;
        bool bypassed;
    };
    const Case cases[] = {
        {"*", "svc.example", 443, true},
        {"svc.example", "svc.example", 443, true},
        {"svc.example", "api.svc.example", 443, true},
        {"svc.example", "notsvc.example", 443, false},
        {"SVC.Example.", "svc.example", 443, true},
        {".svc.example", "svc.example", 443, true},
        {".svc.example", "api.svc.example", 443, true},
        {"*.svc.example", "api.svc.example", 443, true},
        {"other.example, svc.example ", "svc.example", 443, true},
        {"other.example", "svc.example", 443, false},
        {"svc.example:8443", "svc.example", 8443, true},
        {"svc.example:8443", "svc.example", 443, false},
        {"10.1.2.3", "10.1.2.3", 443, true},
        {"10.1.2.3", "10.1.2.4", 443, false},
        {"10.1.2.3:443", "10.1.2.3", 443, true},
        {"10.1.2.3:443", "10.1.2.3", 80, false},
        {"10.0.0.0/8", "10.200.0.1", 443, true},
        {"10.0.0.0/8", "11.0.0.1", 443, false},
        {"192.168.1.0/24", "192.168.1.77", 443, true},
        {"192.168.1.0/24", "192.168.2.1", 443, false},
        {"0.0.0.0/0", "8.8.8.8", 443, true},
        {"10.0.0.0/8", "svc.example", 443, false}, // names are not looked up
        {"fd00::/8", "fd12::5", 443, true},
        {"fd00::/8", "fe80::1", 443, false},
        {"fd12::5", "[fd12::5]", 443, true},
        {"[fd12::5]:8443", "fd12::5", 8443, true},
        {"[fd12::5]:8443", "fd12::5", 443, false},
        {"10.0.0.0/33", "10.0.0.1", 443, false},
        {"", "svc.example", 443, false},
        {" , ", "svc.example", 443, false},
        {".", "svc.example", 443, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.noProxy) + " / " + c.host);
        EXPECT_EQ(ProxyChoice::bypasses(QString::fromUtf8(c.noProxy), QString::fromUtf8(c.host), c.port), c.bypassed);
    }
}
