#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QString>
#include <QUrl>

// Which way a connection to a URL goes, by the proxy variables of the environment as command-line
// tools read them: the scheme's own variable (https_proxy, then http_proxy, for https; http_proxy
// for http, each in lower case before upper case), else all_proxy; no_proxy sends a host past them.
// A loopback host is never proxied.
struct ProxyChoice {
    enum class Kind {
        direct,
        http,   // HTTP CONNECT
        socks5, // the proxy resolves the host name
        // The environment names no proxy for the URL: the system's settings decide.
        system,
        // A proxy is named that no connection here can speak (an https:// or socks4 proxy);
        // going direct instead would measure another path.
        unsupported,
    };

    Kind kind = Kind::system;
    QString host;
    int port = 0;
    QString user;
    QString password;
    // The proxy as it was given, without its credentials (unsupported).
    QString given;

    bool operator==(const ProxyChoice &) const = default;

    static ProxyChoice direct();
    static ProxyChoice forUrl(const Environment &environment, const QUrl &url);
    // One value of a proxy variable; "host:port" without a scheme is an HTTP proxy.
    static ProxyChoice parse(const QString &value);
    // Whether no_proxy's value sends `host` (a name or an address literal) at `port` direct:
    // "*"; a domain, with or without a leading "." or "*.", matching itself and its subdomains;
    // an address or an address range (CIDR); any of these with ":port" for that port only.
    static bool bypasses(const QString &noProxy, const QString &host, int port);
};
