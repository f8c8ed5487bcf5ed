#include "BrindleApp/Onboarding/GuideControls.h"
#include "BrindleApp/Onboarding/OnboardingView.h"
#include "BrindleApp/Onboarding/OnboardingWindow.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Text/Symbol.h"
#include "BrindleUI/Theme/Theme.h"
#include "ManualScheduler.h"
#include "ReferenceImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Feature = OnboardingTool;
using Step = OnboardingStep;

// Fixture whose controller reads from `snapshot` and writes back to it, so changes made by the
// window come back through the next reading.
class OnboardingViewTests : public ::testing::Test {
protected:
    OnboardingViewTests() {
        OnboardingWindowController::Actions actions;
        actions.snapshotProvider = [this] { return snapshot; };
        // Records "set <case> <0|1>", then enables the matching tool in `snapshot`. Every feature
        // other than the first two falls through to key mapping.
        actions.setFeatureEnabledAction = [this](Feature feature, bool on) {
            calls << QStringLiteral("set %1 %2").arg(OnboardingTools::caseName(feature)).arg(on);
            OnboardingToolState &tool = feature == Feature::scrollReversal      ? snapshot.scrollReversal
                                        : feature == Feature::rightClickGesture ? snapshot.rightClickGesture
                                                                                : snapshot.keyMapping;
            tool.enabled = on;
        };
        // A nullopt feature is recorded as "settings general".
        actions.openSettingsAction = [this](std::optional<Feature> feature) {
            calls << "settings " + (feature ? OnboardingTools::caseName(*feature) : QStringLiteral("general"));
        };
        actions.requestEmitInputAction = [this] { calls << QStringLiteral("ask accessibility"); };
        actions.requestReadInputAction = [this] { calls << QStringLiteral("ask input monitoring"); };
        // The factory lambda builds the OnboardingWindow that window() later casts to.
        controller = std::make_unique<OnboardingWindowController>(
            defaults, scheduler, std::move(actions),
            [](OnboardingWindowController &owner) { return std::make_unique<OnboardingWindow>(owner); });
    }

