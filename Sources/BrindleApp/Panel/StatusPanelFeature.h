#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Panel/SurfaceActions.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>

class MotionPreference;
class QWidget;
class StatusPanelController;
class StatusPanelModel;

// The drop-down panel under the status item: made the first time it opens, it shows the panel
// model, and its buttons and rows ask through the surfaces' actions. Main thread only.
class StatusPanelFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        StatusPanelModel &model;
        Scheduler &scheduler;
        const AppText &text;
        SurfaceActions &actions;
        // The desktop's wish for less motion, asked again each time the panel opens; none: the
        // panel animates.
        MotionPreference *motion = nullptr;
    };

    explicit StatusPanelFeature(Collaborators collaborators, QObject *parent = nullptr);
    ~StatusPanelFeature() override;

    void start() override {}
    // The panel closes and stays closed.
    void stop() override;

    // Opens the panel under `anchor`, the status item's place, or at `cursor`; closes it when open.
    void toggle(std::optional<QRect> anchor, QPoint cursor);
    // Opens the panel unless it is open, whatever click closed it a moment ago.
    void show(std::optional<QRect> anchor, QPoint cursor);
    void close();

    // The panel's window; none until it first opened.
    QWidget *window() const;
    bool isShown() const;

private:
    StatusPanelController &controller();

    Collaborators collaborators_;
    std::unique_ptr<StatusPanelController> controller_;
    bool stopped_ = false;
};
