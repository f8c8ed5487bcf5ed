#pragma once

#include "BrindleApp/Island/IslandScreenList.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Island/IslandGeometry.h"
#include "BrindleUI/Island/IslandPresentation.h"
#include "BrindleUI/Panel/SurfaceActions.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <functional>
#include <memory>
#include <optional>

class IslandView;

class MotionPreference;
class QWidget;
class SettingsStore;
class StatusPanelModel;

// The island window: a frameless, translucent, stay-on-top tool window hung from the top centre
// of the chosen screen. It places the window, keeps its input region to the black outline so
// that clicks beside it reach the windows below, and opens and closes the island on hover
// (0.18 s in, 0.75 s out), click, Escape, a click elsewhere or the window losing focus. While
// any menu of the application is open the island holds still. Main thread only.
class IslandController final : public QObject {
    Q_OBJECT
public:
    static constexpr double hoverInSeconds = 0.18;
    static constexpr double hoverOutSeconds = 0.75;
    static constexpr double premountSeconds = 1.0;
    static constexpr double collapseSettleSeconds = 0.45;
    // The outline opens on a slightly soft spring and closes on a firmer one without overshoot.
    static MotionCurve openSpring() { return MotionCurve::spring(0.4, 0.9); }
    static MotionCurve closeSpring() { return MotionCurve::spring(0.32, 1.0); }

    struct Seams {
        // The pointer's place on screen.
        std::function<QPoint()> cursor;
        // The real ones.
        static Seams ofSystem();
    };

    // Every reference must outlive the controller.
    struct Collaborators {
        StatusPanelModel &model;
        AppText text;
        SurfaceActions &actions;
        Scheduler &scheduler;
        // The island goes on the screen this resolves and moves when it changes.
        IslandScreenList &screens;
        Seams seams = Seams::ofSystem();
    };

    // The island starts disabled and off screen.
    explicit IslandController(Collaborators collaborators, QObject *parent = nullptr);
    ~IslandController() override;

    // The desktop's wish for less motion; without one the island moves. Asked again at each
    // opening. `motion` must outlive the controller.
    void setMotionPreference(MotionPreference *motion);

    void setEnabled(bool enabled, bool expand);
    // Closes the open island; not while disabled, collapsed or held open by a menu.
    void collapse();
    // A click on the island: opens it, or makes a hover-opened island a clicked one.
    void open();
    // The pointer is, or is no longer, over the outline.
    void hover(bool inside, bool force = false);
    // Held open (a menu is tracking, or the preview keeps it open): nothing collapses it.
    void setLockedOpen(bool locked);

    bool isEnabled() const { return enabled_; }
    bool isExpanded() const { return expanded_; }
    bool isLockedOpen() const { return lockedOpen_; }
    bool wasOpenedByHover() const { return openedByHover_; }
    quint64 animationGeneration() const { return animationGeneration_; }

    IslandPresentation &presentation() { return presentation_; }
    const IslandGeometry &geometry() const { return geometry_; }
    // The window and the view it hosts; photographed by the preview.
    QWidget *window() const;
    IslandView *hosting() const { return view_; }
    QScreen *screen() const { return screen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Window;

    void updateScreen();
    void resetInteractionForRelocation();
    void prepareContent();
    void expand(bool byHover);
    void resignKey();
    void resizeForContent();
    void updateInputRegion();
    bool visibleIslandContainsMouse() const;
    bool reduceMotion() const;
    double openHeight() const;
    void installMonitors();
    void removeMonitors();
    void menuVisibilityChanged();

    StatusPanelModel &model_;
    IslandScreenList &screens_;
    Scheduler &scheduler_;
    Seams seams_;
    MotionPreference *motion_ = nullptr;
    IslandPresentation presentation_;
    std::unique_ptr<Window> window_;
    IslandView *view_ = nullptr;

    QPointer<QScreen> screen_;
    QRect lastScreenFrame_;
    IslandGeometry geometry_;
    std::unique_ptr<Timer> hoverWork_;
    // The hover decision that is running, kept alive until the next one replaces it.
    std::unique_ptr<Timer> firedHoverWork_;
    std::unique_ptr<Timer> premount_;
    std::unique_ptr<Timer> collapseSettle_;
    quint64 animationGeneration_ = 0;
    bool enabled_ = false;
    bool monitoring_ = false;
    bool isHovering_ = false;
    bool lockedOpen_ = false;
    bool openedByHover_ = false;
    bool expanded_ = false;
    // The application's menus now open: the island holds still while there is any.
    QList<QPointer<QWidget>> openMenus_;
};
