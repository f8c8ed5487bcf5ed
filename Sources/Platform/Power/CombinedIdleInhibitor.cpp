/*
 * Fans acquire and release out to every part and joins their asynchronous answers into one reply
 * per request.
 */
#include "Platform/Power/CombinedIdleInhibitor.h"

CombinedIdleInhibitor::CombinedIdleInhibitor(std::vector<std::unique_ptr<IdleInhibitor>> parts)
    : parts_(std::move(parts)) {}

void CombinedIdleInhibitor::acquire(std::function<void(bool held)> done) {
    // Releasing first bumps the counter, so any answers still pending from an earlier acquire end
    // up reporting false.
    release();
    const int request = ++*request_;
    struct Answers {
        std::size_t missing;
        bool anyHeld = false;
    };
    // Shared by every part's callback: missing counts down, and only the last answer calls done.
    auto answers = std::make_shared<Answers>(Answers{parts_.size()});
    if (parts_.empty()) {
        done(false);
        return;
    }
    for (const auto &part : parts_) {
        // At the last answer, done gets true only if the inhibitor still exists (weak_ptr locks),
        // the counter still equals this request, and at least one part held. A release or new
        // acquire in between yields false.
        part->acquire([answers, done, request, current = std::weak_ptr<int>(request_)](bool held) {
            answers->anyHeld = answers->anyHeld || held;
            if (--answers->missing > 0) return;
            const auto now = current.lock();
            done(now && *now == request && answers->anyHeld);
        });
    }
}

void CombinedIdleInhibitor::release() {
    ++*request_;
    for (const auto &part : parts_)
        part->release();
}

bool CombinedIdleInhibitor::isHeld() const {
    for (const auto &part : parts_)
        if (part->isHeld()) return true;
    return false;
}