    // Relies on the factory above: the controller's window is always an OnboardingWindow here.
    OnboardingWindow &window() { return *static_cast<OnboardingWindow *>(controller->window()); }
    // Reports a missing child but keeps running and returns nullptr, so a missing widget fails at
    // the later dereference.
    template <typename T = QWidget> T *find(const QString &name) {
        T *found = window().findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString text(const QString &name) { return find<QLabel>(name)->text(); }
    // Looks up labels named "onboarding.status.<page>.<case>", for example
    // "onboarding.status.trial.keyMapping".
    GuideStatusLabel *status(const QString &page, Feature feature) {
        return find<GuideStatusLabel>(
            QStringLiteral("onboarding.status.%1.%2").arg(page, OnboardingTools::caseName(feature)));
    }
    // Keeps stepping forward until it reaches the given step. It would loop forever on a step that
    // continueForward never reaches.
    void goTo(Step step) {
        while (controller->step() != step)
            controller->continueForward();
    }
    // Posted events are delivered and the layout activated before grabbing, so the picture shows
    // the current state and not the previous one.
    QImage picture() {
        QCoreApplication::sendPostedEvents();
        window().layout()->activate();
        return window().grab().toImage();
    }
    // Each reference image is looked up by name under the test data's Onboarding folder. The
    // second path, in the temp folder, is also passed to the comparison.
    void expectPicture(const QImage &image, const QString &file) {
        ReferenceImage::expectMatches(image, QStringLiteral(BRINDLE_TEST_DATA_DIR "/Onboarding/") + file,
                                      QDir::tempPath() + QStringLiteral("/brindle-onboarding-") + file);
    }
    // The colour at the middle of `widget`'s `rect`, in the window's picture.
    QColor colourAt(const QImage &image, QWidget *widget, QRect rect) {
        // Worked example: at a device pixel ratio of 2, a centre at window point (10, 5) is read
        // from image pixel (20, 10).
        const QPoint centre = widget->mapTo(&window(), rect.center());
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(qRound(centre.x() * ratio), qRound(centre.y() * ratio));
    }
    // Each channel may differ by up to 12, which leaves room for antialiasing and blending.
    static bool near(const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    }

    // Every tool on, gestures not running, and the right to read the devices missing.
    static OnboardingSnapshot mixed() { return {true, false, {true, true}, {true, false}, {true, true}}; }
    // The same with both rights: scroll reversal and key mapping ready, gestures not running.
    static OnboardingSnapshot granted() { return {true, true, {true, true}, {true, false}, {true, true}}; }

    // Only the settings store and scheduler are real, and both belong to the controller.
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    // The controller reads this reading; tests change it directly to simulate changes in the
    // system.
    OnboardingSnapshot snapshot;
    QStringList calls;
    std::unique_ptr<OnboardingWindowController> controller;
};

TEST_F(OnboardingViewTests, EachStepLooksAsItsReferencePicture) {
    snapshot = mixed();
    controller->show();
    ASSERT_TRUE(window().isVisible());
    // The fixed window size is also the value the card-bottom check below depends on: 592.
    EXPECT_EQ(window().size(), QSize(680, 592));
    EXPECT_EQ(window().windowTitle(), "欢迎使用Varnel");

    // Welcome: no back button, a blank secondary line, the first dot lit.
    QImage image = picture();
    expectPicture(image, QStringLiteral("welcome.png"));
    EXPECT_FALSE(find(QStringLiteral("onboarding.back"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("onboarding.skip"))->isVisible());
    EXPECT_TRUE(window().view().showsIcon());
    auto *dots = find<GuideStepDots>(QStringLiteral("onboarding.dots"));
    // The 5 x 5 squares at x 0 and x 12 are the first and second dots. The first uses the text
    // colour and the second the border colour.
    EXPECT_TRUE(near(colourAt(image, dots, QRect(0, 2, 5, 5)), Theme::Guide::text()));
    EXPECT_TRUE(near(colourAt(image, dots, QRect(12, 2, 5, 5)), Theme::Guide::border()));

    goTo(Step::preferences);
    image = picture();
    expectPicture(image, QStringLiteral("preferences.png"));
    // Under mixed(), a tool is on and the reading right is missing, so the summary names it and
    // the permission button shows.
    EXPECT_EQ(text(QStringLiteral("onboarding.permissionSummary")), "所选功能还需要读取 /dev/input 才能生效");
    EXPECT_TRUE(find(QStringLiteral("onboarding.permissions"))->isVisible());
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("onboarding.toggle.keyMapping"))->isChecked());
    // From the preferences step into the trial step.
    controller->continueForward();
    // Every tool waits for the missing right, scroll reversal and gestures as well as key mapping.
    for (Feature feature : OnboardingTools::allCases)
        EXPECT_EQ(status(QStringLiteral("trial"), feature)->text(), "待授权")
            << OnboardingTools::caseName(feature).toStdString();

