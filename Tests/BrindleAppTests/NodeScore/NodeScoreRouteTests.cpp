#include "BrindleApp/NodeScore/NodeScoreRoute.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ProxyChoice::Kind;

TEST(NodeScoreRouteTests, TheSystemsSettingsDecideOnlyWhereTheEnvironmentNamesNoProxy) {
    QList<QUrl> asked;
    QNetworkProxy desktop(QNetworkProxy::HttpProxy, u"desk.proxy"_s, 0);
    const auto system = [&](const QUrl &url) {
        asked.append(url);
        return desktop;
    };
    const QUrl url(u"https://svc.example/v1/models"_s);
    struct Case {
        const char *name;
        QHash<QString, QString> variables;
        QNetworkProxy desktop;
        Kind kind;
        QString host;
        int port;
        bool systemAsked;
    };
    const std::vector<Case> cases{
        {"nothing named: the desktop's HTTP proxy, at the usual port",
         {},
         desktop,
         Kind::http,
         u"desk.proxy"_s,
         8080,
         true},
        {"the desktop's SOCKS5 proxy",
         {},
         QNetworkProxy(QNetworkProxy::Socks5Proxy, u"socks.desk"_s, 9050),
         Kind::socks5,
         u"socks.desk"_s,
         9050,
         true},
        {"no proxy anywhere", {}, QNetworkProxy(QNetworkProxy::NoProxy), Kind::direct, {}, 0, true},
        {"the environment first",
         {{u"all_proxy"_s, u"socks5://127.0.0.1:1080"_s}},
         desktop,
         Kind::socks5,
         u"127.0.0.1"_s,
         1080,
         false},
        {"no_proxy without a proxy variable leaves it to the desktop",
         {{u"no_proxy"_s, u"svc.example"_s}},
         desktop,
         Kind::http,
         u"desk.proxy"_s,
         8080,
         true},
        {"no_proxy past the environment's proxy",
         {{u"https_proxy"_s, u"http://127.0.0.1:3128"_s}, {u"no_proxy"_s, u".example"_s}},
         desktop,
         Kind::direct,
         {},
         0,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        desktop = c.desktop;
        const ProxyChoice choice = NodeScoreRoute::ofSystem(Environment(c.variables), system).proxyFor(url);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.host, c.host);
        EXPECT_EQ(choice.port, c.port);
        EXPECT_EQ(asked, c.systemAsked ? QList<QUrl>{url} : QList<QUrl>{});
    }
}
