#pragma once

#include "BrindleApp/KeepAwake/KeepAwakeFailure.h"
#include "BrindleApp/KeepAwake/KeepAwakeLocations.h"
#include "BrindleCore/Foundation/PrivilegedRunner.h"
#include "BrindleCore/Foundation/ProcessRunner.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Foundation/SerialQueue.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/KeepAwake/ManualSleepAcknowledgement.h"
#include "BrindleCore/KeepAwake/ManualSleepState.h"
#include "BrindleCore/Settings/Setting.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The app's side of keep-awake. The root helper holds the system-wide sleep override; this
// controller installs it when needed (through pkexec), writes this user's lease, renews it every
// 15 s and reads the helper's status file back to confirm each change. Newer requests supersede
// older ones by a generation count, so overlapping requests need no locks.
class KeepAwakeController final : public QObject {
    Q_OBJECT
public:
    static inline const QString enabledKey = QStringLiteral("taskSleepEnabled");
    static constexpr double renewalInterval = 15.0;

    struct Identity {
        std::uint32_t uid = 0;
        std::int32_t ownerPID = 0;
        static Identity current(); // the real user id and the process id
    };

    // Finished: none when confirmed or superseded by a newer request, else why it failed.
    using Completion = std::function<void(std::optional<KeepAwakeFailure>)>;

    KeepAwakeController(KeepAwakeLocations locations, SettingsStore &settings, Scheduler &scheduler,
                        std::shared_ptr<ProcessRunner> runner, std::shared_ptr<PrivilegedRunner> privileged,
                        AppLanguage language, Identity identity = Identity::current(), QObject *parent = nullptr);
    ~KeepAwakeController() override;

    void setEnabled(bool enabled, Completion done = {});
    // Both turn keep-awake off at once without waiting for the helper: it notices the missing lease.
    void resetOnLaunch();
    void stop();

    ManualSleepState state() const { return state_; }
    std::optional<KeepAwakeFailure> lastError() const { return lastError_; }
    QString statusDescription() const;
    static QString statusDescription(ManualSleepState state, AppLanguage language);
    bool isEnabledSetting() const { return enabled_.value(); }
    // The stored switch: what the user last asked for, off again at every launch.
    Setting<bool> &enabledSetting() { return enabled_; }
    bool isRenewing() const { return renewalTimer_ != nullptr; }
    // A helper program (the install prompt, the service probe) has not answered yet.
    bool isRunningProgram() const { return programsRunning_ > 0; }

    // Exposed for tests of the file rules.
    bool helperFilesAreSafe() const;
    std::optional<ManualSleepAcknowledgement> helperStatus() const;
    QString userFolder() const;
    QString leasePath() const;
    QString statusPath() const;

Q_SIGNALS:
    void changed();

private:
    using Generation = long long;
    enum class Confirmation { confirmed, superseded, timedOut };
    struct LeaseWrite {
        std::optional<std::int64_t> timestamp; // none: failed or superseded
        std::optional<KeepAwakeFailure> failure;
    };

    bool isCurrent(Generation generation) const;
    void setState(ManualSleepState state);

    void ensureInstalled(Generation generation, std::function<void(std::optional<KeepAwakeFailure>)> then);
    void installHelper(std::function<void(std::optional<KeepAwakeFailure>)> then);
    void waitForInstalledService(int check, std::function<void(std::optional<KeepAwakeFailure>)> then);
    void daemonIsRunning(std::function<void(bool)> then);
    void applyRequest(Generation generation, bool enabled, Completion done);
    void fail(Generation generation, KeepAwakeFailure failure, Completion done);

    void writeFreshLease(bool active, Generation generation, std::function<void(LeaseWrite)> then);
    void nextLeaseTimestamp(Generation generation, int waits, std::function<void(LeaseWrite)> then);
    std::optional<KeepAwakeFailure> writeLeaseFile(std::int64_t timestamp, bool active) const;
    void confirm(Generation generation, std::int64_t timestamp, bool enabled, int waits,
                 std::function<void(Confirmation)> then);
    void startRenewalTimer();
    void renewLease();
    void failRenewal(Generation generation);
    void removeLease() const;

    void wait(double seconds, std::function<void()> then);
    // Off the main thread; `asRoot` runs `request.program` through the privileged runner.
    void runProgram(ProcessRequest request, std::function<void(ProcessOutcome)> then, bool asRoot = false);

    KeepAwakeLocations locations_;
    Setting<bool> enabled_;
    Scheduler &scheduler_;
    std::shared_ptr<ProcessRunner> runner_;
    std::shared_ptr<PrivilegedRunner> privileged_;
    AppLanguage language_;
    Identity identity_;
    std::unique_ptr<Timer> renewalTimer_;
    std::int64_t lastRequestedAt_ = 0;
    Generation generation_ = 0;
    ManualSleepState state_ = ManualSleepState::off;
    std::optional<KeepAwakeFailure> lastError_;
    struct PendingWait {
        std::unique_ptr<Timer> timer;
        std::function<void()> then;
    };
    std::map<int, PendingWait> waits_;
    int nextWait_ = 0;
    int programsRunning_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    SerialQueue queue_{QStringLiteral("Brindle.keepAwake")}; // last: finishes its running program first
};
