#pragma once

#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/NodeScore/ProxyChoice.h"

#include <QList>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QUrl>
#include <functional>

// How the node-score run reaches its services: through the proxy the user's settings give for
// each URL, since the run measures the path in use, not the direct line.
struct NodeScoreRoute {
    // The way to one URL; called on the exchanges' thread. Empty: always direct.
    std::function<ProxyChoice(const QUrl &)> proxyFor;
    // Authorities trusted beside the system's (a test's own); peers are always verified.
    QList<QSslCertificate> extraAuthorities;

    // The environment's proxy variables first; where they name none, the system's settings as Qt
    // reads them (desktop settings through libproxy where it has them), which `system` stands for
    // in tests.
    static NodeScoreRoute ofSystem(Environment environment,
                                   std::function<QNetworkProxy(const QUrl &)> system = systemProxy);
    // Qt's answer for `url`: the first proxy in its list that can carry a TCP connection.
    static QNetworkProxy systemProxy(const QUrl &url);
    // The socket-level form of a choice; `system` and `unsupported` have none.
    static QNetworkProxy toQt(const ProxyChoice &choice);
    static ProxyChoice fromQt(const QNetworkProxy &proxy);
};
