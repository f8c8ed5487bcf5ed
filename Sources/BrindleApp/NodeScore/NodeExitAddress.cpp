/*
 * Takes the first line of a trace body that starts with "ip=", checks that the rest holds only
 * characters an address literal uses, and lets QHostAddress parse it and give it back in canonical
 * form.
 */
#include "BrindleApp/NodeScore/NodeExitAddress.h"

#include <QAbstractSocket>
#include <QHostAddress>

std::optional<QString> NodeExitAddress::fromTrace(const QString &body) {
    const QStringList lines = body.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Only the first "ip=" line is judged. If it is rejected, later lines are never tried.
        if (!line.startsWith(QLatin1String("ip="))) continue;
        const QString text = line.mid(3);
        // Digits, dots and colons only: no scope id, no shortened forms smuggling other text.
        for (const QChar c : text)
            if (!(c.isDigit() || c == u'.' || c == u':' || (c.toLower() >= u'a' && c.toLower() <= u'f')))
                return std::nullopt;
        QHostAddress address;
        if (!address.setAddress(text)) return std::nullopt;
        const auto protocol = address.protocol();
        if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol) return std::nullopt;
        // For example "ip=2001:DB8::1" comes back as "2001:db8::1".
        return address.toString();
    }
    return std::nullopt;
}
