#pragma once

// What one evaluation of all leases asks of the system-wide sleep override.
struct TaskSleepLeaseDecision {
    enum class Kind { setSleepDisabled, noChange };
    Kind kind = Kind::noChange;
    bool sleepDisabled = false; // meaningful for setSleepDisabled only

    static TaskSleepLeaseDecision setSleepDisabled(bool value) { return {Kind::setSleepDisabled, value}; }
    static TaskSleepLeaseDecision noChange() { return {Kind::noChange, false}; }

    bool operator==(const TaskSleepLeaseDecision &other) const {
        return kind == other.kind && (kind == Kind::noChange || sleepDisabled == other.sleepDisabled);
    }
};
