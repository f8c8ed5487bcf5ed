#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadNode.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The unit in which the panels show threads: a root thread with all its descendants, or the
// orphaned threads of a parent that is not on record. Panels fold and unfold a group by its id.
struct CodexDesktopThreadGroup {
    // A normal group's root; absent in an orphan group.
    std::optional<CodexDesktopThreadNode> root;
    // An orphan group's threads in child order; empty in a normal group.
    std::vector<CodexDesktopThreadNode> orphanNodes;
    // The parent that is not on record; absent in a normal group.
    std::optional<QString> missingParentID;

    explicit CodexDesktopThreadGroup(CodexDesktopThreadNode root);
    CodexDesktopThreadGroup(QString missingParentID, std::vector<CodexDesktopThreadNode> orphanNodes);

    // The missing parent's id, else the root's.
    QString id() const;
    bool isMissingParent() const { return missingParentID.has_value(); }
    // A normal group does not count its root; an orphan group counts its orphans.
    int descendantCount() const;
    // Running threads in the group, a running root included.
    int runningCount() const;
    Date latestActiveAt() const;
    QStringList clearableThreadIDs() const;

    bool operator==(const CodexDesktopThreadGroup &) const = default;
};
