/*
 * Checks that CombinedIdleInhibitor waits for every lock it wraps before answering, reports held
 * while any of them is held, and releases all of them. ManualInhibitor keeps the pending callback
 * until answer() delivers a grant or a refusal, and its release() answers a pending request with
 * false. makeParts hands ownership of two of them to the combined inhibitor and keeps raw pointers
 * so the tests can drive them.
 */
#include "Platform/Power/CombinedIdleInhibitor.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
// A lock that answers when the test says so.
struct ManualInhibitor final : IdleInhibitor {
    void acquire(std::function<void(bool held)> done) override { pending = std::move(done); }
    void release() override {
        held = false;
        // std::exchange empties pending before the call, so a callback that calls back in finds
        // nothing pending.
        if (auto answer = std::exchange(pending, {})) answer(false);
    }
    bool isHeld() const override { return held; }
    void answer(bool granted) {
        held = granted;
        // answer() must follow an acquire: calling an empty std::function throws
        // bad_function_call.
        std::exchange(pending, {})(granted);
    }
    std::function<void(bool)> pending;
    bool held = false;
};

struct Parts {
    // These point into objects owned by combined and stay valid as long as the Parts does.
    ManualInhibitor *logind, *session;
    CombinedIdleInhibitor combined;
};

std::unique_ptr<Parts> makeParts() {
    auto logind = std::make_unique<ManualInhibitor>();
    auto session = std::make_unique<ManualInhibitor>();
    ManualInhibitor *l = logind.get(), *s = session.get();
    std::vector<std::unique_ptr<IdleInhibitor>> list;
    list.push_back(std::move(logind));
    list.push_back(std::move(session));
    return std::unique_ptr<Parts>(new Parts{l, s, CombinedIdleInhibitor(std::move(list))});
}
} // namespace

TEST(CombinedIdleInhibitorTests, AnswersOnceEveryLockHasAndHoldsWhileAnyIsHeld) {
    struct Case {
        bool logind, session, held;
    };
    // A single grant is enough for held; only two refusals give false.
    for (const Case c :
         {Case{true, true, true}, Case{false, true, true}, Case{true, false, true}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.logind << c.session);
        auto parts = makeParts();
        std::optional<bool> result;
        parts->combined.acquire([&](bool held) { result = held; });
        parts->logind->answer(c.logind);
        EXPECT_FALSE(result.has_value()) << "the session's lock is still out";
        parts->session->answer(c.session);
        EXPECT_EQ(result, c.held);
        EXPECT_EQ(parts->combined.isHeld(), c.held);
        parts->combined.release();
        EXPECT_FALSE(parts->logind->isHeld() || parts->session->isHeld());
    }
}

TEST(CombinedIdleInhibitorTests, AReleaseBeforeEveryAnswerReportsNothingHeld) {
    auto parts = makeParts();
    std::optional<bool> result;
    parts->combined.acquire([&](bool held) { result = held; });
    parts->logind->answer(true);
    parts->combined.release(); // the session's answer is still out
    // The combined release answers the request that is still out with false.
    EXPECT_EQ(result, false);
    EXPECT_FALSE(parts->combined.isHeld());
}
