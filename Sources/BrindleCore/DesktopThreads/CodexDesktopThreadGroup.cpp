/*
 * Each method takes one of two paths depending on whether the group has a root. With a root, it
 * asks the root node. Without one, it combines the results of every orphan node.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"

#include <algorithm>

CodexDesktopThreadGroup::CodexDesktopThreadGroup(CodexDesktopThreadNode root) : root(std::move(root)) {}

CodexDesktopThreadGroup::CodexDesktopThreadGroup(QString missingParentID,
                                                 std::vector<CodexDesktopThreadNode> orphanNodes)
    : orphanNodes(std::move(orphanNodes)), missingParentID(std::move(missingParentID)) {}

QString CodexDesktopThreadGroup::id() const {
    if (missingParentID) return *missingParentID;
    return root ? root->id() : QString();
}

int CodexDesktopThreadGroup::descendantCount() const {
    if (root) return root->descendantCount();
    int count = 0;
    // Each orphan counts itself plus its descendants, while a normal group's root is left out of
    // its own count.
    for (const CodexDesktopThreadNode &orphan : orphanNodes)
        count += orphan.descendantCount() + 1;
    return count;
}

int CodexDesktopThreadGroup::runningCount() const {
    if (root) return root->runningDescendantCount();
    int count = 0;
    for (const CodexDesktopThreadNode &orphan : orphanNodes)
        count += orphan.runningDescendantCount();
    return count;
}

Date CodexDesktopThreadGroup::latestActiveAt() const {
    if (root) return root->latestActiveAt();
    std::optional<Date> latest;
    for (const CodexDesktopThreadNode &orphan : orphanNodes)
        latest = std::max(latest.value_or(orphan.latestActiveAt()), orphan.latestActiveAt());
    return latest.value_or(Date{});
}

QStringList CodexDesktopThreadGroup::clearableThreadIDs() const {
    if (root) return root->clearableThreadIDs();
    QStringList ids;
    for (const CodexDesktopThreadNode &orphan : orphanNodes)
        ids << orphan.clearableThreadIDs();
    return ids;
}
