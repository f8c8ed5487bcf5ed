/*
 * Wraps each timer of the manual scheduler in a recorder that writes its starts and stops into the
 * shared CallLog and then forwards the call, so the manual timer still fires and reports its
 * state.
 */
#include "ShellFakes.h"

namespace {
class RecordingTimer final : public Timer {
public:
    RecordingTimer(std::unique_ptr<Timer> inner, CallLog &log) : inner_(std::move(inner)), log_(log) {}
    void start(double intervalSeconds, bool repeating, double toleranceSeconds) override {
        QString call = QStringLiteral("timer %1 start").arg(intervalSeconds);
        if (repeating) call += QStringLiteral(" repeating");
        // A tolerance of 0 or less is left out: start(15, true, 0) logs "timer 15 start
        // repeating", and start(15, false, 1.5) logs "timer 15 start tolerance 1.5".
        if (toleranceSeconds > 0) call += QStringLiteral(" tolerance %1").arg(toleranceSeconds);
        log_.add(call);
        inner_->start(intervalSeconds, repeating, toleranceSeconds);
    }
    void stop() override {
        // The interval is read from the inner timer, so a stop logs the interval the last start
        // gave it.
        log_.add(QStringLiteral("timer %1 stop").arg(inner_->intervalSeconds()));
        inner_->stop();
    }
    bool isActive() const override { return inner_->isActive(); }
    double intervalSeconds() const override { return inner_->intervalSeconds(); }

private:
    std::unique_ptr<Timer> inner_;
    CallLog &log_;
};
} // namespace

std::unique_ptr<Timer> RecordingScheduler::makeTimer(std::function<void()> fire) {
    return std::make_unique<RecordingTimer>(manual.makeTimer(std::move(fire)), log_);
}
