/*
 * Checks that SurfaceActions passes the can-resume query and the three open actions on to the
 * object it was given while that object lives, and that it answers false or unavailable once that
 * object is destroyed or when none was given.
 */
#include "BrindleUI/Panel/SurfaceActions.h"
#include "RecordedSurfaceActions.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SurfaceActionsTests, OpenersAnswerThroughTheRowsWhileTheyLiveAndUnavailableAfter) {
    auto rows = std::make_unique<RecordedSurfaceActions>();
    rows->canResume = true;
    rows->resumeAnswer = TaskResumeActionResult::copied;
    SurfaceActions actions(rows.get());
    EXPECT_TRUE(actions.canResumeTaskSessions());
    EXPECT_EQ(actions.resumeTaskSession(QStringLiteral("id"), true), TaskResumeActionResult::copied);
    EXPECT_EQ(actions.openCodexThread({}), CodexThreadOpenActionResult::openRequested);
    EXPECT_EQ(actions.openCLIProcess(QStringLiteral("id"), {}), CodexCLIProcessOpenActionResult::opened);
    // The recorded strings show that each call reached the rows, in order, with the resume flag
    // written as 1 or 0.
    EXPECT_EQ(rows->calls, (QStringList{"resume id 1", "thread ", "cli id 0 -"}));

    // The views may outlive the rows by a moment: they must not reach a destroyed object.
    rows.reset();
    EXPECT_FALSE(actions.canResumeTaskSessions());
    EXPECT_EQ(actions.resumeTaskSession(QStringLiteral("id"), false), TaskResumeActionResult::unavailable);
    EXPECT_EQ(actions.openCodexThread({}), CodexThreadOpenActionResult::unavailable);
    EXPECT_EQ(actions.openCLIProcess(QStringLiteral("id"), {}), CodexCLIProcessOpenActionResult::unavailable);

    // A default-constructed instance never had rows and must answer as if they were gone.
    const SurfaceActions none;
    EXPECT_FALSE(none.canResumeTaskSessions());
    EXPECT_EQ(none.openCLIProcess(QStringLiteral("id"), {}), CodexCLIProcessOpenActionResult::unavailable);
}

} // namespace
