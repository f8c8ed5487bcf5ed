#pragma once

#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/ResetCalendar/ResetForecastTexts.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/Sections/PanelSectionWidget.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Views/Help/HelpButton.h"

#include <optional>

class SectionTextButton;
class StatusPanelModel;

namespace ResetForecastTexts {
// Orange for reset credits, green for a confirmed reset, the accent colour otherwise.
QColor accent(const CodexResetEvent &event, const PanelTheme &theme);
} // namespace ResetForecastTexts

// The next announced reset as a card that opens its source post, or a quiet line when none is
// announced. Disabled, with its help still shown, when the post has no usable link.
class ResetCalendarCard final : public HelpButton {
    Q_OBJECT
public:
    ResetCalendarCard(AppText text, PanelTheme theme, QWidget *parent = nullptr);
    void setEvent(const std::optional<CodexResetEvent> &event, Date now);
    const std::optional<CodexResetEvent> &event() const { return event_; }
    QColor accent() const;
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString postText() const;

    AppText text_;
    PanelTheme theme_;
    std::optional<CodexResetEvent> event_;
    Date now_;
    bool hovered_ = false;
};

// Above the task list while the forecast is switched on: the card, then the calendar's sync
// state with links to the calendar and to its source account.
class ResetForecastSection final : public PanelSectionWidget {
    Q_OBJECT
public:
    ResetForecastSection(StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                         QWidget *parent = nullptr);
    void reload() override;

    ResetCalendarCard *card() const { return card_; }
    SectionTextButton *syncLabel() const { return syncLabel_; }
    SectionTextButton *calendarLink() const { return calendarLink_; }
    SectionTextButton *sourceLink() const { return sourceLink_; }

private:
    StatusPanelModel &model_;
    AppText text_;
    SurfaceActions &actions_;
    PanelTheme theme_;
    ResetCalendarCard *card_;
    SectionTextButton *syncLabel_;
    SectionTextButton *calendarLink_;
    SectionTextButton *sourceLink_;
};
