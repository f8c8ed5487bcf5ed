/*
 * Adapts QTimer to the Timer interface. Each timer made here owns a QTimer on the creating thread
 * and calls its callback on timeout, while now() reads UTC wall time.
 */
#include "BrindleCore/Foundation/QtScheduler.h"

#include "BrindleCore/Foundation/CheckedConversion.h"

#include <QTimer>
#include <cmath>
#include <limits>

namespace {
class QtTimer final : public Timer {
public:
    explicit QtTimer(std::function<void()> fire) : fire_(std::move(fire)) {
        // The connection's context is the QTimer member, which dies with this object, so no
        // timeout can reach a destroyed callback.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { fire_(); });
    }
    void start(double intervalSeconds, bool repeating, double toleranceSeconds) override {
        interval_ = intervalSeconds;
        timer_.setSingleShot(!repeating);
        timer_.setTimerType(toleranceSeconds > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        // QTimer counts whole milliseconds in an int; a longer wait is cut to the longest it can.
        const double milliseconds = std::round(std::max(0.0, intervalSeconds) * 1000.0);
        timer_.start(checkedInteger<int>(milliseconds).value_or(std::numeric_limits<int>::max()));
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    double intervalSeconds() const override { return interval_; }

private:
    std::function<void()> fire_;
    QTimer timer_;
    double interval_ = 0;
};
} // namespace

Date QtScheduler::now() const { return Date::fromQDateTime(QDateTime::currentDateTimeUtc()); }

std::unique_ptr<Timer> QtScheduler::makeTimer(std::function<void()> fire) {
    return std::make_unique<QtTimer>(std::move(fire));
}
