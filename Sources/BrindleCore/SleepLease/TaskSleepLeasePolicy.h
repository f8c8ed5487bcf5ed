#pragma once

#include "BrindleCore/SleepLease/TaskSleepLease.h"
#include "BrindleCore/SleepLease/TaskSleepLeaseDecision.h"

#include <QList>
#include <functional>

// The two rules both programs apply to the leases of all users.
namespace TaskSleepLeasePolicy {
// The leases valid at `now` whose owner is still there, in input order. `ownerIsAlive` runs only for
// leases that passed every other test, at most once each.
QList<TaskSleepLease> validatedLeases(const QList<TaskSleepLease> &leases, std::int64_t now,
                                      const std::function<bool(const TaskSleepLease &)> &ownerIsAlive);
// Any lease wanting keep-awake turns the override on; leases that all ask for release, or a journal
// left with no lease, turn it off; nothing at all changes nothing.
TaskSleepLeaseDecision decision(const QList<TaskSleepLease> &validLeases, bool hasJournal);
} // namespace TaskSleepLeasePolicy
