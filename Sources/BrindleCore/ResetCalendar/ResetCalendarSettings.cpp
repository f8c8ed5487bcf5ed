/*
 * Builds the reset calendar's settings from build-time values and derives the service's two URLs
 * from its base. standard builds one shared instance on first use. make trims and lower-cases the
 * hosts and the account, so code comparing them against parsed links only has to lower-case the
 * link side.
 */
#include "BrindleCore/ResetCalendar/ResetCalendarSettings.h"

#include "BuildSettings.h"

const ResetCalendarSettings &ResetCalendarSettings::standard() {
    // The function-local static is built once, on the first call. The host list is split on ';'
    // and empty pieces are dropped, so "a.com;;b.com" gives two hosts.
    static const ResetCalendarSettings settings =
        make(QUrl(QStringLiteral("https://") + QString::fromUtf8(BuildSettings::resetCalendarHost), QUrl::StrictMode),
             QString::fromUtf8(BuildSettings::socialHosts).split(u';', Qt::SkipEmptyParts),
             QString::fromUtf8(BuildSettings::socialAccount));
    return settings;
}

ResetCalendarSettings ResetCalendarSettings::make(const QUrl &serviceBaseURL, const QStringList &socialHosts,
                                                  const QString &socialAccount) {
    ResetCalendarSettings settings;
    settings.serviceBaseURL = serviceBaseURL;
    for (const QString &host : socialHosts)
        settings.socialHosts.append(host.trimmed().toLower());
    settings.socialAccount = socialAccount.trimmed().toLower();
    return settings;
}

namespace {
QUrl withPath(const QUrl &base, const QString &path) {
    // An invalid base, or one without a host, gives an empty QUrl, so both derived URLs are
    // invalid rather than bare paths.
    if (!base.isValid() || base.host().isEmpty()) return QUrl();
    QUrl url = base;
    // setPath replaces any path the base already had rather than appending to it.
    url.setPath(path);
    return url;
}
} // namespace

QUrl ResetCalendarSettings::apiURL() const {
    return withPath(serviceBaseURL, QStringLiteral("/api/v1/codex-resets/recent"));
}

QUrl ResetCalendarSettings::calendarURL() const { return withPath(serviceBaseURL, QStringLiteral("/codex-reset")); }
