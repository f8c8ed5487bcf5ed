/*
 * Recursive queries over a node's subtree. Each one walks the children depth first and keeps no
 * state between calls.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadNode.h"

#include <algorithm>

int CodexDesktopThreadNode::descendantCount() const {
    int count = 0;
    for (const CodexDesktopThreadNode &child : children)
        count += child.descendantCount() + 1;
    return count;
}

int CodexDesktopThreadNode::runningDescendantCount() const {
    int count = thread.isRunning() ? 1 : 0;
    for (const CodexDesktopThreadNode &child : children)
        count += child.runningDescendantCount();
    return count;
}

Date CodexDesktopThreadNode::latestActiveAt() const {
    Date latest = thread.lastActiveAt;
    for (const CodexDesktopThreadNode &child : children)
        latest = std::max(latest, child.latestActiveAt());
    return latest;
}

bool CodexDesktopThreadNode::hasUnfinishedNode() const {
    // Running and unknown both count as unfinished, and the search stops at the first such node.
    if (thread.status != CodexDesktopThreadStatus::ended) return true;
    return std::any_of(children.begin(), children.end(),
                       [](const CodexDesktopThreadNode &child) { return child.hasUnfinishedNode(); });
}

QStringList CodexDesktopThreadNode::clearableThreadIDs() const {
    QStringList ids;
    // A parent with unfinished work is left out, yet its children are still visited, since an
    // ended child subtree can be cleared on its own.
    if (!hasUnfinishedNode()) ids << thread.id;
    for (const CodexDesktopThreadNode &child : children)
        ids << child.clearableThreadIDs();
    return ids;
}
