#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

class AccentDot final : public QWidget {
public:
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

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(parent);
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
    QLabel *titleLabel = plainLabel(title, Theme::font(13, QFont::DemiBold), theme.primaryText(), this);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    layout_->addWidget(titleLabel);
    layout_->addSpacing(8 - PanelTheme::sectionHeaderSpacing);
    layout_->addStretch(1);
    count_->setObjectName(QStringLiteral("runningCount"));
    dot_->setObjectName(QStringLiteral("runningDot"));
    layout_->addWidget(dot_);
    layout_->addWidget(count_);
    setBadge(QString(), 11);
}

void SectionHeader::addButton(QWidget *button) { layout_->insertWidget(layout_->indexOf(dot_), button); }

void SectionHeader::setBadge(const QString &text, qreal pointSize) {
    count_->setText(text);
    count_->setFont(Theme::font(pointSize));
    dot_->setVisible(!text.isEmpty());
    count_->setVisible(!text.isEmpty());
}

QString SectionHeader::badgeText() const { return count_->text(); }

bool SectionHeader::badgeShown() const { return !count_->isHidden(); }
