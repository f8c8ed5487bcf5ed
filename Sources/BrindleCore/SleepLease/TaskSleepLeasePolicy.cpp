/*
 * Filters raw leases down to those that are valid and whose owner is alive, then folds the
 * survivors into one sleep-override decision; decision expects validatedLeases' output.
 */
#include "BrindleCore/SleepLease/TaskSleepLeasePolicy.h"

#include <algorithm>

QList<TaskSleepLease>
TaskSleepLeasePolicy::validatedLeases(const QList<TaskSleepLease> &leases, std::int64_t now,
                                      const std::function<bool(const TaskSleepLease &)> &ownerIsAlive) {
    QList<TaskSleepLease> accepted;
    for (const TaskSleepLease &lease : leases) {
        // && short-circuits, so ownerIsAlive runs only for leases that pass isValid.
        if (lease.isValid(now) && ownerIsAlive(lease)) accepted.append(lease);
    }
    return accepted;
}

TaskSleepLeaseDecision TaskSleepLeasePolicy::decision(const QList<TaskSleepLease> &validLeases, bool hasJournal) {
    // Example: two valid leases, one with hasRunningTasks. any_of finds it and the result is
    // setSleepDisabled(true).
    if (!validLeases.isEmpty()) {
        const bool wanted = std::any_of(validLeases.begin(), validLeases.end(),
                                        [](const TaskSleepLease &lease) { return lease.hasRunningTasks; });
        return TaskSleepLeaseDecision::setSleepDisabled(wanted);
    }
    // With no valid lease, only an existing journal forces the override off.
    return hasJournal ? TaskSleepLeaseDecision::setSleepDisabled(false) : TaskSleepLeaseDecision::noChange();
}
