#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/StatusPanelCallbacks.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>

class MotionPreference;
class QWidget;
class RowActions;
class StatusPanelController;
class StatusPanelModel;

// The drop-down panel under the status item: made the first time it opens, it shows the panel
// model and says what its buttons ask for; its rows go to the row actions. Main thread only.
class StatusPanelFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature. `motion` is the desktop's wish for less motion,
    // asked again each time the panel opens; none: the panel animates.
    StatusPanelFeature(StatusPanelModel &model, Scheduler &scheduler, const AppText &text, RowActions &rows,
                       MotionPreference *motion, QObject *parent = nullptr);
    ~StatusPanelFeature() override;

    void start() override {}
    // The panel closes and stays closed.
    void stop() override;

    // Opens the panel under `anchor`, the status item's place, or at `cursor`; closes it when open.
    void toggle(std::optional<QRect> anchor, QPoint cursor);
    // Opens the panel unless it is open, whatever click closed it a moment ago.
    void show(std::optional<QRect> anchor, QPoint cursor);
    void close();

    // What the panel's buttons and rows do; the island's actions are the same.
    StatusPanelCallbacks callbacks();
    // The panel's window; none until it first opened.
    QWidget *window() const;
    bool isShown() const;

Q_SIGNALS:
    // The gear or the briefcase: the settings window, on the page chosen last.
    void settingsRequested();
    void resetAnnouncementRequested();
    void keepAwakeToggleRequested();
    void displaySleepRequested();
    void nodeScoresRequested();

private:
    StatusPanelController &controller();

    StatusPanelModel &model_;
    Scheduler &scheduler_;
    const AppText &text_;
    RowActions &rows_;
    MotionPreference *motion_;
    std::unique_ptr<StatusPanelController> controller_;
    bool stopped_ = false;
};
