#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/ResetCalendar/ResetCalendarSettings.h"

#include <QString>
#include <QUrl>
#include <optional>

// One source post of an announced reset, as published on the social network.
struct CodexResetPost {
    QString id;
    Date publishedAt;
    QString stage; // the service's own stage word, kept as it is
    QString text;  // shown in the Chinese interface
    QString originalText;
    QString url; // the link exactly as the feed wrote it (a valid URL; its scheme's case matters)

    // `url` unchanged when it is a status link of the accepted account on one of the accepted
    // hosts (https, no user info, port 443 or none, path /<account>/status/<number>), else none.
    std::optional<QUrl> sourceURL(const ResetCalendarSettings &settings = ResetCalendarSettings::standard()) const;

    bool operator==(const CodexResetPost &) const = default;
};

namespace CodexResetSourceLinks {
// The source-link check on its own, for a link as written.
bool isAccepted(const QString &link, const ResetCalendarSettings &settings);
} // namespace CodexResetSourceLinks
