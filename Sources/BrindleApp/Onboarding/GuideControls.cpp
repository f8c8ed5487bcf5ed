/*
 * Paints the onboarding guide's controls by hand with QPainter. A GuideButton's kind sets both its
 * size hint and how it is drawn. Plain buttons take their colour, font size and optional symbol
 * from setPlainLook, which asks for a new layout. The card, divider, status dot and step dots each
 * draw themselves in the guide's theme colours. The status label pads its text row to leave room
 * for its dot.
 */
#include "BrindleApp/Onboarding/GuideControls.h"

#include "BrindleApp/Onboarding/GuideStyle.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/FocusRing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

GuideButton::GuideButton(Kind kind, const QString &title, QWidget *parent) : QAbstractButton(parent), kind_(kind) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    plainColor_ = Theme::Guide::muted();
    // The fixed size equals the primary size hint; the other kinds size from their hints.
    if (kind_ == Kind::primary) setFixedSize(300, 42);
}

void GuideButton::setPlainLook(const QColor &color, qreal fontSize, std::optional<Symbol> symbol) {
    plainColor_ = color;
    plainSize_ = fontSize;
    // The symbol is rendered at the rounded font size, so 11 gives an 11-pixel pixmap. With no
    // symbol the pixmap is null, and it then adds no width.
    symbol_ = symbol ? Symbols::pixmap(*symbol, color, qRound(fontSize)) : QPixmap();
    // The size hint depends on the font size and the symbol, so the layout is asked again.
    updateGeometry();
    update();
}

QSize GuideButton::sizeHint() const {
    switch (kind_) {
    case Kind::primary:
        return {300, 42};
    case Kind::small: {
        const QFontMetrics metrics(Theme::font(10));
        // The text's advance plus 20 for padding, at a fixed 25 high.
        return {metrics.horizontalAdvance(text()) + 20, 25};
    }
    case Kind::plain: {
        const QFontMetrics metrics(Theme::font(plainSize_));
        // With a symbol at size 11 it takes 11 + 4 = 15, so the width is text + 15 + 4.
        const int symbolWidth = symbol_.isNull() ? 0 : qRound(plainSize_) + 4;
        return {metrics.horizontalAdvance(text()) + symbolWidth + 4, metrics.height() + 6};
    }
    }
    // Reached only for a value outside the three kinds.
    return {};
}

void GuideButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    switch (kind_) {
    case Kind::primary:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.963f, 0.970f, 0.985f));
        // A radius of half the height makes a capsule: 42 high gives 21.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setFont(Theme::font(13, QFont::DemiBold));
        painter.setPen(QColor::fromRgbF(0.087f, 0.107f, 0.148f));
        painter.drawText(box, Qt::AlignCenter, text());
        break;
    case Kind::small:
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? Theme::Guide::border() : Theme::Guide::smallButtonFill());
        painter.drawRoundedRect(box, 5, 5);
        painter.setFont(Theme::font(10));
        painter.setPen(Theme::Guide::text());
        painter.drawText(box, Qt::AlignCenter, text());
        break;
    case Kind::plain: {
        painter.setFont(Theme::font(plainSize_));
        const QFontMetrics metrics(painter.font());
        const int symbolWidth = symbol_.isNull() ? 0 : qRound(plainSize_) + 4;
        const qreal width = metrics.horizontalAdvance(text()) + symbolWidth;
        // Symbol and text are centred as one group: x starts at half the width left over.
        qreal x = (box.width() - width) / 2;
        if (!symbol_.isNull()) {
            const qreal size = plainSize_;
            // The symbol is a square the size of the font, centred vertically.
            painter.drawPixmap(QRectF(x, (box.height() - size) / 2, size, size), symbol_, QRectF(symbol_.rect()));
            x += symbolWidth;
        }
        painter.setPen(plainColor_);
        painter.drawText(QRectF(x, 0, box.width() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        break;
    }
    }
    if (hasFocus()) {
        // On the button's own edge, so the page around it keeps its places.
        const qreal radius = kind_ == Kind::primary ? box.height() / 2 : kind_ == Kind::small ? 5 : 4;
        FocusRing::paint(painter, box, Theme::Guide::focusRing(), radius);
    }
}

GuideCard::GuideCard(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius) {}

void GuideCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::Guide::border(), 1));
    painter.setBrush(Theme::Guide::card());
    // Inset by half a pixel so the 1-pixel border lies wholly inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

GuideDivider::GuideDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

void GuideDivider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Guide::border());
}

namespace {
constexpr int dotSize = 5;
constexpr int dotGap = 5;
} // namespace

GuideStatusLabel::GuideStatusLabel(QWidget *parent) : QWidget(parent), label_(Theme::makeLabel({}, 10, {})) {
    auto *row = new QHBoxLayout(this);
    // A left margin of 5 + 5 = 10 keeps the text clear of the dot painted at x 0.
    row->setContentsMargins(dotSize + dotGap, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(label_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GuideStatusLabel::setStatus(const OnboardingTexts::Status &status) {
    color_ = GuideStyle::color(status.tone);
    label_->setText(status.text);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, color_);
    label_->setPalette(palette);
    update();
}

QString GuideStatusLabel::text() const { return label_->text(); }

// The dot is centred vertically: a height of 20 puts its top at 7.
QRect GuideStatusLabel::dotRect() const { return {0, (height() - dotSize) / 2, dotSize, dotSize}; }

void GuideStatusLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(dotRect());
}

GuideStepDots::GuideStepDots(QWidget *parent) : QWidget(parent) { setFixedSize(sizeHint()); }

// Four 5-wide dots with three 7-wide gaps give 41, matching paint's 12 step (dots at 0, 12, 24 and
// 36). The height is 2 + 5 = 7.
QSize GuideStepDots::sizeHint() const { return {4 * 5 + 3 * 7, 2 + 5}; }

void GuideStepDots::setCurrent(int index) {
    // Any index outside 0 to 3 lights no dot.
    current_ = index;
    update();
}

void GuideStepDots::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < 4; ++index) {
        painter.setBrush(index == current_ ? Theme::Guide::text() : Theme::Guide::border());
        painter.drawEllipse(QRectF(index * 12, 2, 5, 5));
    }
}
