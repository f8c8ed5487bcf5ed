/*
 * Builds the quota block of the status panel and refills it from the model on each reload. The
 * constructor lays out a header (provider picker, title, plan badge) over two QuotaRowView rows
 * and three plain-text status labels, then calls reload once so the widgets start out filled.
 * reload reads the selected provider, builds StatusPanelQuotaData from the model's snapshot and
 * current time, and turns each window into a row Content through one QuotaRowTexts; a row with no
 * window is hidden. The picker is the one control here that writes to the model, through
 * selectQuotaProvider.
 */
#include "BrindleUI/Panel/QuotaSection.h"

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleUI/Panel/QuotaRowTexts.h"
#include "BrindleUI/Panel/QuotaRowView.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/ButtonHelp.h"
#include "BrindleUI/Views/SegmentedControl.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

// The plan's name on a pale capsule.
class PlanBadge final : public QWidget {
public:
    // A fixed size policy keeps the badge at its sizeHint, so the header's stretch, not the badge,
    // takes any spare width.
    PlanBadge(PanelTheme theme, QWidget *parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("planBadge"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // updateGeometry is needed because sizeHint depends on the text's width; without it the layout
    // keeps the old size and a longer name would be clipped.
    void setText(const QString &text) {
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    const QString &text() const { return text_; }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(Theme::font(11));
        // Adds 14 px across (7 on each side) and 6 px down (3 above and below) around the text,
        // rounded up: a text 40.2 px wide and 13.1 px tall gives 55 by 20.
        return {int(std::ceil(metrics.horizontalAdvance(text_))) + 14, int(std::ceil(metrics.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The separator colour with its alpha set to 0.22 makes the pale fill behind the text.
        QColor fill = theme_.separator();
        fill.setAlphaF(0.22f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // A corner radius of half the height turns both ends into full semicircles, which gives
        // the capsule shape.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setFont(Theme::font(11));
        painter.setPen(theme_.secondaryText());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    PanelTheme theme_;
    QString text_;
};

namespace {

// The top padding is set as a contents margin because the section's layout has zero spacing, so
// each label's own margin sets its gap from the widget above.
QLabel *makeLabel(const QString &name, qreal size, const QColor &color, int topPadding, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Status texts can carry what a tool printed: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(size));
    label->setContentsMargins(0, topPadding, 0, 0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// The segment titles must stay in the order of QuotaProviders::allCases, since a chosen segment's
// index is looked up in allCases, and reload maps the claude provider to index 1 and every other
// provider to 0.
QuotaSection::QuotaSection(StatusPanelModel &model, AppText text, PanelTheme theme, QTimeZone timeZone, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), theme_(theme), timeZone_(std::move(timeZone)),
      picker_(new SegmentedControl(
          {QuotaProviders::title(QuotaProvider::codex), QuotaProviders::title(QuotaProvider::claude)}, theme, this)),
      badge_(new PlanBadge(theme, this)), primaryRow_(new QuotaRowView(QuotaRowView::Size::primary, theme, this)),
      secondaryRow_(new QuotaRowView(QuotaRowView::Size::secondary, theme, this)),
      waitingLabel_(makeLabel(QStringLiteral("waitingLabel"), 13, theme.tertiaryText(), 12, this)),
      resetUnknownLabel_(makeLabel(QStringLiteral("resetUnknownLabel"), 11, theme.tertiaryText(), 7, this)),
      statusLabel_(makeLabel(QStringLiteral("quotaStatusLabel"), 11, theme.secondaryText(), 9, this)) {
    setObjectName(QStringLiteral("quotaSection"));
    picker_->setObjectName(QStringLiteral("providerPicker"));
    picker_->setAccessibleName(StatusPanelTexts::pickerLabel());
    connect(picker_, &SegmentedControl::segmentChosen, this,
            [this](int index) { model_.selectQuotaProvider(QuotaProviders::allCases.at(std::size_t(index))); });

    auto *title = new QLabel(StatusPanelTexts::quotaTitle(text_.language), this);
    title->setObjectName(QStringLiteral("quotaTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(Theme::font(13, QFont::DemiBold));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, theme_.primaryText());
    title->setPalette(palette);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(picker_, 0, Qt::AlignVCenter);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    // Adds 8 minus the header's spacing, which is zero while the spacing is 8; the badge's extra
    // gap changes if setSpacing does.
    header->addSpacing(8 - header->spacing());
    header->addWidget(badge_, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    // Rows and labels stack with no spacing, so apart from these outer margins every vertical gap
    // comes from the children's own paddings.
    layout->setContentsMargins(PanelTheme::sectionHorizontalPadding, 14, PanelTheme::sectionHorizontalPadding, 13);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(primaryRow_);
    layout->addWidget(secondaryRow_);
    layout->addWidget(waitingLabel_);
    layout->addWidget(resetUnknownLabel_);
    layout->addWidget(statusLabel_);
    // Fills the widgets once at construction, before the section is first shown.
    reload();
}

QColor QuotaSection::barColor() const {
    return model_.selectedQuotaProvider() == QuotaProvider::claude ? PanelTheme::claudeBar() : theme_.accent();
}

void QuotaSection::reload() {
    const QuotaProvider provider = model_.selectedQuotaProvider();
    picker_->setSelectedIndex(provider == QuotaProvider::claude ? 1 : 0);

    // The data is built once per reload, and both rows and all labels read from it, so they
    // describe the same snapshot.
    const StatusPanelQuotaData data = StatusPanelQuotaData::make(model_.snapshot(), model_.now());
    // With no plan name the badge reads "--"; it is shown for the codex provider even then, but
    // for other providers only when a name exists.
    badge_->setText(data.planName.value_or(QStringLiteral("--")));
    badge_->setVisible(provider == QuotaProvider::codex || data.planName.has_value());

    // allUnknown is worked out once from the data and read back below as texts.allResetsUnknown.
    const QuotaRowTexts texts{text_, model_.now(), timeZone_, QuotaRowTexts::allUnknown(data)};
    // A stale reading draws both rows at 45% opacity rather than hiding them.
    const qreal opacity = model_.quotaStale() ? 0.45 : 1.0;
    // A row without a window is hidden and left untouched, so it keeps its last content until a
    // window returns.
    const auto fill = [&](QuotaRowView *row, const std::optional<StatusPanelQuotaWindow> &window, bool primary) {
        row->setVisible(window.has_value());
        if (!window) return;
        QuotaRowView::Content content;
        content.percent = texts.percent(*window);
        content.label = texts.windowLabel(*window);
        content.barPercent = window->remainingPercent;
        // The primary and secondary rows word their reset lines through different functions.
        content.resetLabel = primary ? texts.primaryResetLabel(*window) : texts.secondaryResetLabel(*window);
        // The reset-time card is made only when the reset time exists and its seconds are finite;
        // a NaN or infinite value leaves resetTime empty, which hides the row's info symbol.
        if (window->resetsAt && std::isfinite(window->resetsAt->secondsSince1970))
            content.resetTime = ResetTimeHelp::make(*window->resetsAt, timeZone_, text_.language);
        content.resetInfoName = StatusPanelTexts::viewResetTime(text_.language);
        content.barColor = barColor();
        content.opacity = opacity;
        row->setContent(std::move(content));
    };
    fill(primaryRow_, data.primaryWindow, true);
    fill(secondaryRow_, data.secondaryWindow, false);

    // With no rows, the waiting label stands in for them and shows the model's status, or the
    // default waiting text when the status is empty.
    const bool noRows = !data.primaryWindow && !data.secondaryWindow;
    const QString status = model_.quotaStatus();
    waitingLabel_->setVisible(noRows);
    waitingLabel_->setText(status.isEmpty() ? StatusPanelTexts::waitingForData(text_.language) : status);
    // The reset-unknown line and the status line show only under rows, so the status text never
    // shows twice.
    resetUnknownLabel_->setVisible(!noRows && texts.allResetsUnknown);
    resetUnknownLabel_->setText(StatusPanelTexts::resetTimeNotReceived(text_.language));
    statusLabel_->setVisible(!noRows && !status.isEmpty());
    statusLabel_->setText(status);
    // The status line sits 3 px under the reset-unknown line but 9 px under the rows when that
    // line is hidden.
    statusLabel_->setContentsMargins(0, texts.allResetsUnknown ? 3 : 9, 0, 0);
    // Runs on every reload, so installButtonHelp always receives the model's current quotaDetail.
    installButtonHelp(statusLabel_, model_.quotaDetail());
}
