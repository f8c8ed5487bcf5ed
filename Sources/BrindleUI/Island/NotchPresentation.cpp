/*
 * Animates the island through four Channels: openness, ears, content and panel height. Each
 * channel moves from a start value to a target along a MotionCurve, timed by the scheduler's
 * clock. Each setter retargets its channel and then calls startFrames, which runs one timer while
 * any channel is still moving. Each tick emits `changed`, and the getters sample the channels at
 * `now()`, so views always read the current in-between values. With no scheduler, every curve
 * becomes immediate and the clock reads 0.
 */
#include "BrindleUI/Island/NotchPresentation.h"

#include "BrindleCore/Foundation/Scheduler.h"

#include <algorithm>

// Interpolates by the curve's progress at the elapsed time: from 0 to 1 at progress 0.25 gives
// 0.25.
double NotchPresentation::Channel::value(double now) const { return from + (to - from) * curve.progress(now - start); }

// A channel counts as moving until its curve's total time has elapsed since `start`.
bool NotchPresentation::Channel::moving(double now) const { return now - start < curve.totalTime(); }

void NotchPresentation::Channel::retarget(double target, MotionCurve with, double now) {
    // A new movement starts from wherever the drawing is, so a reversal never jumps.
    from = value(now);
    to = target;
    start = now;
    curve = with;
}

NotchPresentation::NotchPresentation(Scheduler *scheduler, QObject *parent) : QObject(parent), scheduler_(scheduler) {}

NotchPresentation::~NotchPresentation() = default;

QSizeF NotchPresentation::islandSize() const {
    return expanded_ ? QSizeF(panelWidth_, panelHeight_) : QSizeF(neckWidth_, neckHeight_);
}

// Seconds on the scheduler's clock; a fixed 0 without one, which only works because every curve is
// then immediate.
double NotchPresentation::now() const { return scheduler_ ? scheduler_->now().secondsSince1970 : 0; }

void NotchPresentation::setExpanded(bool value, MotionCurve curve) {
    // Without a clock no frames can run, so the change has to land at once.
    if (!scheduler_) curve = MotionCurve::immediate();
    // Returns early only when both the stored state and the channel's target already match the
    // request.
    if (expanded_ == value && openness_.to == (value ? 1.0 : 0.0)) return;
    const double t = now();
    openness_.retarget(value ? 1 : 0, curve, t);
    // The ears move against the openness: they fade out in 0.1 when opening and come back with the
    // 0.16 ease-in-out when closing. An immediate request keeps them immediate as well.
    const MotionCurve earsCurve = curve.kind == MotionCurve::Kind::immediate ? MotionCurve::immediate()
                                  : value                                    ? MotionCurve::easeOut(0.1)
                                                                             : MotionCurve::easeInOut(0.16, 0.16);
    ears_.retarget(value ? 0 : 1, earsCurve, t);
    expanded_ = value;
    startFrames();
    Q_EMIT changed();
}

void NotchPresentation::setContentVisible(bool value, MotionCurve curve) {
    if (!scheduler_) curve = MotionCurve::immediate();
    if (contentVisible_ == value && content_.to == (value ? 1.0 : 0.0)) return;
    content_.retarget(value ? 1 : 0, curve, now());
    contentVisible_ = value;
    startFrames();
    Q_EMIT changed();
}

void NotchPresentation::setPanelHeight(double value, MotionCurve curve) {
    if (!scheduler_) curve = MotionCurve::immediate();
    if (panelHeight_ == value && height_.to == value) return;
    height_.retarget(value, curve, now());
    panelHeight_ = value;
    startFrames();
    Q_EMIT changed();
}

double NotchPresentation::openness() const { return openness_.value(now()); }
// Clamped to 0–1 so the opacity stays valid even if the curve's value leaves that range.
double NotchPresentation::contentOpacity() const { return std::clamp(content_.value(now()), 0.0, 1.0); }
double NotchPresentation::earsOpacity() const { return std::clamp(ears_.value(now()), 0.0, 1.0); }
double NotchPresentation::shownPanelHeight() const { return height_.value(now()); }

QSizeF NotchPresentation::shownIslandSize() const {
    const double p = openness();
    // Blends neck and panel sizes by openness. With neck width 340, panel width 600 and p 0.5, the
    // width is 470. The height blends towards the animated panel height, not towards the stored
    // target.
    return QSizeF(neckWidth_ + (panelWidth_ - neckWidth_) * p, neckHeight_ + (shownPanelHeight() - neckHeight_) * p);
}

bool NotchPresentation::isMoving() const { return frames_ && frames_->isActive(); }

void NotchPresentation::startFrames() {
    const double t = now();
    if (!scheduler_ || !(openness_.moving(t) || content_.moving(t) || ears_.moving(t) || height_.moving(t))) {
        // Stopped, not destroyed: this may run from a frame's own handlers.
        if (frames_) frames_->stop();
        return;
    }
    // A running timer picks up new targets on its next tick, so it is not restarted.
    if (isMoving()) return;
    // The timer is made once and reused, and the lambda holds `this`.
    if (!frames_) frames_ = scheduler_->makeTimer([this] { tick(); });
    // Starts the frame clock at one frame's interval.
    frames_->start(1 / frameRate, true);
}

void NotchPresentation::tick() {
    const double t = now();
    // The last frame draws the exact end; then the clock stops until the next movement.
    if (!(openness_.moving(t) || content_.moving(t) || ears_.moving(t) || height_.moving(t))) frames_->stop();
    // Emitted on the last frame too, so views draw the exact end values.
    Q_EMIT changed();
}
