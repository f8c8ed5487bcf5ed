#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Onboarding/OnboardingWindowController.h"
#include "ManualScheduler.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Controller = OnboardingWindowController;
using Feature = OnboardingTool;
using Step = OnboardingStep;

// A window that only remembers what was done to it, and reports its close as the real one does.
class FakeWindow final : public OnboardingWindowHost {
public:
    FakeWindow(Controller &controller, QStringList &log) : controller_(controller), log_(log) {}
    void present() override {
        visible = true;
        log_ << QStringLiteral("present");
    }
    bool isVisible() const override { return visible; }
    void close() override {
        if (!visible) return;
        controller_.windowWillClose();
        visible = false;
        log_ << QStringLiteral("close");
    }
    bool visible = false;

private:
    Controller &controller_;
    QStringList &log_;
};

class OnboardingWindowControllerTests : public ::testing::Test {
protected:
    OnboardingWindowControllerTests() {
        Controller::Actions actions;
        actions.snapshotProvider = [this] {
            ++reads;
            return snapshot;
        };
        actions.setFeatureEnabledAction = [this](Feature feature, bool on) {
            log << QStringLiteral("set %1 %2").arg(OnboardingTools::caseName(feature)).arg(on);
            OnboardingToolState &tool = feature == Feature::scrollReversal      ? snapshot.scrollReversal
                                        : feature == Feature::rightClickGesture ? snapshot.rightClickGesture
                                                                                : snapshot.keyMapping;
            tool.enabled = on;
        };
        actions.openSettingsAction = [this](std::optional<Feature> feature) {
            log << "settings " + (feature ? OnboardingTools::caseName(*feature) : QStringLiteral("general"));
        };
        actions.requestEmitInputAction = [this] { log << QStringLiteral("ask accessibility"); };
        actions.requestReadInputAction = [this] { log << QStringLiteral("ask input monitoring"); };
        controller = std::make_unique<Controller>(defaults, scheduler, std::move(actions), [this](Controller &owner) {
            ++windowsMade;
            auto made = std::make_unique<FakeWindow>(owner, log);
            window = made.get();
            return made;
        });
    }

    // Lets the timer's queued reading run.
    void tick() {
        scheduler.advance(Controller::refreshSeconds);
        QCoreApplication::processEvents();
    }
    bool completed() const { return defaults.boolValue(Controller::completedKey); }

    // Every tool switched on, running and permitted.
    static OnboardingSnapshot allReady() { return {true, true, {true, true}, {true, true}, {true, true}}; }

    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    OnboardingSnapshot snapshot;
    int reads = 0;
    int windowsMade = 0;
    FakeWindow *window = nullptr;
    QStringList log;
    std::unique_ptr<Controller> controller;
};

TEST_F(OnboardingWindowControllerTests, ShowStartsOverOnceWithOneWindowAndOneTimerThatStopsOnClose) {
    snapshot = allReady();
    controller->show();
    EXPECT_EQ(log, QStringList{"present"});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(controller->currentSnapshot(), snapshot);
    EXPECT_EQ(scheduler.activeTimerCount(), 1);

    controller->continueForward();
    controller->continueForward();
    controller->setTried(Feature::scrollReversal, true);
    ASSERT_EQ(controller->step(), Step::trial);

    // A second show while open starts over without a second window or timer.
    controller->show();
    EXPECT_EQ(controller->step(), Step::welcome);
    EXPECT_TRUE(controller->triedFeatures().isEmpty());
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(scheduler.activeTimerCount(), 1);

    // The timer reads once a second, after its own turn.
    const int before = reads;
    tick();
    tick();
    EXPECT_EQ(reads, before + 2);

    window->close();
    EXPECT_EQ(scheduler.activeTimerCount(), 0) << "no timer runs while the guide is closed";
    EXPECT_FALSE(completed()) << "closing the window is not finishing the guide";
    tick();
    EXPECT_EQ(reads, before + 2);
}

TEST_F(OnboardingWindowControllerTests, TheStepsMoveAndWriteTheCompletionKeyOnlyWhereTheyShould) {
    controller->show();
    controller->goBack();
    EXPECT_EQ(controller->step(), Step::welcome);
    EXPECT_EQ(reads, 1) << "going back from the welcome page does not read again";

    const std::pair<Step, bool> forward[] = {{Step::preferences, false}, {Step::trial, false}, {Step::finish, true}};
    for (const auto &[step, done] : forward) {
        controller->continueForward();
        EXPECT_EQ(controller->step(), step);
        EXPECT_EQ(completed(), done);
    }
    controller->goBack();
    EXPECT_EQ(controller->step(), Step::trial);
    EXPECT_TRUE(completed()) << "going back keeps the mark";
    controller->continueForward();

    // The finish page's button writes the key again and closes; the page stays.
    defaults.removeValue(Controller::completedKey);
    controller->continueForward();
    EXPECT_TRUE(completed());
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(controller->step(), Step::finish);

    // Skipping from either middle page writes the key and lands on the finish page.
    for (int middle = 1; middle <= 2; ++middle) {
        SCOPED_TRACE(middle);
        defaults.removeValue(Controller::completedKey);
        controller->show();
        for (int i = 0; i < middle; ++i)
            controller->continueForward();
        controller->skipToFinish();
        EXPECT_EQ(controller->step(), Step::finish);
        EXPECT_TRUE(completed());
    }
}

