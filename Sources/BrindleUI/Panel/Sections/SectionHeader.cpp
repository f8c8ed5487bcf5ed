/*
 * Builds the header row from left to right: the title, a fixed gap and a stretch, any added
 * buttons, then the accent dot and the running count. addButton inserts each button just before
 * the dot, so buttons always sit between the stretch and the badge in the order they were added.
 * setBadge shows or hides the dot and the count together, and badgeShown reads the count's own
 * hidden flag. The title reports a tiny minimum width and elides itself at word boundaries, so it
 * is the part that shrinks when the row is too narrow.
 */
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/TextFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

class AccentDot final : public QWidget {
public:
    // The dot has a fixed 6 by 6 size and is painted as a filled ellipse with no outline, covering
    // its whole rect.
    AccentDot(QColor color, QWidget *parent) : QWidget(parent), color_(std::move(color)) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor color_;
};

// The title asks for its whole width, but is the one to give way when the header is too narrow
// for it and the buttons: it ends in "…" rather than being cut, and the buttons stay whole.
class TitleLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        // The minimum width is one ellipsis character, so the layout may squeeze the title down to
        // that while the fixed-width buttons and count keep their full size.
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect box = contentsRect();
        // Elided to the current contents width on every paint, so text() keeps the full title and
        // a wider header shows more of it again.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         TextFit::elideWords(text(), QFontMetricsF(font()), box.width()));
    }
};

// The template lets the title be built as a TitleLabel with the same set-up as the count;
// PlainText keeps the text from ever being read as rich text.
template <typename Label = QLabel>
Label *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent) {
    auto *label = new Label(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

SectionHeader::SectionHeader(const QString &title, PanelTheme theme, QWidget *parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), dot_(new AccentDot(theme.accent(), this)),
      count_(plainLabel(QString(), Theme::font(11), theme.accent(), this)) {
    setObjectName(QStringLiteral("sectionHeader"));
    layout_->setContentsMargins(PanelTheme::sectionHorizontalPadding, 12, PanelTheme::sectionHorizontalPadding, 5);
    layout_->setSpacing(PanelTheme::sectionHeaderSpacing);
    QLabel *titleLabel = plainLabel<TitleLabel>(title, Theme::font(13, QFont::DemiBold), theme.primaryText(), this);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    layout_->addWidget(titleLabel);
    layout_->addSpacing(8 - PanelTheme::sectionHeaderSpacing);
    layout_->addStretch(1);
    count_->setObjectName(QStringLiteral("runningCount"));
    // A fixed horizontal policy keeps the count from being squeezed when the title gives way.
    count_->setSizePolicy(QSizePolicy::Fixed, count_->sizePolicy().verticalPolicy());
    dot_->setObjectName(QStringLiteral("runningDot"));
    layout_->addWidget(dot_);
    layout_->addWidget(count_);
    // Starts with empty text, so the dot and the count are hidden until a badge is set.
    setBadge(QString(), 11);
}

void SectionHeader::addButton(QWidget *button) {
    // A button's text is never cut: the title gives way first.
    button->setSizePolicy(QSizePolicy::Fixed, button->sizePolicy().verticalPolicy());
    // Inserting at the dot's current index places each new button after earlier ones and before
    // the badge.
    layout_->insertWidget(layout_->indexOf(dot_), button);
}

void SectionHeader::setBadge(const QString &text, qreal pointSize) {
    count_->setText(text);
    count_->setFont(Theme::font(pointSize));
    dot_->setVisible(!text.isEmpty());
    count_->setVisible(!text.isEmpty());
}

QString SectionHeader::badgeText() const { return count_->text(); }

// isHidden rather than isVisible, so the answer does not depend on whether the header itself is on
// screen yet.
bool SectionHeader::badgeShown() const { return !count_->isHidden(); }
