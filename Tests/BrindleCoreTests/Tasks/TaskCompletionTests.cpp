/*
 * Tests two things: which finished tasks TaskCompletionDetector::evaluate announces, and how
 * TaskStatusStore keeps its notification state and ID sets in a settings store. evaluate takes a
 * list of snapshots, the previous TaskNotificationState (or none) and the current time, and
 * returns the tasks to announce together with a new state. Tests that chain checks pass the
 * returned state into the next call, so call order matters. The store tests write raw values into
 * an InMemorySettingsStore and read them through the same or a fresh TaskStatusStore, so they
 * cover encoding and decoding both ways.
 */
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleCore/Tasks/TaskCompletionDetector.h"
#include "BrindleCore/Tasks/TaskStatusStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Only id, start, session and status are filled in; every other field is empty or false. Detector
// results therefore depend on just those four values.
TaskStatusSnapshot task(const QString &id, std::optional<QString> session, double start, TaskExecutionStatus status) {
    return TaskStatusSnapshot{id, Date{start}, std::move(session), {}, {}, false, status, {}, {}, {}, {}, {}};
}

// Keeps the order evaluate returned, so comparing lists checks announcement order as well as
// membership.
QStringList ids(const QList<TaskStatusSnapshot> &tasks) {
    QStringList result;
    for (const auto &t : tasks)
        result.append(t.id);
    return result;
}

constexpr auto running = TaskExecutionStatus::running;
constexpr auto done = TaskExecutionStatus::done;
constexpr auto failed = TaskExecutionStatus::failed;
constexpr auto interrupted = TaskExecutionStatus::interrupted;
} // namespace

// With no previous state nothing is announced. Running session "s-b" is recorded as unfinished,
// and the done and failed sessions as already notified, so a later check won't announce them.
// Interrupted "s-d" and session-less "e" go in neither set.
TEST(TaskCompletionTests, TheFirstEvaluationIsASilentBaseline) {
    const QList<TaskStatusSnapshot> tasks{task("a", "s-a", 10, done), task("b", "s-b", 20, running),
                                          task("c", "s-c", 30, failed), task("d", "s-d", 40, interrupted),
                                          task("e", std::nullopt, 50, done)};
    const auto detection = TaskCompletionDetector::evaluate(tasks, std::nullopt, Date{100});
    EXPECT_TRUE(detection.completedTasks.isEmpty());
    EXPECT_EQ(detection.state, (TaskNotificationState{Date{100}, {"s-b"}, {"s-a", "s-c"}}));
}

// A task qualifies if its session was unfinished at the last check, or if it started strictly
// after lastScannedAt (100). It is skipped if it is running or interrupted, has no session, or its
// session is already notified.
TEST(TaskCompletionTests, AnnouncesTasksSeenRunningOrStartedSinceTheLastCheck) {
    const TaskNotificationState previous{Date{100}, {"seen-running", "interrupted", "vanished"}, {"old"}};
    const QList<TaskStatusSnapshot> tasks{
        task("long-run", "seen-running", 5, done),        // seen running: announced however old
        task("quick", "quick", 150, failed),              // started and ended between checks
        task("before", "before", 90, done),               // ended before the last check unseen
        task("again", "old", 160, done),                  // its session was announced before
        task("stopped", "interrupted", 120, interrupted), // never announced
        task("nameless", std::nullopt, 170, done),        // no session: never
        task("still", "still", 180, running),
        task("equal", "equal", 100, done), // not strictly after the last check
    };
    const auto detection = TaskCompletionDetector::evaluate(tasks, previous, Date{200});
    EXPECT_EQ(ids(detection.completedTasks), (QStringList{"long-run", "quick"}));
    // "old" stays notified and the two announced sessions are added. Only "still" remains
    // unfinished, because the previous unfinished sessions that have ended or vanished drop out.
    EXPECT_EQ(detection.state, (TaskNotificationState{Date{200}, {"still"}, {"old", "seen-running", "quick"}}));

    // The next check announces none of them again, even a resumed session ending once more.
    const auto next =
        TaskCompletionDetector::evaluate({task("resumed", "seen-running", 250, done)}, detection.state, Date{300});
    // "seen-running" is now notified, so a task started at 250 (after the last check at 200) with
    // that session is still silent.
    EXPECT_TRUE(next.completedTasks.isEmpty());
}

// Among tasks sharing session "s" only the latest start counts. "second" and "third" tie at 20 and
// "second" wins, so on a tie the earlier entry in the list is kept.
TEST(TaskCompletionTests, OneTaskPerSessionTheLatestStartWinning) {
    const TaskNotificationState previous{Date{100}, {"s"}, {}};
    const auto later = TaskCompletionDetector::evaluate(
        {task("first", "s", 10, done), task("second", "s", 20, failed), task("third", "s", 20, done)}, previous,
        Date{200});
    EXPECT_EQ(ids(later.completedTasks), QStringList{"second"});
    // Announced oldest start first.
    const auto order = TaskCompletionDetector::evaluate({task("late", "x", 180, done), task("early", "y", 150, done)},
                                                        TaskNotificationState{Date{100}, {}, {}}, Date{200});
    // Sorted by start, 150 before 180, regardless of input order.
    EXPECT_EQ(ids(order.completedTasks), (QStringList{"early", "late"}));
}