    // With both rights, scroll reversal and key mapping are ready, and scroll reversal is marked
    // as tried before the picture is taken.
    snapshot = granted();
    controller->refresh();
    controller->setTried(Feature::scrollReversal, true);
    image = picture();
    expectPicture(image, QStringLiteral("trial.png"));
    // The status colour is the rule's: green when ready, amber when waiting.
    const std::pair<Feature, QColor> tones[] = {{Feature::scrollReversal, Theme::Guide::green()},
                                                {Feature::rightClickGesture, Theme::Guide::amber()},
                                                {Feature::keyMapping, Theme::Guide::green()}};
    for (const auto &[feature, colour] : tones) {
        SCOPED_TRACE(OnboardingTools::caseName(feature).toStdString());
        GuideStatusLabel *label = status(QStringLiteral("trial"), feature);
        EXPECT_TRUE(near(colourAt(image, label, label->dotRect()), colour));
    }
    EXPECT_EQ(status(QStringLiteral("trial"), Feature::keyMapping)->text(), "已启用");
    EXPECT_EQ(status(QStringLiteral("trial"), Feature::rightClickGesture)->text(), "尚未生效");
    // Even with every card and every hint, the last card ends above the footer and the practice
    // areas keep their height: nothing is cut off or squeezed.
    snapshot = {false, false, {true, false}, {true, false}, {true, false}};
    // Every tool on, none running, no rights: the largest trial page, with a card and a hint for
    // each tool.
    controller->refresh();
    picture();
    QWidget *lastCard = find(QStringLiteral("onboarding.trialCard.keyMapping"));
    // The card must end at or above 465, which leaves 127 pixels of the 592-high window for the
    // footer.
    EXPECT_LE(lastCard->mapTo(&window(), QPoint(0, lastCard->height())).y(), 592 - 127);
    EXPECT_EQ(find(QStringLiteral("onboarding.practice"))->height(), 76);
    // Restoring granted() before finishing gives the finish page two tools ready and one waiting.
    snapshot = granted();
    controller->refresh();

    controller->continueForward();
    image = picture();
    expectPicture(image, QStringLiteral("finish.png"));
    EXPECT_EQ(find(QStringLiteral("onboarding.finish.symbol"))->property("symbol").value<Symbol>(),
              Symbol::checkmarkCircleFill);
    QWidget *symbol = find(QStringLiteral("onboarding.finish.symbol"));
    // The centre of the 6 x 6 square at (9, 9) is (11, 11), which lies inside the check symbol.
    EXPECT_TRUE(near(colourAt(image, symbol, QRect(9, 9, 6, 6)), Theme::Guide::green()))
        << "two selected and one running: the green check";
    EXPECT_EQ(text(QStringLiteral("onboarding.finish.title")), "习惯设好了，日常不用再管");
    EXPECT_EQ(text(QStringLiteral("onboarding.finish.note")), "已选偏好会被记住，功能是否生效见下方状态。");
}

// The default snapshot has no rights and every tool off.
TEST_F(OnboardingViewTests, WithNothingSwitchedOnTheTrialIsEmptyAndTheFinishWaits) {
    controller->show();
    goTo(Step::preferences);
    EXPECT_EQ(text(QStringLiteral("onboarding.permissionSummary")), "选择功能后，再按需允许系统权限");
    // The permission button depends on a tool being selected, not only on rights being missing.
    EXPECT_FALSE(find(QStringLiteral("onboarding.permissions"))->isVisible())
        << "no button while nothing is on, even without any right";

    controller->continueForward();
    const QImage image = picture();
    expectPicture(image, QStringLiteral("trial-empty.png"));
    EXPECT_EQ(text(QStringLiteral("onboarding.trial.title")), "这次先保持原来的习惯");
    // With nothing on, only the empty notice shows and every trial card is hidden.
    EXPECT_TRUE(find(QStringLiteral("onboarding.trial.empty"))->isVisible());
    for (Feature feature : OnboardingTools::allCases)
        EXPECT_FALSE(find(QStringLiteral("onboarding.trialCard.") + OnboardingTools::caseName(feature))->isVisible());

    // Skipping from the trial step with nothing on gives the clock symbol, and every tool is shown
    // as off in the quiet colour.
    controller->skipToFinish();
    EXPECT_EQ(find(QStringLiteral("onboarding.finish.symbol"))->property("symbol").value<Symbol>(), Symbol::clock);
    EXPECT_EQ(text(QStringLiteral("onboarding.finish.title")), "随时可以回来继续设置");
    for (Feature feature : OnboardingTools::allCases) {
        EXPECT_EQ(status(QStringLiteral("finish"), feature)->text(), "未启用");
        EXPECT_EQ(status(QStringLiteral("finish"), feature)->color(), Theme::Guide::quiet());
    }
}

