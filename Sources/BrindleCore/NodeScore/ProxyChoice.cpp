/*
 * Decides how a connection reaches a URL from the environment's proxy variables. forUrl() first
 * sends loopback hosts direct, then picks the first non-empty variable for the scheme. It lets
 * no_proxy send the host direct through bypasses(), and finally parse() turns the chosen value
 * into a kind, host, port and credentials. Address parsing and bit-prefix comparison serve both
 * the loopback test and the address and CIDR entries of no_proxy.
 */
#include "BrindleCore/NodeScore/ProxyChoice.h"

#include <QStringList>
#include <arpa/inet.h>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Both families share one 16-byte buffer: IPv4 fills the first 4 bytes. `bits` keeps the families
// apart, so an IPv4 address never matches an IPv6 one.
struct Address {
    std::array<unsigned char, 16> bytes{};
    int bits = 0; // 32 or 128
};

std::optional<Address> parseAddress(const QString &text) {
    Address address;
    const QByteArray latin = text.toLatin1();
    if (::inet_pton(AF_INET, latin.constData(), address.bytes.data()) == 1) {
        address.bits = 32;
        return address;
    }
    if (::inet_pton(AF_INET6, latin.constData(), address.bytes.data()) == 1) {
        address.bits = 128;
        return address;
    }
    return std::nullopt;
}

bool samePrefix(const Address &a, const Address &b, int bits) {
    if (a.bits != b.bits || bits < 0 || bits > a.bits) return false;
    for (int bit = 0; bit < bits; ++bit) {
        const int mask = 0x80 >> (bit % 8);
        if ((a.bytes[bit / 8] & mask) != (b.bytes[bit / 8] & mask)) return false;
    }
    return true;
}

bool isLoopback(const QString &host) {
    if (host == u"localhost" || host.endsWith(u".localhost")) return true;
    const auto address = parseAddress(host);
    if (!address) return false;
    // Every 127.x.x.x address counts as loopback, but in IPv6 only ::1 itself does.
    if (address->bits == 32) return address->bytes[0] == 127;
    // The "::1" literal always parses, so the dereference holds.
    const Address one = *parseAddress(u"::1"_s);
    return samePrefix(*address, one, 128);
}

// One no_proxy entry against the host; the entry is trimmed, in lower case and not empty.
bool entryMatches(QString entry, const QString &host, const std::optional<Address> &hostAddress, int port) {
    // A lone "*" anywhere in the list sends every host direct.
    if (entry == u"*") return true;
    // An optional ":port" after a name, an IPv4 address or a bracketed IPv6 address.
    std::optional<int> entryPort;
    // "[::1]:8080" gives the entry "::1" with port 8080. Anything after "]" other than ":port"
    // rejects the entry.
    if (entry.startsWith(u'[')) {
        const qsizetype close = entry.indexOf(u']');
        if (close < 0) return false;
        const QString rest = entry.mid(close + 1);
        if (rest.startsWith(u':')) {
            bool ok = false;
            entryPort = rest.mid(1).toInt(&ok);
            if (!ok) return false;
        } else if (!rest.isEmpty()) {
            return false;
        }
        entry = entry.mid(1, close - 1);
    } else if (entry.count(u':') == 1) {
        const qsizetype colon = entry.indexOf(u':');
        bool ok = false;
        entryPort = entry.mid(colon + 1).toInt(&ok);
        if (!ok) return false;
        entry = entry.left(colon);
    }
    // An entry without a port matches every port.
    if (entryPort && *entryPort != port) return false;

    QString network = entry;
    std::optional<int> prefix;
    if (const qsizetype slash = entry.indexOf(u'/'); slash >= 0) {
        bool ok = false;
        prefix = entry.mid(slash + 1).toInt(&ok);
        if (!ok) return false;
        network = entry.left(slash);
    }
    if (const auto address = parseAddress(network)) {
        // Addresses are compared with address literals only: no name is looked up to match one.
        if (!hostAddress) return false;
        // Without a prefix the whole width is compared, so a plain address matches only itself.
        return samePrefix(*address, *hostAddress, prefix.value_or(address->bits));
    }
    // A prefix after a name rejects the entry.
    if (prefix) return false;

    // "*.a.b", ".a.b" and "a.b" all become "a.b". The trailing dot is dropped, as bypasses() drops
    // it from the host.
    if (entry.startsWith(u"*.")) entry.remove(0, 1);
    while (entry.startsWith(u'.'))
        entry.remove(0, 1);
    if (entry.endsWith(u'.')) entry.chop(1);
    if (entry.isEmpty()) return false;
    // A suffix must follow a dot, so "xa.b" does not match the entry "a.b".
    return host == entry || host.endsWith(u'.' + entry);
}

