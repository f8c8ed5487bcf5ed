#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QTimeZone>
#include <QWidget>

class QLabel;
class QuotaRowView;
class SegmentedControl;
class StatusPanelModel;
class PlanBadge;

// The top of the panel: the provider picker, the title and the plan badge; a row for each
// window of the selected provider's reading; and the status lines. Reads the model; the picker
// is the one control that changes it, through its user operation.
class QuotaSection final : public QWidget {
    Q_OBJECT
public:
    QuotaSection(StatusPanelModel &model, AppText text, PanelTheme theme, QTimeZone timeZone,
                 QWidget *parent = nullptr);
    void reload();

    // The quota bars' colour: Claude's own, else the accent colour.
    QColor barColor() const;

private:
    StatusPanelModel &model_;
    AppText text_;
    PanelTheme theme_;
    QTimeZone timeZone_;
    SegmentedControl *picker_;
    PlanBadge *badge_;
    QuotaRowView *primaryRow_;
    QuotaRowView *secondaryRow_;
    QLabel *waitingLabel_;
    QLabel *resetUnknownLabel_;
    QLabel *statusLabel_;
};