TEST_F(OnboardingViewTests, TheControlsReachTheControllerAndFollowEachReading) {
    snapshot = {false, false, {}, {}, {}};
    controller->show();
    goTo(Step::preferences);

    // A switch stores the tool, and the row follows what is read back.
    find<QAbstractButton>(QStringLiteral("onboarding.toggle.keyMapping"))->click();
    EXPECT_EQ(calls.takeFirst(), "set keyMapping 1");
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("onboarding.toggle.keyMapping"))->isChecked());
    // Key mapping needs both rights, so the summary names both paths.
    EXPECT_EQ(text(QStringLiteral("onboarding.permissionSummary")),
              "所选功能需要读取 /dev/input 并写入 /dev/uinput 才能生效");
    find<QAbstractButton>(QStringLiteral("onboarding.permissions"))->click();
    // One press asks for both rights, in this order.
    EXPECT_EQ(calls, (QStringList{"ask accessibility", "ask input monitoring"}));
    calls.clear();

    // A grant made elsewhere shows within the second.
    snapshot.canEmitInput = true;
    snapshot.canReadInput = true;
    // Advancing the scheduler by one refresh period runs the controller's timer, which reads the
    // grants made outside the window.
    scheduler.advance(OnboardingWindowController::refreshSeconds);
    // The refresh reaches the labels through posted events, so they are delivered before the
    // check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(text(QStringLiteral("onboarding.permissionSummary")), "权限已允许，部分功能尚未运行");
    EXPECT_FALSE(find(QStringLiteral("onboarding.permissions"))->isVisible());

    find<QAbstractButton>(QStringLiteral("onboarding.configure.rightClickGesture"))->click();
    EXPECT_EQ(calls.takeFirst(), "settings rightClickGesture");
    // Opening a tool's settings from the guide leaves the controller waiting for the user to come
    // back.
    EXPECT_TRUE(controller->isAwaitingSettingsReturn());

    // The trial's box is usable only while the tool is ready.
    controller->continueForward();
    auto *tried = find<QCheckBox>(QStringLiteral("onboarding.tried.keyMapping"));
    // Key mapping is on but not running, so its tried box is disabled and the hint suggests
    // checking the settings.
    EXPECT_FALSE(tried->isEnabled());
    EXPECT_EQ(text(QStringLiteral("onboarding.hint.keyMapping")), "功能尚未运行；可返回设置页检查。");
    snapshot.keyMapping.running = true;
    // Activating the window rereads the snapshot, as happens when the user returns from the
    // settings.
    controller->windowActivated();
    ASSERT_TRUE(tried->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("onboarding.hint.keyMapping"))->isVisible());
    tried->click();
    EXPECT_TRUE(controller->triedFeatures().contains(Feature::keyMapping));
    snapshot.keyMapping.running = false;
    controller->refresh();
    // When the tool stops, refresh clears its tick, so the box never shows a tool as tried while
    // it is not running.
    EXPECT_FALSE(tried->isChecked()) << "the tick goes with the tool";

    find<QAbstractButton>(QStringLiteral("onboarding.back"))->click();
    EXPECT_EQ(controller->step(), Step::preferences);
    find<QAbstractButton>(QStringLiteral("onboarding.skip"))->click();
    EXPECT_EQ(controller->step(), Step::finish);
    // Skipping stores the completed flag in the settings.
    EXPECT_TRUE(defaults.boolValue(OnboardingWindowController::completedKey));
    find<QAbstractButton>(QStringLiteral("onboarding.openSettings"))->click();
    EXPECT_EQ(calls.takeFirst(), "settings general");
    find<QAbstractButton>(QStringLiteral("onboarding.primary"))->click();
    EXPECT_FALSE(window().isVisible());
    // Closing from the last page hides the window and stops the refresh timer.
    EXPECT_FALSE(controller->isRefreshing());
}

} // namespace
