#pragma once

#include "BrindleUI/Island/MotionCurve.h"

#include <QObject>
#include <QSizeF>
#include <memory>

class Scheduler;
class Timer;

// What the island window asks its views to draw. Only the window controller writes it; every
// write that changes a value emits `changed`, and the views redraw from it. Main thread only.
//
// Besides the values themselves it keeps where the drawing is on its way to them: a write may
// come with a curve, and then the outline, the card's fade and the ears move there frame by
// frame. Frames are ticked by the scheduler only while something moves; without a scheduler,
// or with the immediate curve, the drawing jumps to the new value.
class IslandPresentation final : public QObject {
    Q_OBJECT
public:
    // Frames per second while something moves.
    static constexpr double frameRate = 60;
    // The card rises this far as it fades out.
    static constexpr double contentRise = 8;

    explicit IslandPresentation(Scheduler *scheduler = nullptr, QObject *parent = nullptr);
    ~IslandPresentation() override;

    bool expanded() const { return expanded_; }
    bool contentMounted() const { return contentMounted_; }
    bool contentVisible() const { return contentVisible_; }
    double neckHeight() const { return neckHeight_; }
    double neckWidth() const { return neckWidth_; }
    double cutoutWidth() const { return cutoutWidth_; }
    double panelWidth() const { return panelWidth_; }
    double panelHeight() const { return panelHeight_; }

    // The open panel's size while expanded, else the neck's.
    QSizeF islandSize() const;

    // The ears follow `expanded` on their own timing: gone in 0.1 s as the island opens, back in
    // 0.16 s once the outline has had 0.16 s to close.
    void setExpanded(bool value, MotionCurve curve = MotionCurve::immediate());
    void setContentMounted(bool value) { assign(contentMounted_, value); }
    void setContentVisible(bool value, MotionCurve curve = MotionCurve::immediate());
    void setNeckHeight(double value) { assign(neckHeight_, value); }
    void setNeckWidth(double value) { assign(neckWidth_, value); }
    // Negative widths are read as no notch.
    void setCutoutWidth(double value) { assign(cutoutWidth_, value < 0 ? 0.0 : value); }
    void setPanelWidth(double value) { assign(panelWidth_, value); }
    void setPanelHeight(double value, MotionCurve curve = MotionCurve::immediate());

    // Where the drawing is now. Openness runs from 0 (the neck) to 1 (the open panel); the
    // opacities from 0 to 1.
    double openness() const;
    double contentOpacity() const;
    double earsOpacity() const;
    double shownPanelHeight() const;
    // The outline's size as drawn this frame.
    QSizeF shownIslandSize() const;
    // The card's vertical offset this frame: 0 when shown, rising as it fades.
    double contentOffset() const { return -contentRise * (1 - contentOpacity()); }
    // Whether a frame clock runs.
    bool isMoving() const;

Q_SIGNALS:
    // A value changed, or the drawing moved one frame.
    void changed();

private:
    struct Channel {
        double from = 0;
        double to = 0;
        double start = 0;
        MotionCurve curve;
        double value(double now) const;
        bool moving(double now) const;
        void retarget(double target, MotionCurve with, double now);
    };

    template <typename T> void assign(T &field, T value) {
        if (field == value) return;
        field = value;
        Q_EMIT changed();
    }
    double now() const;
    void startFrames();
    void tick();

    Scheduler *scheduler_;
    std::unique_ptr<Timer> frames_;
    bool expanded_ = false;
    bool contentMounted_ = false;
    bool contentVisible_ = false;
    double neckHeight_ = 32;
    double neckWidth_ = 340;
    double cutoutWidth_ = 180;
    double panelWidth_ = 600;
    double panelHeight_ = 500;
    Channel openness_{0, 0, 0, {}};
    Channel content_{0, 0, 0, {}};
    Channel ears_{1, 1, 0, {}};
    Channel height_{500, 500, 0, {}};
};