TEST_F(OnboardingWindowControllerTests, OnlyReadyToolsCanBeTriedAndTheMarksGoWhenAToolStopsBeingReady) {
    snapshot = allReady();
    snapshot.keyMapping.running = false;
    controller->show();

    controller->setTried(Feature::scrollReversal, true);
    controller->setTried(Feature::rightClickGesture, true);
    controller->setTried(Feature::keyMapping, true);
    EXPECT_EQ(controller->triedFeatures(), (QSet<Feature>{Feature::scrollReversal, Feature::rightClickGesture}));

    // Its tap goes away: the mark stays until the next tick reads it.
    snapshot.scrollReversal.running = false;
    EXPECT_TRUE(controller->triedFeatures().contains(Feature::scrollReversal));
    tick();
    EXPECT_EQ(controller->triedFeatures(), QSet<Feature>{Feature::rightClickGesture});

    // A withdrawn right takes the gesture's mark too.
    snapshot.canEmitInput = false;
    controller->windowActivated();
    EXPECT_TRUE(controller->triedFeatures().isEmpty());

    // Switching a tool off and on in the guide drops its mark at once even when it stays ready.
    snapshot = allReady();
    controller->refresh();
    controller->setTried(Feature::keyMapping, true);
    controller->switchFeature(Feature::keyMapping, true);
    EXPECT_FALSE(controller->triedFeatures().contains(Feature::keyMapping));
    EXPECT_EQ(log.last(), "set keyMapping 1");
}

TEST_F(OnboardingWindowControllerTests, PermissionRequestsAskOnlyForWhatTheSwitchedOnToolsLack) {
    struct Case {
        const char *name;
        OnboardingSnapshot snapshot;
        QStringList asked;
        bool reads;
    };
    const Case cases[] = {
        {"nothing on", {false, false, {}, {}, {}}, {}, false},
        {"scroll and gestures ask for reading the devices as well",
         {true, false, {true, false}, {true, false}, {}},
         {"ask input monitoring"},
         true},
        {"nothing lacking, nothing asked", {true, true, {true, false}, {}, {}}, {}, true},
        {"key mapping lacks both, accessibility first",
         {false, false, {}, {}, {true, false}},
         {"ask accessibility", "ask input monitoring"},
         true},
        {"gestures lack accessibility", {false, true, {}, {true, false}, {}}, {"ask accessibility"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        snapshot = c.snapshot;
        controller->refresh();
        log.clear();
        const int before = reads;
        controller->requestPermissions();
        EXPECT_EQ(log, c.asked);
        EXPECT_EQ(reads, before + (c.reads ? 1 : 0));
    }
}

TEST_F(OnboardingWindowControllerTests, ResumeAfterSettingsActsOnlyAfterItsOwnHandOffWhileOpen) {
    controller->show();
    log.clear();
    // The settings opened from elsewhere and closed: nothing.
    controller->resumeAfterSettings();
    EXPECT_TRUE(log.isEmpty());

    controller->openSettings(Feature::rightClickGesture);
    EXPECT_EQ(log, QStringList{"settings rightClickGesture"});
    const int before = reads;
    controller->resumeAfterSettings();
    EXPECT_EQ(log.last(), "present");
    EXPECT_EQ(reads, before + 1);
    EXPECT_FALSE(controller->isAwaitingSettingsReturn());
    controller->resumeAfterSettings();
    EXPECT_EQ(log.count(QStringLiteral("present")), 1) << "once per hand-off";

    // Closed in between: the close forgot the hand-off.
    controller->openSettings(std::nullopt);
    EXPECT_EQ(log.last(), "settings general");
    window->close();
    controller->resumeAfterSettings();
    EXPECT_EQ(log.last(), "close");
}

TEST_F(OnboardingWindowControllerTests, TheGuideOpensAtLaunchUntilCompletedOrWhenForced) {
    EXPECT_TRUE(controller->opensAtLaunch(false));
    // Only a stored boolean true says the guide was completed.
    const std::pair<SettingsValue, bool> stored[] = {
        {false, true}, {true, false}, {qint64(1), true}, {QStringLiteral("YES"), true}};
    for (const auto &[value, opens] : stored) {
        defaults.setValue(Controller::completedKey, value);
        EXPECT_EQ(controller->opensAtLaunch(false), opens) << defaults.keys().join(u',').toStdString();
        EXPECT_TRUE(controller->opensAtLaunch(true));
    }
}

TEST_F(OnboardingWindowControllerTests, ATimerThatOutlivesTheControllerDoesNothing) {
    controller->show();
    scheduler.advance(Controller::refreshSeconds); // a reading is queued
    controller.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1);
}

} // namespace

