/*
 * Drives a real StatusPanelView over a StatusPanelModel with a manual scheduler, recorded surface
 * actions and a fixed motion preference, and checks what the task section's rows show and allow.
 * Tasks are pushed through the model, then pending events are handled, then the section is read
 * back through the view. Besides row text and buttons, it checks the timed check-mark state after
 * a resume command is copied, when the pulse clock ticks, and the ring's opacity and scale at both
 * ends of its cycle.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/Sections/MotionPreference.h"
#include "BrindleUI/Panel/Sections/PulseClock.h"
#include "BrindleUI/Panel/Sections/SectionHeader.h"
#include "BrindleUI/Panel/Sections/SectionIconButton.h"
#include "BrindleUI/Panel/Sections/TaskSection.h"
#include "BrindleUI/Panel/Sections/TaskStatusRow.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "ManualScheduler.h"
#include "RecordedSurfaceActions.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A fixed instant serves as both the scheduler's and the model's now, so every task built below
// started exactly 60 seconds before it.
const Date t = Date::fromSecondsSince1970(1790082060);

// The name and session default to non-empty values; passing std::nullopt, an empty string or a
// blank string tests how rows treat each case.
TaskStatusSnapshot task(const QString &id, TaskExecutionStatus status,
                        std::optional<QString> name = QStringLiteral("x"),
                        std::optional<QString> session = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")) {
    TaskStatusSnapshot snapshot;
    snapshot.id = id;
    snapshot.startedAt = t.addingSeconds(-60);
    snapshot.status = status;
    snapshot.taskName = std::move(name);
    snapshot.sessionUUID = std::move(session);
    return snapshot;
}

// Members are destroyed in reverse order, so the view goes first, before the actions and the model
// it was built over. The model is created in the body because it needs the store and the scheduler
// to exist already.
struct Panel {
    Panel() {
        scheduler.setNow(t);
        model = std::make_unique<StatusPanelModel>(defaults, scheduler);
        model->updateNow(t);
        view = std::make_unique<StatusPanelView>(*model, AppText{AppLanguage::english}, recorded.actions,
                                                 PanelTheme{true});
        view->setMotionPreference(motion);
    }
    void setTasks(const QList<TaskStatusSnapshot> &tasks, bool completed = false) {
        model->updateTasks(tasks, {}, {}, {}, completed);
        // Lets posted events run so the view has taken in the update before the test reads it.
        QCoreApplication::processEvents();
    }
    // dynamic_cast yields null if the tasks widget is not a TaskSection, and the tests dereference
    // the result directly.
    TaskSection *section() const { return dynamic_cast<TaskSection *>(view->sectionWidget(StatusPanelSection::tasks)); }
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    FixedMotionPreference motion;
    std::unique_ptr<StatusPanelModel> model;
    RecordedSurfaceActions recorded;
    std::unique_ptr<StatusPanelView> view;
};

} // namespace

TEST(TaskSectionTests, RowsNameTasksAndOfferOnlyWhatTheyCan) {
    Panel panel;
    panel.recorded.canResume = true;
    TaskStatusSnapshot background = task(QStringLiteral("b"), TaskExecutionStatus::done, std::nullopt);
    background.isBackgroundTask = true;
    // Row a has an empty but present name. Row b is a background task with no name. Row c has no
    // name and a session made only of white space.
    panel.setTasks({task(QStringLiteral("a"), TaskExecutionStatus::running, QString()), background,
                    task(QStringLiteral("c"), TaskExecutionStatus::failed, std::nullopt, QStringLiteral(" \n\t "))});
    const QList<TaskStatusRow *> &rows = panel.section()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->displayName(), QString()) << "an empty name is shown as it is";
    EXPECT_EQ(rows[1]->displayName(), QStringLiteral("Background task"));
    EXPECT_EQ(rows[2]->displayName(), QStringLiteral("Unknown task"));
    EXPECT_TRUE(rows[0]->canContinue());
    EXPECT_FALSE(rows[2]->canContinue()) << "white space is no session";
    EXPECT_FALSE(rows[0]->deleteButton()->isEnabled()) << "a running task cannot be deleted";
    EXPECT_TRUE(rows[1]->deleteButton()->isEnabled());
    EXPECT_EQ(rows[0]->continueButton()->shownOpacity(), 0) << "hidden until hovered or focused";
    EXPECT_EQ(panel.section()->header()->badgeText(), QStringLiteral("1 running"));
    // Clearing stays disabled until the model is told the list is completed, which is the last
    // argument of updateTasks.
    EXPECT_FALSE(panel.section()->clearButton()->isEnabled());
    panel.setTasks(panel.model->tasks(), true);
    EXPECT_TRUE(panel.section()->clearButton()->isEnabled());
}

TEST(TaskSectionTests, ACopyShowsTheCheckMarkAndKeepsTheButtonsForAWhile) {
    Panel panel;
    panel.recorded.canResume = true;
    panel.recorded.resumeAnswer = TaskResumeActionResult::copiedAfterLaunchFailure;
    const QStringList &calls = panel.recorded.calls;
    // No session is given, so the resume call must pass the default session id, not the task id a.
    panel.setTasks({task(QStringLiteral("a"), TaskExecutionStatus::done)});
    TaskStatusRow *row = panel.section()->rows().at(0);
    row->resume(true);
    EXPECT_EQ(calls, QStringList{"resume 0f8fad5b-d9cb-469f-a165-70867728950e 1"});
    EXPECT_TRUE(row->showsActionButtons());
    EXPECT_EQ(row->continueButton()->symbol(), Symbol::checkmark);
    EXPECT_EQ(row->subtitle(), QStringLiteral("Could not open a terminal; resume command copied"));
    // Both the buttons and the subtitle revert on a timer, and each wait gives up after five
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row->showsActionButtons(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return row->subtitle() != QStringLiteral("Could not open a terminal; resume command copied"); }, 5000));

    panel.recorded.resumeAnswer = TaskResumeActionResult::openedTerminal;
    row->resume(false);
    EXPECT_FALSE(row->showsActionButtons()) << "opening a terminal changes nothing in the row";
}

// Ticking needs the view shown, motion not reduced and at least one running task; each step below
// removes or restores one of these.
TEST(TaskSectionTests, TheRingClockRunsOnlyWhileShownWithSomethingRunning) {
    Panel panel;
    panel.setTasks({task(QStringLiteral("a"), TaskExecutionStatus::running)});
    EXPECT_FALSE(panel.view->pulseClock().isTicking()) << "the panel is closed";
    panel.view->show();
    EXPECT_TRUE(panel.view->pulseClock().isTicking());
    panel.motion.setReduceMotion(true);
    EXPECT_FALSE(panel.view->pulseClock().isTicking()) << "reduced motion holds the ring still";
    panel.motion.setReduceMotion(false);
    EXPECT_TRUE(panel.view->pulseClock().isTicking());
    panel.setTasks({task(QStringLiteral("a"), TaskExecutionStatus::done)});
    EXPECT_FALSE(panel.view->pulseClock().isTicking()) << "nothing runs";
    panel.setTasks({task(QStringLiteral("a"), TaskExecutionStatus::running)});
    EXPECT_TRUE(panel.view->pulseClock().isTicking());
    panel.view->hide();
    EXPECT_FALSE(panel.view->pulseClock().isTicking());
}

TEST(TaskSectionTests, TheRingGrowsAndFadesUnlessMotionIsReduced) {
    // With reduced motion the ring keeps one fixed size and opacity whatever progress is passed.
    // Otherwise progress 0 gives opacity 0.5 at scale 0.8, and progress 1 fades to 0 at scale 1.9,
    // compared within a small tolerance for rounding.
    const TaskPulseRing still = TaskPulseRing::at(0.7, true);
    EXPECT_DOUBLE_EQ(still.opacity, 0.32);
    EXPECT_DOUBLE_EQ(still.scale, 1.2);
    const TaskPulseRing start = TaskPulseRing::at(0, false);
    EXPECT_DOUBLE_EQ(start.opacity, 0.5);
    EXPECT_DOUBLE_EQ(start.scale, 0.8);
    const TaskPulseRing end = TaskPulseRing::at(1, false);
    EXPECT_NEAR(end.opacity, 0, 1e-9);
    EXPECT_NEAR(end.scale, 1.9, 1e-9);
}
