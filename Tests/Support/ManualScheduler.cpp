/*
 * Drives timers from a map of shared entries. Each timer shares its entry with the scheduler's map
 * and removes it when destroyed. advance() scans the map and fires due entries one at a time, in
 * due order.
 */
#include "ManualScheduler.h"

class ManualTimer final : public Timer {
public:
    ManualTimer(ManualScheduler *scheduler, int id, std::shared_ptr<ManualScheduler::Entry> entry)
        : scheduler_(scheduler), id_(id), entry_(std::move(entry)) {}
    // The scheduler must outlive its timers, since this destructor reaches into its map.
    ~ManualTimer() override { scheduler_->entries_.erase(id_); }
    void start(double intervalSeconds, bool repeating, double) override {
        entry_->active = true;
        entry_->repeating = repeating;
        entry_->interval = intervalSeconds;
        entry_->due = scheduler_->now_.addingSeconds(intervalSeconds);
        // A fresh order number breaks ties between timers due at the same moment, so the one
        // started earliest fires first.
        entry_->order = scheduler_->nextOrder_++;
    }
    void stop() override { entry_->active = false; }
    bool isActive() const override { return entry_->active; }
    double intervalSeconds() const override { return entry_->interval; }

private:
    ManualScheduler *scheduler_;
    int id_;
    std::shared_ptr<ManualScheduler::Entry> entry_;
};

ManualScheduler::ManualScheduler(Date start) : now_(start) {}

std::unique_ptr<Timer> ManualScheduler::makeTimer(std::function<void()> fire) {
    auto entry = std::make_shared<Entry>();
    entry->fire = std::move(fire);
    const int id = nextId_++;
    entries_.emplace(id, entry);
    return std::make_unique<ManualTimer>(this, id, entry);
}

void ManualScheduler::advance(double seconds) {
    const Date end = now_.addingSeconds(seconds);
    for (;;) {
        std::shared_ptr<Entry> next;
        for (const auto &[id, entry] : entries_) {
            // Each pass picks the single active entry due earliest and no later than the end, so
            // timers that a callback starts or stops count on the next pass.
            if (!entry->active || entry->due > end) continue;
            if (!next || entry->due < next->due || (entry->due == next->due && entry->order < next->order))
                next = entry;
        }
        if (!next) break;
        // The clock never moves backwards, so an entry already overdue fires at the current
        // moment.
        now_ = std::max(now_, next->due);
        if (next->repeating) {
            // A zero interval would fire forever within one advance; treat it as the smallest step.
            next->due = next->due.addingSeconds(next->interval > 0 ? next->interval : 1e-3);
            next->order = nextOrder_++;
        } else {
            next->active = false;
        }
        auto fire = next->fire; // the callback may destroy its own timer
        fire();
    }
    // After the last due timer, the clock lands exactly on the requested end.
    now_ = end;
}

int ManualScheduler::activeTimerCount() const {
    int count = 0;
    for (const auto &[id, entry] : entries_)
        count += entry->active ? 1 : 0;
    return count;
}
