#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where the reset calendar comes from and which source posts it may link to. The program's
// values are fixed when it is built; tests make their own (a loopback service, say).
struct ResetCalendarSettings {
    QUrl serviceBaseURL;     // scheme and host of the calendar service, no path
    QStringList socialHosts; // the social network's accepted host names, lower case
    QString socialAccount;   // the one account whose posts are accepted, lower case

    // The values built into the program, made once.
    static const ResetCalendarSettings &standard();
    // Lower-cases the hosts and the account, so callers may pass them in any case.
    static ResetCalendarSettings make(const QUrl &serviceBaseURL, const QStringList &socialHosts,
                                      const QString &socialAccount);

    QUrl apiURL() const;      // the feed: "/api/v1/codex-resets/recent"
    QUrl calendarURL() const; // the human-readable calendar page: "/codex-reset"

    bool operator==(const ResetCalendarSettings &) const = default;
};
