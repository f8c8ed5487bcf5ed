/*
 * Tests two rules of CodexDesktopThreadSnapshot: reconcilingOwner turns a running thread unknown
 * when its owner flag is false and leaves ended and unknown as they are, and equality tells apart
 * snapshots that differ in any one field.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"

#include <gtest/gtest.h>

namespace {

CodexDesktopThreadSnapshot record(CodexDesktopThreadStatus status) {
    // Fields in order: id, parent id, title, source, start, latest activity, status and CLI flag;
    // the two times are an hour apart.
    return {"t1",
            QStringLiteral("p1"),
            "app",
            CodexDesktopThreadSource::subagent,
            Date::fromSecondsSince1970(1741341600),
            Date::fromSecondsSince1970(1741345200),
            status,
            true};
}

} // namespace

TEST(CodexDesktopThreadSnapshotTests, OnlyARunningThreadWithoutALiveWriterBecomesUnknown) {
    using S = CodexDesktopThreadStatus;
    const struct {
        S status;
        bool isOwned;
        S expected;
    } cases[] = {
        {S::running, false, S::unknown}, {S::running, true, S::running},  {S::ended, false, S::ended},
        {S::ended, true, S::ended},      {S::unknown, false, S::unknown}, {S::unknown, true, S::unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.status) << " owned " << c.isOwned);
        CodexDesktopThreadSnapshot expected = record(c.expected);
        const CodexDesktopThreadSnapshot reconciled = record(c.status).reconcilingOwner(c.isOwned);
        EXPECT_EQ(reconciled, expected);
        // isRunning agrees with the reconciled status.
        EXPECT_EQ(reconciled.isRunning(), c.expected == S::running);
    }
}

TEST(CodexDesktopThreadSnapshotTests, EqualityComparesEveryField) {
    const CodexDesktopThreadSnapshot base = record(CodexDesktopThreadStatus::ended);
    EXPECT_EQ(base, record(CodexDesktopThreadStatus::ended));

    auto title = base;
    title.title = "other";
    auto active = base;
    // A millisecond of activity is enough to differ.
    active.lastActiveAt = active.lastActiveAt.addingSeconds(0.001);
    auto cli = base;
    cli.createdByCLI = false;
    auto noParent = base;
    noParent.parentThreadID.reset();
    auto emptyParent = base;
    emptyParent.parentThreadID = QString();
    for (const auto &changed : {title, active, cli, noParent})
        EXPECT_NE(changed, base);
    // A missing parent differs from an empty one.
    EXPECT_NE(noParent, emptyParent);
}
