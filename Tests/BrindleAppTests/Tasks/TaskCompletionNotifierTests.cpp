/*
 * Checks how a finished, failed or interrupted task becomes a completion notification: the title
 * follows the status and the language, and the body joins the task name, or a fallback label, with
 * the start time in the given zone. Sending is skipped for a task without a session and while
 * notifications are not authorized.
 */
#include "BrindleApp/Tasks/TaskCompletionNotifier.h"

#include "Platform/Fakes/RecordingNotificationCenter.h"

#include <gtest/gtest.h>

namespace {
// Every case shares the id, start time and session; only the status, name and background flag
// vary.
TaskStatusSnapshot task(TaskExecutionStatus status, std::optional<QString> name, bool background) {
    TaskStatusSnapshot snapshot;
    snapshot.id = QStringLiteral("20260307-140500");
    snapshot.startedAt = *Iso8601::parse(u"2026-03-07T14:05:59Z");
    snapshot.sessionUUID = QStringLiteral("0b9c2d4e-1111-4222-8333-944455556666");
    snapshot.taskName = std::move(name);
    snapshot.isBackgroundTask = background;
    snapshot.status = status;
    return snapshot;
}
} // namespace

TEST(TaskCompletionNotifierTests, TitleAndBodyFollowTheTaskAndTheLanguage) {
    using Status = TaskExecutionStatus;
    struct Case {
        TaskStatusSnapshot task;
        AppLanguage language;
        QString title;
        QString body;
    };
    // Interrupted uses the failed title; an unnamed task falls back to the background or the
    // unknown label according to its flag, and a name is kept as written, with < and & unescaped.
    const Case cases[] = {
        {task(Status::done, QStringLiteral("重构 <解析器> & 测试"), false), AppLanguage::simplifiedChinese,
         "Codex 任务完成", "重构 <解析器> & 测试 · 03-07 14:05"},
        {task(Status::done, std::nullopt, true), AppLanguage::english, "Codex Task Completed",
         "Background task · 03-07 14:05"},
        {task(Status::failed, std::nullopt, true), AppLanguage::simplifiedChinese, "Codex 任务失败",
         "后台任务 · 03-07 14:05"},
        {task(Status::interrupted, std::nullopt, false), AppLanguage::english, "Codex Task Failed",
         "Unknown task · 03-07 14:05"},
        {task(Status::interrupted, std::nullopt, false), AppLanguage::simplifiedChinese, "Codex 任务失败",
         "未知任务 · 03-07 14:05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const auto notification =
            TaskCompletionNotifier::taskCompletionNotification(c.task, AppText{c.language}, QTimeZone::utc());
        ASSERT_TRUE(notification);
        // The identifier is task-completion- followed by the session UUID.
        EXPECT_EQ(notification->identifier, "task-completion-0b9c2d4e-1111-4222-8333-944455556666");
        EXPECT_EQ(notification->title, c.title);
        EXPECT_EQ(notification->body, c.body);
        EXPECT_FALSE(notification->link);
    }
}

TEST(TaskCompletionNotifierTests, TheStartTimeIsLocalAndATaskWithoutSessionIsNotAnnounced) {
    auto finished = task(TaskExecutionStatus::done, QStringLiteral("t"), false);
    const auto shanghai =
        TaskCompletionNotifier::taskCompletionNotification(finished, AppText{}, QTimeZone("Asia/Shanghai"));
    // Eight hours ahead of UTC, 14:05 becomes 22:05.
    EXPECT_EQ(shanghai->body, "t · 03-07 22:05");

    RecordingNotificationCenter center;
    TaskCompletionNotifier notifier(center, AppText{});
    // Without a session nothing is posted, even though the center's authorization has not been
    // set.
    finished.sessionUUID.reset();
    notifier.sendTaskCompletionNotification(finished);
    EXPECT_TRUE(center.posted.isEmpty());

    // A denied center gets nothing, and the same task goes out once authorization is granted.
    center.status = NotificationAuthorization::denied;
    notifier.sendTaskCompletionNotification(task(TaskExecutionStatus::failed, QStringLiteral("t"), false));
    EXPECT_TRUE(center.posted.isEmpty());
    center.status = NotificationAuthorization::authorized;
    notifier.sendTaskCompletionNotification(task(TaskExecutionStatus::failed, QStringLiteral("t"), false));
    ASSERT_EQ(center.posted.size(), 1);
    EXPECT_EQ(center.posted[0].body, "t · 03-07 14:05") << "tests run in UTC";
}
