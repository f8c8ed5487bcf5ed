#pragma once

#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/StatusPanelCallbacks.h"
#include "BrindleUI/Panel/StatusPanelSections.h"
#include "BrindleUI/Theme/PanelTheme.h"

#include <QMap>
#include <QTimeZone>
#include <QWidget>

class PanelToolbar;
class QuotaSection;
class QVBoxLayout;
class StatusPanelModel;

// The content of the drop-down panel, 320 wide and as tall as what it shows: the selected
// provider's quota, that provider's sections, and the toolbar. It keeps no data of its own and
// redraws whenever the model changes; it changes the model only through the model's user
// operations and hands every other action to the callbacks. Main thread only.
class StatusPanelView final : public QWidget {
    Q_OBJECT
public:
    StatusPanelView(StatusPanelModel &model, AppText text, StatusPanelCallbacks callbacks,
                    PanelTheme theme = PanelTheme::fromApplicationPalette(),
                    QTimeZone timeZone = QTimeZone::systemTimeZone(), QWidget *parent = nullptr);

    const AppText &text() const { return text_; }
    const PanelTheme &theme() const { return theme_; }
    // The sections on show, in order.
    QList<StatusPanelSection> shownSections() const { return shownSections_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();
    void rebuildSections();
    // The widget of one section, or none while that section is not part of the panel yet.
    QWidget *makeSection(StatusPanelSection section);

    StatusPanelModel &model_;
    AppText text_;
    StatusPanelCallbacks callbacks_;
    PanelTheme theme_;
    QTimeZone timeZone_;
    QuotaSection *quotaSection_;
    QWidget *sectionsArea_;
    QVBoxLayout *sectionsLayout_;
    PanelToolbar *toolbar_;
    QList<StatusPanelSection> shownSections_;
};
