#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QSize>
#include <QString>
#include <QTimeZone>

class QPainter;

// The three lines of the reset-time card: a title, the date and the time zone.
struct ResetTimeHelp {
    QString title;
    QString date;
    QString timeZone;

    // "Reset time" / "Mar 2, 2026 09:05" / "Local time · GMT+08:00", in the language and zone
    // given; "重置时间" / "2026年3月2日 09:05" / "北京时间 · GMT+08:00" in Chinese.
    static ResetTimeHelp make(Date date, const QTimeZone &timeZone, AppLanguage language);

    // What the card says, as one line for accessibility: title "：" date "，" zone.
    QString accessibleText() const;

    // The card: 90 high and at least 224 wide, wider when a line needs it.
    QSize cardSize() const;
    void paintCard(QPainter &painter) const;

    bool operator==(const ResetTimeHelp &) const = default;
};
