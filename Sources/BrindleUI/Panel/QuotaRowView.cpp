/*
 * Draws one quota row: a percent and window label on a shared baseline, a rounded progress bar
 * below, and an optional reset line with a hoverable info icon beside it. Every vertical position
 * derives from the size-specific Metrics. barRect stacks padding, the percent line and spacing;
 * resetLineTop adds spacing below the bar, and sizeHint and placeInfoIcon both build on these.
 * setContent stores new content, then repositions the icon and asks for relayout and repaint. Rows
 * with opacity below one are painted through an offscreen layer.
 */
#include "BrindleUI/Panel/QuotaRowView.h"

#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal smallTextSize = 11;
constexpr int resetLineSpacing = 5;
constexpr int infoSymbolSize = 13;

QFont percentFont(int size) { return Theme::font(size, QFont::DemiBold); }
QFont smallFont() { return Theme::font(smallTextSize); }
// Rounded up so fractional font heights never make a line overlap the next element.
int lineHeight(const QFont &font) { return int(std::ceil(QFontMetricsF(font).height())); }
} // namespace

// The reset line's info symbol: its whole square shows the reset-time card on hover.
class QuotaResetInfoIcon final : public QWidget {
public:
    QuotaResetInfoIcon(PanelTheme theme, QWidget *parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("resetInfo"));
        resize(infoSymbolSize, infoSymbolSize);
    }
    // Set from the row's content by setContent and applied in paintEvent, so the icon fades with
    // the row.
    qreal opacity = 1;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setOpacity(opacity);
        // The symbol is drawn at 11 inside the 13-pixel widget square.
        Symbols::draw(painter, Symbol::infoCircle, rect(), 11, theme_.secondaryText());
    }

private:
    PanelTheme theme_;
};

// The icon is a child widget rather than painted, so it can receive hover; it starts hidden until
// content with a reset time arrives.
QuotaRowView::QuotaRowView(Size size, PanelTheme theme, QWidget *parent)
    : QWidget(parent), size_(size), theme_(theme), infoIcon_(new QuotaResetInfoIcon(theme, this)) {
    setObjectName(size == Size::primary ? QStringLiteral("primaryQuotaRow") : QStringLiteral("secondaryQuotaRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    infoIcon_->hide();
}

QuotaRowView::Metrics QuotaRowView::metrics() const {
    if (size_ == Size::primary) return {9, 5, 28, 8, 5};
    return {10, 4, 17, 7, 4};
}

void QuotaRowView::setContent(Content content) {
    content_ = std::move(content);
    infoIcon_->opacity = content_.opacity;
    // The icon needs both a reset line to sit beside and a reset time for its card.
    const bool showsInfo = content_.resetLabel && content_.resetTime;
    if (showsInfo) {
        installResetTimeHelp(infoIcon_, *content_.resetTime);
        infoIcon_->setAccessibleName(content_.resetInfoName);
    }
    infoIcon_->setVisible(showsInfo);
    placeInfoIcon();
    // The hint's height depends on whether a reset line exists, so the layout must be told.
    updateGeometry();
    update();
}

// Zero and negative percents draw no fill; values above 100 are clamped. Example: 40 on a 285-wide
// bar gives 114; 150 gives the full 285.
qreal QuotaRowView::filledWidth(std::optional<qint64> percent, qreal width) {
    if (!percent || *percent < 1) return 0;
    return width * qreal(std::min<qint64>(*percent, 100)) / 100.0;
}

int QuotaRowView::percentLineHeight() const { return lineHeight(percentFont(metrics().percentSize)); }

QRectF QuotaRowView::barRect() const {
    const Metrics m = metrics();
    return {0, qreal(m.topPadding + percentLineHeight() + m.spacing), qreal(width()), qreal(m.barHeight)};
}

int QuotaRowView::resetLineTop() const { return int(barRect().bottom()) + metrics().spacing; }

QSize QuotaRowView::sizeHint() const {
    int height = int(barRect().bottom());
    if (content_.resetLabel) height = resetLineTop() + lineHeight(smallFont());
    // The width is the panel width less the section padding on both sides, independent of content.
    return {PanelTheme::panelWidth - 2 * PanelTheme::sectionHorizontalPadding, height};
}

void QuotaRowView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeInfoIcon();
}

void QuotaRowView::placeInfoIcon() {
    // With no reset line the icon is hidden, so its position does not matter.
    if (!content_.resetLabel) return;
    const qreal textWidth = QFontMetricsF(smallFont()).horizontalAdvance(*content_.resetLabel);
    // Integer centring on the reset line; a 14-pixel line gives (14 - 13) / 2 = 0, so the icon
    // sits at the line's top.
    const int top = resetLineTop() + (lineHeight(smallFont()) - infoSymbolSize) / 2;
    infoIcon_->move(int(std::ceil(textWidth)) + resetLineSpacing, top);
}

void QuotaRowView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (content_.opacity >= 1) {
        paintContent(painter);
        return;
    }
    // Faded as one picture, so that the bar's track does not show through its fill.
    const qreal ratio = painter.device()->devicePixelRatioF();
    // Sized in device pixels and tagged with the ratio so text stays sharp on high-density
    // screens; the fill is needed because a new QImage's contents are undefined.
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // Scoped so the layer painter ends before the image is drawn.
        QPainter layerPainter(&layer);
        paintContent(layerPainter);
    }
    painter.setOpacity(content_.opacity);
    painter.drawImage(QPointF(0, 0), layer);
}

void QuotaRowView::paintContent(QPainter &painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const Metrics m = metrics();

    // The percent and the window's name share the first baseline.
    const QFont big = percentFont(m.percentSize);
    const qreal baseline = m.topPadding + QFontMetricsF(big).ascent();
    painter.setFont(big);
    painter.setPen(theme_.primaryText());
    painter.drawText(QPointF(0, baseline), content_.percent);
    // The label starts after the percent's measured width plus the size-specific gap, so longer
    // percents push it right.
    const qreal labelX = QFontMetricsF(big).horizontalAdvance(content_.percent) + m.percentSpacing;
    painter.setFont(smallFont());
    painter.setPen(theme_.secondaryText());
    painter.drawText(QPointF(labelX, baseline), content_.label);

    const QRectF bar = barRect();
    QColor track = theme_.separator();
    track.setAlphaF(0.32f);
    // A radius of half the height gives fully round ends to both track and fill.
    const qreal radius = bar.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(bar, radius, radius);
    painter.fillPath(trackPath, track);
    const qreal filled = filledWidth(content_.barPercent, bar.width());
    if (filled > 0) {
        QPainterPath fill;
        // The fill is its own rounded rectangle from the bar's left, so short fills still have
        // round ends.
        fill.addRoundedRect(QRectF(bar.topLeft(), QSizeF(filled, bar.height())), radius, radius);
        painter.fillPath(fill, content_.barColor);
    }

    if (content_.resetLabel) {
        painter.setFont(smallFont());
        painter.setPen(theme_.tertiaryText());
        // One line, left-aligned and vertically centred in the band that placeInfoIcon and
        // sizeHint also assume.
        painter.drawText(QRectF(0, resetLineTop(), width(), lineHeight(smallFont())),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *content_.resetLabel);
    }
}
