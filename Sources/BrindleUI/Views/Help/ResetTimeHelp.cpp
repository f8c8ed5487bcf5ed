/*
 * Builds the three strings of the reset-time card from a date, a zone and a language, and measures
 * and paints the card from one shared table of rows, so that sizing and drawing use the same
 * fonts. make sets the title first and returns with empty date and zone lines when the date cannot
 * be placed in the zone. cardSize widens the card to fit its widest row, and paintCard recomputes
 * that size and draws each row in its own 20-high line.
 */
#include "BrindleUI/Views/Help/ResetTimeHelp.h"

#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleUI/Formatters/ZonedDateText.h"
#include "BrindleUI/Theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int cardHeight = 90;
constexpr int minimumCardWidth = 224;
constexpr int sidePadding = 12;

struct Row {
    // A pointer to member, so the one table names the field that each row shows; size and weight
    // give its font and alpha gives the white text's opacity.
    const QString ResetTimeHelp::*text;
    int top; // from the card's top
    int size;
    QFont::Weight weight;
    qreal alpha;
};

// Rows start at 10, 36 and 58 and each takes a 20-high line, so the last one ends at 78, inside
// the 90-high card.
const std::array<Row, 3> rows = {{
    {&ResetTimeHelp::title, 10, 12, QFont::Normal, 0.65},
    {&ResetTimeHelp::date, 36, 15, QFont::DemiBold, 1.0},
    {&ResetTimeHelp::timeZone, 58, 11, QFont::Normal, 0.65},
}};

} // namespace

ResetTimeHelp ResetTimeHelp::make(Date date, const QTimeZone &timeZone, AppLanguage language) {
    ResetTimeHelp help;
    help.title = StatusPanelTexts::resetTimeTitle(language);
    const std::optional<QDateTime> local = ZonedDateText::inZone(date, timeZone);
    // Without a local time only the title is set; the card still sizes and paints, with two empty
    // lines.
    if (!local) return help;
    const QDate day = local->date();
    const QString time = ZonedDateText::hoursMinutes(local->time());
    const QString year = ZonedDateText::fourDigitYear(day.year());
    // English puts the month abbreviation first; any other language gets the year, month and day
    // form with 年, 月 and 日.
    if (language == AppLanguage::english)
        help.date = ZonedDateText::monthAbbreviation(day.month()) + u' ' + QString::number(day.day()) +
                    QStringLiteral(", ") + year + u' ' + time;
    else
        help.date = year + u'年' + QString::number(day.month()) + u'月' + QString::number(day.day()) +
                    QStringLiteral("日 ") + time;
    help.timeZone = StatusPanelTexts::zoneName(timeZone, language) + QStringLiteral(" · ") +
                    ZonedDateText::gmtOffset(local->offsetFromUtc());
    return help;
}

QString ResetTimeHelp::accessibleText() const { return title + u'：' + date + u'，' + timeZone; }

QSize ResetTimeHelp::cardSize() const {
    int width = minimumCardWidth;
    for (const Row &row : rows) {
        const qreal textWidth = QFontMetricsF(Theme::font(row.size, row.weight)).horizontalAdvance(this->*row.text);
        // Example: a row 150.2 wide needs 151 + 24 + 4 = 179, which is under 224, so the width
        // stays 224.
        width = std::max(width, int(std::ceil(textWidth)) + 2 * sidePadding + 4);
    }
    return {width, cardHeight};
}

void ResetTimeHelp::paintCard(QPainter &painter) const {
    const QSize size = cardSize();
    // save and restore give the caller its painter state back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 10, 10);
    painter.fillPath(outline, QColor::fromRgbF(0.145f, 0.153f, 0.169f, 0.98f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.drawPath(outline);
    for (const Row &row : rows) {
        painter.setFont(Theme::font(row.size, row.weight));
        painter.setPen(QColor::fromRgbF(1, 1, 1, float(row.alpha)));
        const QRectF line(sidePadding, row.top, size.width() - 2 * sidePadding, 20);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, this->*row.text);
    }
    painter.restore();
}
