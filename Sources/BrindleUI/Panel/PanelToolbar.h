#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QTimeZone>
#include <QWidget>

class QLabel;
class StatusPanelModel;
class ToolbarButton;
class ShrinkingLabel;

// The panel's bottom row: settings, quick tools, keep-awake, node scores and display off on the
// left; the time of the last quota reading and a hint on the right. Every click leaves through
// the surfaces' actions.
class PanelToolbar final : public QWidget {
    Q_OBJECT
public:
    PanelToolbar(const StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                 QTimeZone timeZone, QWidget *parent = nullptr);
    void reload();

private:
    const StatusPanelModel &model_;
    AppText text_;
    PanelTheme theme_;
    QTimeZone timeZone_;
    ToolbarButton *sleepButton_;
    QLabel *updatedLabel_;
};