TEST(TaskCompletionTests, StateKeepsItsJsonFormAndUndecodableStateIsAbsent) {
    InMemorySettingsStore defaults;
    TaskStatusStore store(defaults);
    // An empty store has no state rather than a default one.
    EXPECT_FALSE(store.notificationState.value());
    const TaskNotificationState state{Date::fromSecondsSince2001(762000000.25), {"b", "a"}, {"c"}};
    store.notificationState.set(state);
    EXPECT_EQ(TaskStatusStore(defaults).notificationState.value(), state);
    const auto json = QJsonDocument::fromJson(*defaults.data("taskStatusNotificationState")).object();
    EXPECT_EQ(json.value("lastScannedAt").toDouble(), 762000000.25);
    // The unfinished set was given as {"b","a"} but is written as a sorted array.
    EXPECT_EQ(json.value("unfinishedSessionUUIDs").toVariant().toStringList(), (QStringList{"a", "b"}));
    EXPECT_EQ(json.value("notifiedSessionUUIDs").toVariant().toStringList(), QStringList{"c"});

    // Extra keys and repeated IDs still decode. A non-numeric or missing lastScannedAt, a
    // non-string ID, a missing array, a non-object document or invalid JSON each make the whole
    // state absent.
    const std::pair<QByteArray, bool> stored[] = {
        {R"({"lastScannedAt":1,"unfinishedSessionUUIDs":["x","x"],"notifiedSessionUUIDs":[],"extra":true})", true},
        {R"({"lastScannedAt":"1","unfinishedSessionUUIDs":[],"notifiedSessionUUIDs":[]})", false},
        {R"({"lastScannedAt":true,"unfinishedSessionUUIDs":[],"notifiedSessionUUIDs":[]})", false},
        {R"({"unfinishedSessionUUIDs":[],"notifiedSessionUUIDs":[]})", false},
        {R"({"lastScannedAt":1,"unfinishedSessionUUIDs":[1],"notifiedSessionUUIDs":[]})", false},
        {R"({"lastScannedAt":1,"unfinishedSessionUUIDs":[]})", false},
        {R"([1])", false},
        {"not json", false},
    };
    for (const auto &[bytes, decodes] : stored) {
        SCOPED_TRACE(bytes.toStdString());
        defaults.setValue("taskStatusNotificationState", bytes);
        // The same store object is queried after each raw write, so value() reads the settings
        // store on every call and does not cache.
        EXPECT_EQ(store.notificationState.value().has_value(), decodes);
    }
    defaults.setValue("taskStatusNotificationState", stored[0].first);
    EXPECT_EQ(store.notificationState.value()->unfinishedSessionUUIDs, QSet<QString>{"x"}); // repeats collapse
    // A stored string whose text happens to be JSON is not decoded; only byte data is.
    defaults.setValue("taskStatusNotificationState", QStringLiteral("{}"));                 // a string, not data
    EXPECT_FALSE(store.notificationState.value());
    // Setting none deletes the key instead of storing a null.
    store.notificationState.set(std::nullopt);
    EXPECT_FALSE(defaults.contains("taskStatusNotificationState"));
}

TEST(TaskCompletionTests, IDSetsAreStoredSortedAndAnEmptySetRemovesItsKey) {
    InMemorySettingsStore defaults;
    TaskStatusStore store(defaults);
    using Member = Setting<QSet<QString>> TaskStatusStore::*;
    const std::pair<QString, Member> sets[] = {
        {"desktopHiddenThreadIDs", &TaskStatusStore::hiddenDesktopThreadIDs},
        {"desktopCollapsedThreadGroupIDs", &TaskStatusStore::collapsedDesktopThreadGroupIDs},
        {"desktopExpandedThreadGroupIDs", &TaskStatusStore::expandedDesktopThreadGroupIDs},
    };
    for (const auto &[key, member] : sets) {
        SCOPED_TRACE(key.toStdString());
        Setting<QSet<QString>> &ids = store.*member;
        EXPECT_TRUE(ids.value().isEmpty());
        ids.set({"zeta", "alpha", "Mid"});
        // Sorted by code point, so upper-case "Mid" comes before "alpha".
        EXPECT_EQ(defaults.stringArray(key), (QStringList{"Mid", "alpha", "zeta"}));
        EXPECT_EQ((TaskStatusStore(defaults).*member).value(), (QSet<QString>{"zeta", "alpha", "Mid"}));
        // An empty set removes the key rather than storing an empty array.
        ids.set({});
        EXPECT_FALSE(defaults.contains(key));
        // A value of the wrong type reads as an empty set, not as a failure.
        defaults.setValue(key, QStringLiteral("not an array"));
        EXPECT_TRUE(ids.value().isEmpty());
        defaults.setValue(key, QStringList{"a", "a"});
        EXPECT_EQ(ids.value(), QSet<QString>{"a"});
    }
}