// The first of `names` that is set and not empty.
std::optional<QString> firstSet(const Environment &environment, std::initializer_list<const char16_t *> names) {
    // Earlier names take priority. White space alone counts as unset, and the value comes back
    // trimmed.
    for (const char16_t *name : names) {
        const auto value = environment.value(QString::fromUtf16(name));
        if (value && !value->trimmed().isEmpty()) return value->trimmed();
    }
    return std::nullopt;
}

} // namespace

ProxyChoice ProxyChoice::parse(const QString &value) {
    ProxyChoice choice;
    // A value without "://" is read as HTTP, so "proxy:3128" becomes an HTTP proxy on port 3128.
    const QString text = value.contains(u"://") ? value : u"http://"_s + value;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()) {
        choice.kind = Kind::unsupported;
        choice.given.clear(); // it may hold a password where it cannot be told apart
        return choice;
    }
    // Only the unsupported branch below keeps this; the supported kinds clear it before returning.
    choice.given = url.toString(QUrl::RemoveUserInfo);
    if (scheme == u"http") {
        choice.kind = Kind::http;
        // When the value names no port, HTTP uses 8080 and the SOCKS schemes use 1080.
        choice.port = url.port(8080);
    } else if (scheme == u"socks5" || scheme == u"socks5h" || scheme == u"socks") {
        choice.kind = Kind::socks5;
        choice.port = url.port(1080);
    } else {
        choice.kind = Kind::unsupported;
        return choice;
    }
    choice.host = url.host();
    choice.user = url.userName();
    choice.password = url.password();
    choice.given.clear();
    return choice;
}

bool ProxyChoice::bypasses(const QString &noProxy, const QString &host, int port) {
    // Lower case, no brackets and no trailing dot, so the host is in the same form as the entries.
    QString name = host.toLower();
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    if (name.endsWith(u'.')) name.chop(1);
    const std::optional<Address> address = parseAddress(name);
    // Empty items from ",," or a trailing comma are skipped below.
    const QStringList entries = noProxy.toLower().split(u',');
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (!entry.isEmpty() && entryMatches(entry, name, address, port)) return true;
    }
    return false;
}

ProxyChoice ProxyChoice::direct() {
    ProxyChoice choice;
    choice.kind = Kind::direct;
    return choice;
}

ProxyChoice ProxyChoice::forUrl(const Environment &environment, const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    // The loopback test comes before any variable is read, so not even all_proxy applies to
    // localhost.
    if (isLoopback(host)) return direct();

    std::optional<QString> value;
    // For https, https_proxy comes before http_proxy. For http, https_proxy is never read. Any
    // other scheme reads only all_proxy.
    if (scheme == u"https") value = firstSet(environment, {u"https_proxy", u"HTTPS_PROXY"});
    if (!value && (scheme == u"https" || scheme == u"http"))
        value = firstSet(environment, {u"http_proxy", u"HTTP_PROXY"});
    if (!value) value = firstSet(environment, {u"all_proxy", u"ALL_PROXY"});
    // No variable is set: the default kind, system, is returned.
    if (!value) return ProxyChoice{};

    // Lower-case no_proxy wins whenever it is set, even to an empty value, which then bypasses
    // nothing.
    const auto noProxy =
        environment.value(u"no_proxy"_s) ? environment.value(u"no_proxy"_s) : environment.value(u"NO_PROXY"_s);
    // A URL without a port matches ":port" entries at 443 for https and 80 for every other scheme.
    const int port = url.port(scheme == u"https" ? 443 : 80);
    if (noProxy && bypasses(*noProxy, host, port)) return direct();
    return parse(*value);
}
