/*
 * A flat button row that paints itself: an optional rounded ground, the Look's icon on the left, a
 * title over a subtitle, both elided, and a chevron on the right. Look supplies the insets, the
 * padding, the icon frame and the drawing callback. setLines only stores the text and repaints, so
 * the row's height never depends on its text.
 */
#include "BrindleUI/Panel/Sections/SessionRow.h"

#include "BrindleUI/Panel/Sections/SectionColors.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"

#include <QPainter>

namespace {

constexpr int horizontalPadding = 16;
constexpr int spacing = 8;
constexpr QSize chevronFrame(20, 20);

} // namespace

SessionRow::SessionRow(Look look, PanelTheme theme, QWidget *parent)
    : HelpButton(parent), look_(std::move(look)), theme_(theme) {
    setFlat(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void SessionRow::setLines(const QString &title, const QString &subtitle) {
    title_ = title;
    subtitle_ = subtitle;
    update();
}

QSize SessionRow::sizeHint() const {
    // The text block is the title line, a 2-pixel gap and the subtitle line, in the same fonts
    // paintEvent uses.
    const int lines = QFontMetrics(Theme::font(13)).height() + 2 + QFontMetrics(Theme::font(12)).height();
    const QMargins ground = look_.groundInset;
    // The full panel width; the height is the taller of the text block and the icon, plus vertical
    // padding on both sides and the ground's top and bottom insets.
    return {PanelTheme::panelWidth,
            std::max(lines, look_.iconFrame.height()) + 2 * look_.verticalPadding + ground.top() + ground.bottom()};
}

void SessionRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect inner = rect().marginsRemoved(look_.groundInset);
    if (look_.hasGround) {
        painter.setPen(Qt::NoPen);
        // The ground is the separator colour at a tenth of its alpha.
        painter.setBrush(SectionColors::faded(theme_.separator(), 0.1));
        painter.drawRoundedRect(QRectF(inner), 12, 12);
    }
    const QRect content =
        inner.adjusted(horizontalPadding, look_.verticalPadding, -horizontalPadding, -look_.verticalPadding);
    // Without a drawIcon callback the icon frame's width is still reserved, since left below
    // always adds it.
    if (look_.drawIcon)
        look_.drawIcon(painter, QRectF(content.left(), content.center().y() + 1 - look_.iconFrame.height() / 2.0,
                                       look_.iconFrame.width(), look_.iconFrame.height()));

    const QFont titleFont = Theme::font(13);
    const QFont subtitleFont = Theme::font(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int left = content.left() + look_.iconFrame.width() + spacing;
    // Example: content from x 16 to 303 with a 20-wide icon gives left = 16 + 20 + 8 = 44 and room
    // = 304 − 20 − 8 − 44 = 232; a narrower row clamps room at 0.
    const int room = std::max(0, content.right() + 1 - chevronFrame.width() - spacing - left);
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    // Centres the two-line block vertically in the content area.
    const int top = content.top() + (content.height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(theme_.primaryText());
    painter.drawText(QRect(left, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title_, Qt::ElideRight, room));
    painter.setFont(subtitleFont);
    painter.setPen(theme_.tertiaryText());
    painter.drawText(QRect(left, top + titleMetrics.height() + 2, room, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, room));
    // The chevron sits in a 20 by 20 frame at the content's right edge, centred vertically and
    // drawn at size 11.
    Symbols::draw(painter, Symbol::chevronRight,
                  QRectF(content.right() + 1 - chevronFrame.width(),
                         content.top() + (content.height() - chevronFrame.height()) / 2.0, chevronFrame.width(),
                         chevronFrame.height()),
                  11, theme_.tertiaryText());
}
