#pragma once

#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>
#include <vector>

// Groups the flat list of desktop threads by parent for the panels, and tells which threads have
// finished and may be cleared from view. Pure; rebuilt from scratch on every check.
namespace CodexDesktopThreadTree {

// At most `limit` groups: groups with running threads first, then the latest activity anywhere
// in the group, then the smaller id. A hidden thread stays while it runs or while it is the
// ancestor of a shown one; only whole groups are cut. The time and the zone do not change the result.
std::vector<CodexDesktopThreadGroup> groups(const std::vector<CodexDesktopThreadSnapshot> &candidates, Date now,
                                            const QTimeZone &timeZone, const QSet<QString> &hiddenIDs, int limit);

// The ids of every wholly ended subtree, of all groups in group order, each a node before its
// descendants. It may hold ids already hidden.
QStringList clearableThreadIDs(const std::vector<CodexDesktopThreadSnapshot> &threads, const QSet<QString> &hiddenIDs);

// Cuts every parent cycle of an id-to-parent map once, at the cycle's smallest id, which loses
// its parent. Ids outside `knownIDs` end a walk.
void breakCycles(QHash<QString, std::optional<QString>> &parents, const QSet<QString> &knownIDs);

} // namespace CodexDesktopThreadTree
