#include "BrindleCore/ResetCalendar/CodexResetPost.h"

#include <QChar>

namespace CodexResetSourceLinks {

namespace {
// Every code point must be a number of its own (decimal digits of any script, numerals).
bool isAllNumbers(const QString &text) {
    if (text.isEmpty()) return false;
    for (const char32_t codePoint : text.toUcs4())
        if (!QChar::isNumber(codePoint)) return false;
    return true;
}
} // namespace

bool isAccepted(const QString &link, const ResetCalendarSettings &settings) {
    // QUrl lower-cases the scheme it parses, so the case-sensitive test looks at the text itself.
    if (!link.startsWith(QLatin1String("https:"))) return false;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https") return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty()) return false;
    if (url.port() != -1 && url.port() != 443) return false;
    if (!settings.socialHosts.contains(url.host().toLower())) return false;
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 3) return false;
    if (pieces[0].toLower() != settings.socialAccount) return false;
    if (pieces[1] != u"status") return false;
    return isAllNumbers(pieces[2]);
}

} // namespace CodexResetSourceLinks

std::optional<QUrl> CodexResetPost::sourceURL(const ResetCalendarSettings &settings) const {
    if (!CodexResetSourceLinks::isAccepted(url, settings)) return std::nullopt;
    return QUrl(url, QUrl::StrictMode);
}
