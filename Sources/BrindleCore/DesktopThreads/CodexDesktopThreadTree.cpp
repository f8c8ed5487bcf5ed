/*
 * Builds the panel groups from flat records in stages. It deduplicates the records and indexes
 * them by id, then keeps the shown threads and their recorded ancestors. It cuts parent cycles,
 * then splits the kept ids into roots, children and orphans of parents not on record. NodeBuilder
 * turns these into trees, and the groups are ranked and cut to the limit. clearableThreadIDs runs
 * the same path with no cut.
 */
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"

#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "BrindleCore/DesktopThreads/ThreadIDOrder.h"

#include <algorithm>
#include <climits>

namespace CodexDesktopThreadTree {

namespace {

using Index = QHash<QString, const CodexDesktopThreadSnapshot *>;

// Child order, on the threads' own records: running first, then the later own activity, then the
// smaller id.
void sortIDs(QStringList &ids, const Index &index) {
    std::sort(ids.begin(), ids.end(), [&](const QString &a, const QString &b) {
        // Every id sorted here comes from the deduplicated records, so the index lookup never
        // yields null.
        const CodexDesktopThreadSnapshot &x = *index.value(a);
        const CodexDesktopThreadSnapshot &y = *index.value(b);
        if (x.isRunning() != y.isRunning()) return x.isRunning();
        if (x.lastActiveAt != y.lastActiveAt) return x.lastActiveAt > y.lastActiveAt;
        return ThreadIDOrder::less(a, b);
    });
}

class NodeBuilder {
public:
    NodeBuilder(const Index &index, const QHash<QString, QStringList> &children) : index_(index), children_(children) {}

    CodexDesktopThreadNode node(const QString &id) const {
        // Builds depth first; the recursion ends because breakCycles has left the children map
        // without cycles.
        CodexDesktopThreadNode built{*index_.value(id), {}};
        QStringList childIDs = children_.value(id);
        sortIDs(childIDs, index_);
        built.children.reserve(static_cast<size_t>(childIDs.size()));
        for (const QString &childID : std::as_const(childIDs))
            built.children.push_back(node(childID));
        return built;
    }

    std::vector<CodexDesktopThreadNode> nodes(QStringList ids) const {
        sortIDs(ids, index_);
        std::vector<CodexDesktopThreadNode> built;
        built.reserve(static_cast<size_t>(ids.size()));
        for (const QString &id : std::as_const(ids))
            built.push_back(node(id));
        return built;
    }

private:
    const Index &index_;
    const QHash<QString, QStringList> &children_;
};

} // namespace

std::vector<CodexDesktopThreadGroup> groups(const std::vector<CodexDesktopThreadSnapshot> &candidates, Date,
                                            const QTimeZone &, const QSet<QString> &hiddenIDs, int limit) {
    // The index holds pointers into `records`, so `records` must outlive the index and the
    // builder.
    const auto records = CodexDesktopSessionScanner::deduplicatedSnapshots(candidates);
    Index index;
    index.reserve(static_cast<qsizetype>(records.size()));
    for (const CodexDesktopThreadSnapshot &record : records)
        index.insert(record.id, &record);

    // Shown threads and their ancestors; a hidden ancestor stays so that its shown child keeps its place.
    QSet<QString> included;
    for (const CodexDesktopThreadSnapshot &record : records) {
        // A hidden thread is skipped only when it is not running, and then its ancestors are not
        // pulled in on its account.
        if (!record.isRunning() && hiddenIDs.contains(record.id)) continue;
        included.insert(record.id);
        // `seen` stops the walk on a parent cycle. The walk also stops at a parent not on record,
        // which later becomes a missing parent.
        QSet<QString> seen{record.id};
        std::optional<QString> parent = record.parentThreadID;
        while (parent && !seen.contains(*parent)) {
            seen.insert(*parent);
            const CodexDesktopThreadSnapshot *ancestor = index.value(*parent);
            if (!ancestor) break;
            included.insert(*parent);
            parent = ancestor->parentThreadID;
        }
    }

    QStringList kept;
    QHash<QString, std::optional<QString>> parents;
    for (const CodexDesktopThreadSnapshot &record : records) {
        if (!included.contains(record.id)) continue;
        kept << record.id;
        parents.insert(record.id, record.parentThreadID);
    }
    // Cutting a cycle removes a member's entry, so `parents.value` below yields no parent and that
    // thread becomes a root.
    breakCycles(parents, included);

    QStringList roots;
    QHash<QString, QStringList> children;
    QHash<QString, QStringList> orphans;
    QStringList missingParents;
    for (const QString &id : std::as_const(kept)) {
        const std::optional<QString> parent = parents.value(id);
        if (!parent) {
            roots << id;
        } else if (included.contains(*parent)) {
            children[*parent] << id;
        } else {
            // Each missing parent is listed once, in the order of its first orphan.
            if (!orphans.contains(*parent)) missingParents << *parent;
            orphans[*parent] << id;
        }
    }

    const NodeBuilder builder(index, children);
    std::vector<CodexDesktopThreadGroup> built;
    // Normal groups come first in `built`, then orphan groups; `position` points back into
    // `built`.
    for (const QString &id : std::as_const(roots))
        built.emplace_back(builder.node(id));
    for (const QString &missing : std::as_const(missingParents))
        built.emplace_back(missing, builder.nodes(orphans.value(missing)));

    struct Ranked {
        int runningCount;
        Date latestActiveAt;
        QString id;
        size_t position;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(built.size());
    for (size_t i = 0; i < built.size(); ++i)
        ranked.push_back({built[i].runningCount(), built[i].latestActiveAt(), built[i].id(), i});
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        // Any running thread lifts a group, however many run. Root ids and missing-parent ids are
        // distinct, so the id always breaks a tie.
        if ((a.runningCount > 0) != (b.runningCount > 0)) return a.runningCount > 0;
        if (a.latestActiveAt != b.latestActiveAt) return a.latestActiveAt > b.latestActiveAt;
        return ThreadIDOrder::less(a.id, b.id);
    });

