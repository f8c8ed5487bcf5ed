/*
 * Turns the user's proxy settings into a ProxyChoice for each URL, and converts between
 * ProxyChoice and QNetworkProxy. The function from ofSystem asks the environment first, and only
 * for a `system` answer falls back to the `system` callback, whose Qt proxy fromQt maps back. With
 * no callback, that fallback is direct.
 */
#include "BrindleApp/NodeScore/NodeScoreRoute.h"

NodeScoreRoute NodeScoreRoute::ofSystem(Environment environment, std::function<QNetworkProxy(const QUrl &)> system) {
    NodeScoreRoute route;
    route.proxyFor = [environment = std::move(environment), system = std::move(system)](const QUrl &url) {
        const ProxyChoice choice = ProxyChoice::forUrl(environment, url);
        // Any environment answer other than `system`, direct and unsupported included, is final.
        if (choice.kind != ProxyChoice::Kind::system) return choice;
        return fromQt(system ? system(url) : QNetworkProxy(QNetworkProxy::NoProxy));
    };
    return route;
}

QNetworkProxy NodeScoreRoute::systemProxy(const QUrl &url) {
    // The list is read in order; other types, such as DefaultProxy or FtpCachingProxy, are
    // skipped, and a list with nothing usable ends in NoProxy.
    for (const QNetworkProxy &proxy : QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            // A caching proxy of the system's settings is asked to tunnel like any HTTP proxy.
            return QNetworkProxy(QNetworkProxy::HttpProxy, proxy.hostName(), proxy.port(), proxy.user(),
                                 proxy.password());
        default:
            break;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QNetworkProxy NodeScoreRoute::toQt(const ProxyChoice &choice) {
    switch (choice.kind) {
    case ProxyChoice::Kind::http:
        return QNetworkProxy(QNetworkProxy::HttpProxy, choice.host, static_cast<quint16>(choice.port), choice.user,
                             choice.password);
    case ProxyChoice::Kind::socks5:
        return QNetworkProxy(QNetworkProxy::Socks5Proxy, choice.host, static_cast<quint16>(choice.port), choice.user,
                             choice.password);
    case ProxyChoice::Kind::direct:
    case ProxyChoice::Kind::system:
    case ProxyChoice::Kind::unsupported:
        break;
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

ProxyChoice NodeScoreRoute::fromQt(const QNetworkProxy &proxy) {
    // Host, port and credentials are copied before the type is known; a type other than HTTP or
    // SOCKS5 drops them for a plain direct choice.
    ProxyChoice choice;
    choice.host = proxy.hostName();
    choice.port = proxy.port();
    choice.user = proxy.user();
    choice.password = proxy.password();
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
        choice.kind = ProxyChoice::Kind::http;
        break;
    case QNetworkProxy::Socks5Proxy:
        choice.kind = ProxyChoice::Kind::socks5;
        break;
    default:
        return ProxyChoice::direct();
    }
    // The desktop's settings may leave the port out.
    if (choice.port == 0) choice.port = choice.kind == ProxyChoice::Kind::http ? 8080 : 1080;
    // By here the kind is http or socks5 and the port is nonzero: a SOCKS5 entry with port 0
    // leaves with port 1080.
    return choice;
}
