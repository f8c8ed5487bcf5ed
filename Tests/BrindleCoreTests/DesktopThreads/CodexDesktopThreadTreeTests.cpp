/*
 * Tests CodexDesktopThreadTree, which nests thread snapshots under their parents into ranked
 * groups, applies a hidden set and a group limit, picks the ids that can be cleared and cuts
 * parent cycles. Each group is flattened by shape() into a string such as "r[d,c[g]]", so a case
 * states the whole expected tree, order included. A group for a missing parent has no root and
 * lists its orphans instead.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"

#include <gtest/gtest.h>

namespace {

using S = CodexDesktopThreadStatus;
using Threads = std::vector<CodexDesktopThreadSnapshot>;

// The title equals the id; only parent, status and activity vary.
CodexDesktopThreadSnapshot thread(const QString &id, std::optional<QString> parent, S status, double lastActive) {
    return {id,
            std::move(parent),
            id,
            CodexDesktopThreadSource::user,
            Date::fromSecondsSince1970(0),
            Date::fromSecondsSince1970(lastActive),
            status,
            false};
}

std::vector<CodexDesktopThreadGroup> groups(const Threads &threads, const QSet<QString> &hidden = {}, int limit = 8) {
    return CodexDesktopThreadTree::groups(threads, Date::fromSecondsSince1970(1e9), QTimeZone::utc(), hidden, limit);
}

// A group as text: "id[child[grandchild],child]", orphan groups as "?missing[orphan,...]".
QString shape(const CodexDesktopThreadNode &node) {
    QStringList children;
    for (const auto &child : node.children)
        children << shape(child);
    return node.id() + (children.isEmpty() ? QString() : "[" + children.join(',') + "]");
}

QStringList shapes(const std::vector<CodexDesktopThreadGroup> &groups) {
    QStringList list;
    for (const auto &group : groups) {
        if (group.root) {
            list << shape(*group.root);
            continue;
        }
        QStringList orphans;
        for (const auto &orphan : group.orphanNodes)
            orphans << shape(orphan);
        list << "?" + group.id() + "[" + orphans.join(',') + "]";
    }
    return list;
}

} // namespace

TEST(CodexDesktopThreadTreeTests, BuildsGroupsByParent) {
    // Siblings rank running first, then by their own activity, newest first: d at 4 before c at 3,
    // and running k2 before k1 at 8. Groups holding a running thread come first, then by the
    // latest activity in their whole subtree, so a, whose grandchild a1x is at 100, leads b at 50.
    // Ties go to the smaller id.
    const struct {
        const char *name;
        Threads threads;
        QSet<QString> hidden;
        int limit;
        QStringList expected;
    } cases[] = {
        {"nothing", {}, {}, 8, {}},
        {"a limit of zero", {thread("a", {}, S::ended, 1)}, {}, 0, {}},
        {"a limit below zero", {thread("a", {}, S::ended, 1)}, {}, -3, {}},
        {"a root with descendants",
         {thread("c", "r", S::ended, 3), thread("r", {}, S::ended, 1), thread("g", "c", S::ended, 2),
          thread("d", "r", S::ended, 4)},
         {},
         8,
         {"r[d,c[g]]"}},
        {"duplicates keep the later activity",
         {thread("r", {}, S::ended, 1), thread("c", "r", S::ended, 5), thread("c", {}, S::ended, 9)},
         {},
         8,
         {"c", "r"}},
        {"a hidden running thread stays", {thread("a", {}, S::running, 1)}, {"a"}, 8, {"a"}},
        {"a hidden ended subtree goes",
         {thread("a", {}, S::ended, 1), thread("b", "a", S::ended, 2), thread("c", {}, S::ended, 3)},
         {"a", "b"},
         8,
         {"c"}},
        {"a hidden ended parent of a shown child comes back",
         {thread("p", {}, S::ended, 1), thread("c", "p", S::ended, 2), thread("h", "p", S::ended, 3)},
         {"p", "h"},
         8,
         {"p[c]"}},
        {"orphans of one missing parent",
         {thread("o2", "gone", S::ended, 5), thread("o1", "gone", S::ended, 6), thread("k", "o2", S::ended, 1)},
         {},
         8,
         {"?gone[o1,o2[k]]"}},
        {"a thread that is its own parent", {thread("a", "a", S::ended, 1)}, {}, 8, {"a"}},
        {"two threads naming each other",
         {thread("b", "a", S::ended, 1), thread("a", "b", S::ended, 2)},
         {},
         8,
         {"a[b]"}},
        {"a chain into a cycle",
         {thread("x", "y", S::ended, 3), thread("y", "z", S::ended, 2), thread("z", "y", S::ended, 1)},
         {},
         8,
         {"y[x,z]"}},
        {"equal groups and siblings by id",
         {thread("b", {}, S::ended, 5), thread("a", {}, S::ended, 5), thread("a2", "a", S::ended, 1),
          thread("a1", "a", S::ended, 1)},
         {},
         8,
         {"a[a1,a2]", "b"}},
        {"running before activity, among groups and siblings",
         {thread("old", {}, S::running, 1), thread("new", {}, S::ended, 9), thread("k1", "new", S::ended, 8),
          thread("k2", "new", S::running, 2)},
         {},
         8,
         {"new[k2,k1]", "old"}},
        {"a child ranks by its own activity, a group by its subtree's",
         {thread("a", {}, S::ended, 10), thread("a1", "a", S::ended, 20), thread("a1x", "a1", S::ended, 100),
          thread("a2", "a", S::ended, 30), thread("b", {}, S::ended, 50)},
         {},
         8,
         {"a[a2,a1[a1x]]", "b"}},
        {"the limit cuts whole groups and keeps running ones",
         {thread("r", {}, S::running, 1), thread("x", {}, S::ended, 9), thread("x1", "x", S::ended, 9),
          thread("y", {}, S::ended, 8)},
         {},
         2,
         {"r", "x[x1]"}},
    };
    // A duplicate id keeps its later activity, so c at 9 with no parent becomes its own group
    // ahead of r. Hidden ended threads drop out with their subtrees, but a hidden running thread
    // stays, and a hidden parent returns when a shown child needs it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cycles break at their smallest id, which becomes a root: a over b, y over x and z, and a
        // self-parent stands alone. The limit counts groups, not threads, and zero or less leaves
        // nothing; at 2, running r and x[x1] stay while y is cut.
        EXPECT_EQ(shapes(groups(c.threads, c.hidden, c.limit)), c.expected);
    }
}

TEST(CodexDesktopThreadTreeTests, GroupsCountTheirThreads) {
    const auto normal =
        groups({thread("r", {}, S::ended, 1), thread("c1", "r", S::running, 2), thread("c2", "r", S::running, 3)});
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0].id(), "r");
    EXPECT_FALSE(normal[0].isMissingParent());
    // The running count includes the root when it runs, while descendants exclude it: a lone
    // running root counts 1 with no descendants.
    EXPECT_EQ(normal[0].runningCount(), 2);
    EXPECT_EQ(normal[0].descendantCount(), 2);
    EXPECT_EQ(normal[0].latestActiveAt(), Date::fromSecondsSince1970(3));

    const auto running = groups({thread("r", {}, S::running, 1)});
    EXPECT_EQ(running[0].runningCount(), 1);
    EXPECT_EQ(running[0].descendantCount(), 0);

    const auto orphans = groups(
        {thread("o1", "gone", S::running, 4), thread("o2", "gone", S::unknown, 7), thread("k", "o1", S::running, 2)});
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].id(), "gone");
    EXPECT_TRUE(orphans[0].isMissingParent());
    EXPECT_FALSE(orphans[0].root);
    // Without a root every node counts: o1, o2 and k are three descendants, two running as unknown
    // o2 is not, and the latest activity is o2's 7.
    EXPECT_EQ(orphans[0].descendantCount(), 3);
    EXPECT_EQ(orphans[0].runningCount(), 2);
    EXPECT_EQ(orphans[0].latestActiveAt(), Date::fromSecondsSince1970(7));
}

TEST(CodexDesktopThreadTreeTests, ClearableIdsAreTheWhollyEndedSubtreesInPreOrder) {
    const struct {
        const char *name;
        Threads threads;
        QSet<QString> hidden;
        QStringList expected;
    } cases[] = {
        {"all ended",
         {thread("r", {}, S::ended, 9), thread("a", "r", S::ended, 5), thread("a1", "a", S::ended, 4),
          thread("b", "r", S::ended, 3)},
         {},
         {"r", "a", "a1", "b"}},
        {"an unknown grandchild",
         {thread("r", {}, S::ended, 9), thread("a", "r", S::ended, 5), thread("a1", "a", S::unknown, 4),
          thread("a2", "a", S::ended, 3), thread("b", "r", S::ended, 3), thread("b1", "b", S::ended, 1)},
         {},
         {"a2", "b", "b1"}},
        {"a running root", {thread("r", {}, S::running, 9), thread("a", "r", S::ended, 5)}, {}, {"a"}},
        {"groups in group order",
         {thread("old", {}, S::ended, 1), thread("new", {}, S::ended, 9), thread("live", {}, S::running, 5),
          thread("o", "gone", S::ended, 2)},
         {},
         {"new", "o", "old"}},
        {"a hidden ancestor of a shown child comes back",
         {thread("p", {}, S::ended, 1), thread("c", "p", S::ended, 2)},
         {"p"},
         {"p", "c"}},
        {"hidden threads of their own stay out", {thread("p", {}, S::ended, 1)}, {"p"}, {}},
        {"more groups than eight",
         [] {
             Threads many;
             for (int i = 0; i < 10; ++i)
                 many.push_back(thread(QString("t%1").arg(i), {}, S::ended, i));
             return many;
         }(),
         {},
         {"t9", "t8", "t7", "t6", "t5", "t4", "t3", "t2", "t1", "t0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A thread is clearable when it and its whole subtree are ended: unknown a1 keeps a and r
        // out while a2, b and b1 qualify. Ids follow group order, pre-order inside each; running
        // live adds none, and no limit of eight applies, since all ten t ids come back.
        EXPECT_EQ(CodexDesktopThreadTree::clearableThreadIDs(c.threads, c.hidden), c.expected);
    }
}

TEST(CodexDesktopThreadTreeTests, CycleCuttingRemovesTheSmallestIdOfEachCycleOnce) {
    QHash<QString, std::optional<QString>> parents{
        {"a", "b"}, {"b", "a"}, {"x", "y"}, {"y", "z"}, {"z", "y"}, {"s", "s"}, {"k", "outside"}, {"r", std::nullopt},
    };
    const QSet<QString> known{"a", "b", "x", "y", "z", "s", "k", "r"};
    // Each cycle loses the parent entry of its smallest id: a from a and b, y from y and z, and s
    // from its self-loop. x's chain into the cycle, k's unknown parent and r's null parent stay.
    // The entry is removed, not set to nullopt.
    CodexDesktopThreadTree::breakCycles(parents, known);
    const QHash<QString, std::optional<QString>> expected{
        {"b", "a"}, {"x", "y"}, {"z", "y"}, {"k", "outside"}, {"r", std::nullopt},
    };
    EXPECT_EQ(parents, expected);

    QHash<QString, std::optional<QString>> untouched{{"a", "a"}};
    // With an empty known set, a's self-loop is left in place.
    CodexDesktopThreadTree::breakCycles(untouched, {});
    EXPECT_EQ(untouched.size(), 1);
}
