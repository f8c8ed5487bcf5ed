/*
 * Drives every pulsing ring from one 33 ms timer whose timeouts are the tick signal. Each setter
 * stores its flag and calls update, which starts the timer only when the panel is shown, something
 * runs and motion is not reduced, and stops it otherwise. The phase comes from the elapsed time
 * since the last start, not from counting ticks.
 */
#include "BrindleUI/Panel/Sections/PulseClock.h"

#include "BrindleUI/Panel/Sections/MotionPreference.h"

#include <QTimer>

PulseClock::PulseClock(MotionPreference &motion, QObject *parent)
    : QObject(parent), motion_(nullptr), timer_(new QTimer(this)) {
    // About 30 frames a second is smooth enough for a ring this small.
    timer_->setInterval(33);
    connect(timer_, &QTimer::timeout, this, &PulseClock::tick);
    setMotionPreference(motion);
}

void PulseClock::setMotionPreference(MotionPreference &motion) {
    // Drops the connection to the previous preference, so its changes no longer reach this clock.
    if (motion_) disconnect(motion_, nullptr, this, nullptr);
    motion_ = &motion;
    // tick is emitted even when the timer's state stays the same, so rings redraw with the look
    // for the new setting.
    connect(motion_, &MotionPreference::changed, this, [this] {
        update();
        Q_EMIT tick();
    });
    update();
}

void PulseClock::setPanelShown(bool shown) {
    panelShown_ = shown;
    update();
}

void PulseClock::setSomethingRuns(bool runs) {
    somethingRuns_ = runs;
    update();
}

bool PulseClock::isTicking() const { return timer_->isActive(); }

bool PulseClock::reduceMotion() const { return motion_->reduceMotion(); }

qreal PulseClock::phase() const {
    if (!timer_->isActive()) return 0;
    // For example, 1875 ms after the start gives 1875 % 1250 = 625, and a phase of 0.5.
    return qreal(elapsed_.elapsed() % periodMilliseconds) / periodMilliseconds;
}

void PulseClock::update() {
    const bool shouldTick = panelShown_ && somethingRuns_ && !motion_->reduceMotion();
    // No restart when the timer is already running, so the cycle is not reset by repeated calls.
    if (shouldTick == timer_->isActive()) return;
    if (shouldTick) {
        // Each start begins a fresh cycle.
        elapsed_.start();
        timer_->start();
    } else {
        timer_->stop();
    }
}
