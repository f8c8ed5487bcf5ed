/*
 * Each animated value is a Channel holding where its movement began, where it is going, when it
 * started and its curve, so the drawn value is computed from the clock on every read instead of
 * being stored. The setters retarget a channel from its current drawn value, record the new
 * target, call startFrames and emit changed. startFrames runs one frame timer from the scheduler,
 * at 1/frameRate seconds, only while some channel still moves; each tick emits changed so the
 * views redraw, and stops the timer once every channel has arrived. Without a scheduler the clock
 * reads 0 and every curve is forced to immediate.
 */
#include "BrindleUI/Island/IslandPresentation.h"

#include "BrindleCore/Foundation/Scheduler.h"

#include <algorithm>

// The curve's progress is applied to the elapsed time. For example, from 0 to 1 at a progress of
// 0.5 the channel reads 0.5.
double IslandPresentation::Channel::value(double now) const { return from + (to - from) * curve.progress(now - start); }

// A channel counts as moving until its curve's total time has passed since the start, so a zero
// total time stops it at once.
bool IslandPresentation::Channel::moving(double now) const { return now - start < curve.totalTime(); }

void IslandPresentation::Channel::retarget(double target, MotionCurve with, double now) {
    // A new movement starts from wherever the drawing is, so a reversal never jumps.
    from = value(now);
    to = target;
    start = now;
    curve = with;
}

IslandPresentation::IslandPresentation(Scheduler *scheduler, QObject *parent)
    : QObject(parent), scheduler_(scheduler) {}

IslandPresentation::~IslandPresentation() = default;

QSizeF IslandPresentation::islandSize() const {
    return expanded_ ? QSizeF(panelWidth_, panelHeight_) : QSizeF(neckWidth_, neckHeight_);
}

double IslandPresentation::now() const { return scheduler_ ? scheduler_->now().secondsSince1970 : 0; }

void IslandPresentation::setExpanded(bool value, MotionCurve curve) {
    if (!scheduler_) curve = MotionCurve::immediate();
    // The write is skipped only when both the stored flag and the channel's destination already
    // match.
    if (expanded_ == value && openness_.to == (value ? 1.0 : 0.0)) return;
    const double t = now();
    openness_.retarget(value ? 1 : 0, curve, t);
    // When the main curve is immediate, the ears jump as well. Otherwise they have their own
    // timing: a short ease out when opening, and an eased movement with two 0.16 parameters when
    // closing.
    const MotionCurve earsCurve = curve.kind == MotionCurve::Kind::immediate ? MotionCurve::immediate()
                                  : value                                    ? MotionCurve::easeOut(0.1)
                                                                             : MotionCurve::easeInOut(0.16, 0.16);
    // The ears run opposite to openness: 0 while expanded, 1 while collapsed.
    ears_.retarget(value ? 0 : 1, earsCurve, t);
    expanded_ = value;
    startFrames();
    Q_EMIT changed();
}

void IslandPresentation::setContentVisible(bool value, MotionCurve curve) {
    if (!scheduler_) curve = MotionCurve::immediate();
    if (contentVisible_ == value && content_.to == (value ? 1.0 : 0.0)) return;
    content_.retarget(value ? 1 : 0, curve, now());
    contentVisible_ = value;
    startFrames();
    Q_EMIT changed();
}

void IslandPresentation::setPanelHeight(double value, MotionCurve curve) {
    if (!scheduler_) curve = MotionCurve::immediate();
    if (panelHeight_ == value && height_.to == value) return;
    height_.retarget(value, curve, now());
    panelHeight_ = value;
    startFrames();
    Q_EMIT changed();
}

double IslandPresentation::openness() const { return openness_.value(now()); }
// The opacities are clamped so the views never receive a value outside 0 to 1, whatever the curve
// yields.
double IslandPresentation::contentOpacity() const { return std::clamp(content_.value(now()), 0.0, 1.0); }
double IslandPresentation::earsOpacity() const { return std::clamp(ears_.value(now()), 0.0, 1.0); }
double IslandPresentation::shownPanelHeight() const { return height_.value(now()); }

QSizeF IslandPresentation::shownIslandSize() const {
    const double p = openness();
    // Both width and height interpolate from the neck by the same openness. For example, with neck
    // 340 × 32, panel width 600, a shown height of 500 and p = 0.5, the size is 470 × 266.
    return QSizeF(neckWidth_ + (panelWidth_ - neckWidth_) * p, neckHeight_ + (shownPanelHeight() - neckHeight_) * p);
}

bool IslandPresentation::isMoving() const { return frames_ && frames_->isActive(); }

void IslandPresentation::startFrames() {
    const double t = now();
    if (!scheduler_ || !(openness_.moving(t) || content_.moving(t) || ears_.moving(t) || height_.moving(t))) {
        // Stopped, not destroyed: this may run from a frame's own handlers.
        if (frames_) frames_->stop();
        return;
    }
    // A running clock is left alone, so a retarget in mid-movement does not restart the timer.
    if (isMoving()) return;
    // The timer is created on the first movement and reused afterwards; it captures this, so it
    // must not outlive the presentation.
    if (!frames_) frames_ = scheduler_->makeTimer([this] { tick(); });
    frames_->start(1 / frameRate, true);
}

void IslandPresentation::tick() {
    const double t = now();
    // The last frame draws the exact end; then the clock stops until the next movement.
    if (!(openness_.moving(t) || content_.moving(t) || ears_.moving(t) || height_.moving(t))) frames_->stop();
    Q_EMIT changed();
}
