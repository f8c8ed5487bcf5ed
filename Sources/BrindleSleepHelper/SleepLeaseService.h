#pragma once

#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/SleepLease/TaskSleepLease.h"
#include "BrindleSleepHelper/HelperError.h"
#include "BrindleSleepHelper/RootOwner.h"
#include "BrindleSleepHelper/SleepOverride.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// One evaluation round of the users' leases: keeps the valid leases of live owners, switches the
// sleep override as the common lease policy decides, journals what to restore before it first takes
// control and restores it when the last lease is gone, and tells each lease's user in a status file.
// Everything it holds is on disk, so a restarted helper carries on from there.
class SleepLeaseService {
public:
    using OwnerCheck = std::function<bool(const TaskSleepLease &)>;
    using ErrorOutput = std::function<void(const QByteArray &line)>;

    // `root` owns the base folder, the journal and the status files. The owner check defaults to the
    // lease's process existing and running as the lease's user; errors go to standard error.
    SleepLeaseService(QString baseFolder, SleepOverride &sleepOverride, const Clock &clock, RootOwner root = {},
                      OwnerCheck ownerIsAlive = {}, ErrorOutput writeError = {});

    // One round; never fails its caller. A round started while one runs (its wait for the override
    // lets the event loop turn) returns at once.
    void evaluate();
    bool isApplying() const { return isApplying_; }

    Result<bool, HelperFailure> currentSleepDisabled();
    // Switches only when the current value differs, then reads back: a value other than the one
    // wanted fails with commandFailed. Gives the value read back.
    Result<bool, HelperFailure> setSleepDisabled(bool wanted);

    static QByteArray statusFile(const TaskSleepLease &lease, bool active, bool sleepDisabled);

private:
    std::optional<HelperFailure> applyRound(int baseFd);
    Result<QList<TaskSleepLease>, HelperFailure> liveLeases(int baseFd) const;

    QByteArray baseFolder_;
    SleepOverride &sleepOverride_;
    const Clock &clock_;
    RootOwner root_;
    OwnerCheck ownerIsAlive_;
    ErrorOutput writeError_;
    bool isApplying_ = false;
};