TEST_F(OnboardingWindowControllerTests, TheTimersReadingRedrawsOnlyWhenItChanged) {
    snapshot = allReady();
    int redraws = 0;
    QObject::connect(controller.get(), &Controller::changed, [&] { ++redraws; });
    controller->show();
    controller->continueForward();
    controller->continueForward();
    controller->setTried(Feature::scrollReversal, true);
    const int shown = redraws;
    const int readsBefore = reads;

    for (int second = 0; second < 5; ++second)
        tick();
    EXPECT_EQ(reads, readsBefore + 5);
    EXPECT_EQ(redraws, shown) << "the same reading draws nothing";

    snapshot.scrollReversal.running = false; // the tried mark goes with it
    tick();
    EXPECT_EQ(redraws, shown + 1);
    EXPECT_TRUE(controller->triedFeatures().isEmpty());
    tick();
    EXPECT_EQ(redraws, shown + 1);

    // A step always redraws.
    controller->goBack();
    EXPECT_EQ(redraws, shown + 2);
}

// A guide told of every change reads only when told, once per burst, and runs no timer.
class FollowingGuideTests : public OnboardingWindowControllerTests {
protected:
    FollowingGuideTests() {
        Controller::Actions actions;
        actions.snapshotProvider = [this] {
            ++reads;
            return snapshot;
        };
        actions.followChanges = [this](bool follow) {
            log << (follow ? QStringLiteral("follow") : QStringLiteral("unfollow"));
            return canFollow;
        };
        following = std::make_unique<Controller>(defaults, scheduler, std::move(actions), [this](Controller &owner) {
            auto made = std::make_unique<FakeWindow>(owner, log);
            followingWindow = made.get();
            return made;
        });
        QObject::connect(following.get(), &Controller::changed, [this] { ++redraws; });
    }

    bool canFollow = true;
    int redraws = 0;
    FakeWindow *followingWindow = nullptr;
    std::unique_ptr<Controller> following;
};

TEST_F(FollowingGuideTests, AChangeShowsWhenToldAndNothingIsReadOrDrawnOtherwise) {
    snapshot = allReady();
    following->show();
    following->continueForward();
    following->continueForward();
    following->setTried(Feature::keyMapping, true);
    EXPECT_EQ(log.count(QStringLiteral("follow")), 1);
    EXPECT_TRUE(following->isRefreshing());
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    const int readsBefore = reads;
    const int shown = redraws;

    scheduler.advance(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, readsBefore) << "nothing is read while nobody tells of a change";

    // Told three times in one turn: one reading, and the same reading draws nothing.
    following->readingMayHaveChanged();
    following->readingMayHaveChanged();
    following->readingMayHaveChanged();
    EXPECT_EQ(reads, readsBefore) << "the reading waits for the turn's end";
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, readsBefore + 1);
    EXPECT_EQ(redraws, shown);

    // The right to read the devices taken away: drawn at once, the tried mark gone with it.
    snapshot.canReadInput = false;
    following->readingMayHaveChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, shown + 1);
    EXPECT_TRUE(following->triedFeatures().isEmpty());

    // Closed: no more following, and a late word reads nothing.
    following->readingMayHaveChanged();
    followingWindow->close();
    EXPECT_EQ(log.count(QStringLiteral("unfollow")), 1);
    EXPECT_FALSE(following->isRefreshing());
    const int readsAtClose = reads;
    following->readingMayHaveChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, readsAtClose);

    // Shown again: followed again.
    following->show();
    EXPECT_EQ(log.count(QStringLiteral("follow")), 2);
}

TEST_F(FollowingGuideTests, WithoutAnyoneToTellTheGuideReadsEverySecond) {
    canFollow = false;
    following->show();
    EXPECT_TRUE(following->isRefreshing());
    EXPECT_EQ(scheduler.activeTimerCount(), 1);
    const int readsBefore = reads;
    tick();
    EXPECT_EQ(reads, readsBefore + 1);
    followingWindow->close();
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("unfollow")), 0) << "nothing was followed";
}
