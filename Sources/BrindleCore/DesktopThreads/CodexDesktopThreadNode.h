#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"

#include <QStringList>
#include <vector>

// A desktop thread with the threads spawned from it, identified by the thread's id.
struct CodexDesktopThreadNode {
    CodexDesktopThreadSnapshot thread;
    // In child order: running first, then the latest own activity, then the smaller id.
    std::vector<CodexDesktopThreadNode> children;

    const QString &id() const { return thread.id; }
    // Nodes below this one at any depth, itself not counted.
    int descendantCount() const;
    // Running threads in the subtree, itself included.
    int runningDescendantCount() const;
    // The latest activity anywhere in the subtree.
    Date latestActiveAt() const;
    // Some thread in the subtree is running or unknown.
    bool hasUnfinishedNode() const;
    // The ids of the wholly ended subtrees, a node before its descendants.
    QStringList clearableThreadIDs() const;

    bool operator==(const CodexDesktopThreadNode &) const = default;
};