    // A negative limit yields no groups. The moves leave `built` partly moved-from, and it is not
    // read again.
    const size_t wanted = std::min(ranked.size(), static_cast<size_t>(std::max(limit, 0)));
    std::vector<CodexDesktopThreadGroup> result;
    result.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i)
        result.push_back(std::move(built[ranked[i].position]));
    return result;
}

QStringList clearableThreadIDs(const std::vector<CodexDesktopThreadSnapshot> &threads, const QSet<QString> &hiddenIDs) {
    QStringList ids;
    // The limit is at least the number of groups, so none is cut; groups ignores the time and zone
    // passed.
    const int limit = static_cast<int>(std::min<size_t>(threads.size(), static_cast<size_t>(INT_MAX)));
    for (const CodexDesktopThreadGroup &group : groups(threads, Date{}, QTimeZone::utc(), hiddenIDs, limit))
        ids << group.clearableThreadIDs();
    return ids;
}

void breakCycles(QHash<QString, std::optional<QString>> &parents, const QSet<QString> &knownIDs) {
    if (knownIDs.isEmpty()) return;
    QStringList starts = parents.keys();
    std::sort(starts.begin(), starts.end(),
              [](const QString &a, const QString &b) { return ThreadIDOrder::less(a, b); });
    for (const QString &start : std::as_const(starts)) {
        QStringList path;
        QHash<QString, qsizetype> positions;
        QString current = start;
        for (;;) {
            // An id outside `knownIDs` ends the walk without a cut, so a chain into an unknown id
            // is left alone.
            if (!knownIDs.contains(current)) break;
            const auto seen = positions.constFind(current);
            if (seen != positions.constEnd()) {
                // The cycle is the path from the repeated id's first position onward, which
                // excludes any tail leading into it. With parents a to b, b to c and c to a,
                // starting at a, the path a, b, c meets a again, so a loses its parent.
                const auto cycle = QStringList(path.begin() + *seen, path.end());
                const QString smallest =
                    *std::min_element(cycle.begin(), cycle.end(),
                                      [](const QString &a, const QString &b) { return ThreadIDOrder::less(a, b); });
                parents.remove(smallest);
                break;
            }
            positions.insert(current, path.size());
            path << current;
            const auto entry = parents.constFind(current);
            // A walk ends at an id with no entry or no parent, including one cut earlier, so a
            // broken cycle is not cut again.
            if (entry == parents.constEnd() || !entry->has_value()) break;
            current = **entry;
        }
    }
}

} // namespace CodexDesktopThreadTree
