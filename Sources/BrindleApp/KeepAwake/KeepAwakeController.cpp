/*
 * Turns keep-awake on and off through a root-run helper service that reads a per-user lease file
 * and answers in a status file. Enabling first checks the installed files and the unit, installs
 * the bundled helper through the privileged runner if needed and polls until the unit is active.
 * applyRequest then writes a fresh lease and polls the status until the helper confirms it, and
 * while on, a timer renews the lease the same way. Every asynchronous step checks the generation
 * that setEnabled, stop and resetOnLaunch bump, so superseded completions finish quietly; programs
 * run on queue_ and report back on this object's thread.
 */
#include "BrindleApp/KeepAwake/KeepAwakeController.h"

#include "BrindleApp/KeepAwake/KeepAwakeTexts.h"
#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/Settings/SettingCodecs.h"
#include "BrindleCore/SleepLease/TaskSleepLease.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Confirmation reads the status up to 17 times with 0.3 s between reads, giving up after 16 waits,
// about 4.8 s.
constexpr double confirmationWait = 0.3;
constexpr int confirmationWaits = 16;
// A lease in the same whole second as the last one waits in 0.1 s steps; the twelfth wait fails,
// about 1.2 s in all.
constexpr double timestampWait = 0.1;
constexpr int timestampWaits = 12;
// After an install the unit is checked up to 10 times, each failed check followed by a 0.3 s wait;
// the tenth failure ends the install about 3 s in.
constexpr double serviceWait = 0.3;
constexpr int serviceChecks = 10;
// The administrator prompt waits for the user; a forgotten prompt must still end some day.
constexpr int installTimeoutMilliseconds = 10 * 60 * 1000;

enum class Kind { directory, regularFile };

// lstat does not follow links, so a symbolic link fails for either kind. Only the rwx bits are
// compared, so 0755 means exactly that: 0775 fails.
bool hasShape(const QString &path, Kind kind, std::uint32_t owner, mode_t mode) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    const bool kindMatches = kind == Kind::directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    return kindMatches && info.st_uid == owner && (info.st_mode & 0777) == mode;
}
} // namespace

// The real user id and this process's id, both written into every lease.
KeepAwakeController::Identity KeepAwakeController::Identity::current() {
    return {static_cast<std::uint32_t>(::getuid()), static_cast<std::int32_t>(::getpid())};
}

KeepAwakeController::KeepAwakeController(KeepAwakeLocations locations, SettingsStore &settings, Scheduler &scheduler,
                                         std::shared_ptr<ProcessRunner> runner,
                                         std::shared_ptr<PrivilegedRunner> privileged, AppLanguage language,
                                         Identity identity, QObject *parent)
    : QObject(parent), locations_(std::move(locations)),
      enabled_(settings, enabledKey, false, SettingCodecs::exactly<bool>(), SettingCodecs::asItself<bool>()),
      scheduler_(scheduler), runner_(std::move(runner)), privileged_(std::move(privileged)), language_(language),
      identity_(identity) {}

KeepAwakeController::~KeepAwakeController() {
    // A prompt still open is answered by nobody now; stop it rather than wait for it.
    cancelled_->store(true);
}

// For uid 1000 the user folder is baseFolder/uid-1000 with the lease inside it; the status file
// baseFolder/status-1000 sits beside that folder, not in it.
QString KeepAwakeController::userFolder() const {
    return locations_.baseFolder + QStringLiteral("/uid-") + QString::number(identity_.uid);
}
QString KeepAwakeController::leasePath() const { return userFolder() + QStringLiteral("/lease"); }
QString KeepAwakeController::statusPath() const {
    return locations_.baseFolder + QStringLiteral("/status-") + QString::number(identity_.uid);
}

// Whether a completion still counts is ManualSleepOperation's decision; every callback below asks
// before it changes state.
bool KeepAwakeController::isCurrent(Generation generation) const {
    return ManualSleepOperation::acceptsCompletion(generation, generation_);
}

void KeepAwakeController::setState(ManualSleepState state) {
    state_ = state;
    Q_EMIT changed();
}

QString KeepAwakeController::statusDescription() const { return statusDescription(state_, language_); }

QString KeepAwakeController::statusDescription(ManualSleepState state, AppLanguage language) {
    return KeepAwakeTexts::status(state, language);
}

// A missing completion becomes a no-op so every path can call it unconditionally. Each call takes
// a new generation, making earlier calls' callbacks stale; turning off skips the install check.
void KeepAwakeController::setEnabled(bool enabled, Completion done) {
    if (!done) done = [](std::optional<KeepAwakeFailure>) {};
    const Generation generation = ++generation_;
    lastError_.reset();
    setState(ManualSleepState::pending);
    if (!enabled) {
        applyRequest(generation, enabled, std::move(done));
        return;
    }
    ensureInstalled(generation, [this, generation, done](std::optional<KeepAwakeFailure> failure) {
        if (failure)
            fail(generation, *failure, done);
        else
            applyRequest(generation, true, done);
    });
}

// Both bump the generation so pending work turns stale, clear the stored setting and delete the
// lease; stop also drops the renewal timer.
void KeepAwakeController::resetOnLaunch() {
    ++generation_;
    enabled_.keep(false);
    removeLease();
    setState(ManualSleepState::off);
}

void KeepAwakeController::stop() {
    ++generation_;
    enabled_.keep(false);
    renewalTimer_.reset();
    removeLease();
    setState(ManualSleepState::off);
}

void KeepAwakeController::ensureInstalled(Generation, std::function<void(std::optional<KeepAwakeFailure>)> then) {
    auto install = [this, then] {
        installHelper([this, then](std::optional<KeepAwakeFailure> failure) {
            if (failure)
                then(failure);
            else
                waitForInstalledService(1, then);
        });
    };
    // The install is skipped only when all four file checks pass and the unit is active.
    if (!helperFilesAreSafe()) {
        install();
        return;
    }
    daemonIsRunning([then, install](bool running) {
        if (running)
            then(std::nullopt);
        else
            install();
    });
}

void KeepAwakeController::installHelper(std::function<void(std::optional<KeepAwakeFailure>)> then) {
    const QString helper = locations_.bundledHelper;
    if (helper.isEmpty() || ::access(QFile::encodeName(helper).constData(), X_OK) != 0 ||
        !hasShape(helper, Kind::regularFile, locations_.rootUid, 0755)) {
        // A root-owned, unwritable copy only: pkexec would otherwise run a file anyone of this user's
        // programs could have replaced. A build in the user's own folder therefore cannot install.
        then(KeepAwakeFailure::of(KeepAwakeFailure::Kind::bundledHelperMissing));
        return;
    }
    ProcessRequest request;
    request.program = helper;
    request.arguments = {QStringLiteral("--install"), QString::number(identity_.uid)};
    request.timeoutMilliseconds = installTimeoutMilliseconds;
    request.outputLimit = 64 * 1024;
    runProgram(
        std::move(request),
        [then](const ProcessOutcome &outcome) {
            // Any outcome that did not succeed is reported as an authorization failure.
            if (outcome.succeeded())
                then(std::nullopt);
            else
                then(KeepAwakeFailure::of(KeepAwakeFailure::Kind::authorizationFailed));
        },
        true);
}

void KeepAwakeController::waitForInstalledService(int check,
                                                  std::function<void(std::optional<KeepAwakeFailure>)> then) {
    auto retry = [this, check, then] {
        wait(serviceWait, [this, check, then] {
            if (check >= serviceChecks)
                then(KeepAwakeFailure::of(KeepAwakeFailure::Kind::authorizationFailed));
            else
                waitForInstalledService(check + 1, then);
        });
    };
    if (!helperFilesAreSafe()) {
        retry();
        return;
    }
    daemonIsRunning([then, retry](bool running) {
        if (running)
            then(std::nullopt);
        else
            retry();
    });
}

void KeepAwakeController::daemonIsRunning(std::function<void(bool)> then) {
    ProcessRequest request;
    request.program = locations_.systemctl;
    request.arguments = {QStringLiteral("is-active"), QStringLiteral("--quiet"), locations_.unitName};
    request.outputLimit = 4096;
    // systemctl is-active --quiet exits 0 only for an active unit, so success means running.
    runProgram(std::move(request), [then](const ProcessOutcome &outcome) { then(outcome.succeeded()); });
}

void KeepAwakeController::applyRequest(Generation generation, bool enabled, Completion done) {
    // A superseded request completes without a failure, leaving the state to the request that
    // replaced it.
    if (!isCurrent(generation)) {
        done(std::nullopt);
        return;
    }
    renewalTimer_.reset();
    // The setting is stored before the helper confirms; fail clears it again.
    enabled_.keep(enabled);
    writeFreshLease(enabled, generation, [this, generation, enabled, done](const LeaseWrite &write) {
        if (!write.timestamp) {
            // A write with neither timestamp nor failure comes from a superseded generation, and
            // fail's own staleness check then drops the default failure.
            fail(generation, write.failure.value_or(KeepAwakeFailure{}), done);
            return;
        }
        confirm(generation, *write.timestamp, enabled, 0, [this, generation, enabled, done](Confirmation result) {
            if (result != Confirmation::confirmed) {
                fail(generation,
                     KeepAwakeFailure::of(enabled ? KeepAwakeFailure::Kind::leaseWriteFailed
                                                  : KeepAwakeFailure::Kind::releaseNotConfirmed),
                     done);
                return;
            }
            if (!isCurrent(generation)) {
                done(std::nullopt);
                return;
            }
            if (enabled) {
                startRenewalTimer();
                setState(ManualSleepState::on);
            } else {
                // Turning off writes an inactive lease first and deletes the file only after the
                // helper has confirmed the release.
                removeLease();
                setState(ManualSleepState::off);
            }
            done(std::nullopt);
        });
    });
}

void KeepAwakeController::fail(Generation generation, KeepAwakeFailure failure, Completion done) {
    if (!isCurrent(generation)) {
        done(std::nullopt);
        return;
    }
    // Any current failure leaves keep-awake fully off: setting false, no renewal timer, no lease.
    enabled_.keep(false);
    renewalTimer_.reset();
    removeLease();
    lastError_ = failure;
    setState(ManualSleepState::failed);
    done(failure);
}

void KeepAwakeController::writeFreshLease(bool active, Generation generation, std::function<void(LeaseWrite)> then) {
    nextLeaseTimestamp(generation, 0, [this, active, generation, then](LeaseWrite stamped) {
        if (!stamped.timestamp) {
            then(stamped);
            return;
        }
        if (!isCurrent(generation)) {
            then({});
            return;
        }
        if (auto failure = writeLeaseFile(*stamped.timestamp, active)) {
            then({std::nullopt, failure});
            return;
        }
        then(stamped);
    });
}

void KeepAwakeController::nextLeaseTimestamp(Generation generation, int waits, std::function<void(LeaseWrite)> then) {
    // Whole seconds: 100.9 truncates to 100, and if the last lease already used 100 this waits
    // until the clock reads 101, so each lease carries a strictly later second.
    const auto now = static_cast<std::int64_t>(std::trunc(scheduler_.now().secondsSince1970));
    if (!isCurrent(generation)) {
        then({});
        return;
    }
    if (lastRequestedAt_ < now) {
        lastRequestedAt_ = now;
        then({now, std::nullopt});
        return;
    }
    wait(timestampWait, [this, generation, waits, then] {
        if (waits + 1 >= timestampWaits)
            then({std::nullopt, KeepAwakeFailure::of(KeepAwakeFailure::Kind::leaseWriteFailed)});
        else
            nextLeaseTimestamp(generation, waits + 1, then);
    });
}

std::optional<KeepAwakeFailure> KeepAwakeController::writeLeaseFile(std::int64_t timestamp, bool active) const {
    struct stat info {};
    // The user folder must be a real directory, not a link to one, before anything is written into
    // it.
    if (::lstat(QFile::encodeName(userFolder()).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return KeepAwakeFailure::of(KeepAwakeFailure::Kind::leaseWriteFailed);

    // The lease carries a second time 60 s after its timestamp.
    const TaskSleepLease lease{identity_.uid, identity_.ownerPID, timestamp, timestamp + 60, active, false};
    const QByteArray data = lease.encoded();
    // mkstemp makes the file 0600 from the start, so the helper never sees a readable lease.
    QByteArray temporary = QFile::encodeName(userFolder()) + "/.lease-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return KeepAwakeFailure::fromErrno(errno);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return KeepAwakeFailure::fromErrno(error);
    };
    if (::fchmod(fd, 0600) != 0) return abandon(errno);
    qsizetype written = 0;
    // Loops over short writes and EINTR; a zero-byte write is reported as EIO so the loop cannot
    // spin.
    while (written < data.size()) {
        const ssize_t step = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) return abandon(step < 0 ? errno : EIO);
        written += step;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return KeepAwakeFailure::fromErrno(error);
    }
    // The temporary file lives in the same folder, so rename replaces the lease in one step and a
    // reader sees either the old file or the new one.
    if (::rename(temporary.constData(), QFile::encodeName(leasePath()).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return KeepAwakeFailure::fromErrno(error);
    }
    return std::nullopt;
}

void KeepAwakeController::confirm(Generation generation, std::int64_t timestamp, bool enabled, int waits,
                                  std::function<void(Confirmation)> then) {
    if (!isCurrent(generation)) {
        then(Confirmation::superseded);
        return;
    }
    // A missing or unreadable status counts as not yet confirmed and is read again after the next
    // wait.
    if (const auto status = helperStatus()) {
        const bool confirmed = enabled ? status->confirms(timestamp, true) : status->confirmsRelease(timestamp);
        if (confirmed) {
            then(Confirmation::confirmed);
            return;
        }
    }
    if (waits >= confirmationWaits) {
        then(Confirmation::timedOut);
        return;
    }
    wait(confirmationWait, [this, generation, timestamp, enabled, waits, then] {
        confirm(generation, timestamp, enabled, waits + 1, then);
    });
}

void KeepAwakeController::startRenewalTimer() {
    // Replacing the pointer destroys any previous timer.
    renewalTimer_ = scheduler_.makeTimer([this] { renewLease(); });
    renewalTimer_->start(renewalInterval, true);
}

void KeepAwakeController::renewLease() {
    // The generation is taken before the write, so a stop or a new request while it runs makes the
    // result stale.
    const Generation generation = generation_;
    if (!isEnabledSetting()) return;
    writeFreshLease(true, generation, [this, generation](const LeaseWrite &write) {
        if (!write.timestamp) {
            failRenewal(generation);
            return;
        }
        confirm(generation, *write.timestamp, true, 0, [this, generation](Confirmation result) {
            if (result != Confirmation::confirmed) {
                failRenewal(generation);
                return;
            }
            if (!isCurrent(generation)) return;
            lastError_.reset();
            setState(ManualSleepState::on);
        });
    });
}

void KeepAwakeController::failRenewal(Generation generation) {
    // A stale renewal failure is ignored; a current one turns keep-awake off and records the
    // error.
    if (!isCurrent(generation)) return;
    lastError_ = KeepAwakeFailure::of(KeepAwakeFailure::Kind::leaseWriteFailed);
    removeLease();
    enabled_.keep(false);
    setState(ManualSleepState::failed);
}

// The unlink result is ignored, so removing a lease that does not exist does nothing.
void KeepAwakeController::removeLease() const { ::unlink(QFile::encodeName(leasePath()).constData()); }

// Root must own the base folder and installed helper with mode 0755 and the unit file with 0644;
// the user folder must belong to this user with mode 0700.
bool KeepAwakeController::helperFilesAreSafe() const {
    const std::uint32_t root = locations_.rootUid;
    return hasShape(locations_.baseFolder, Kind::directory, root, 0755) &&
           hasShape(locations_.installedHelper, Kind::regularFile, root, 0755) &&
           hasShape(locations_.unitFile, Kind::regularFile, root, 0644) &&
           hasShape(userFolder(), Kind::directory, identity_.uid, 0700);
}

std::optional<ManualSleepAcknowledgement> KeepAwakeController::helperStatus() const {
    const QByteArray path = QFile::encodeName(statusPath());
    // The shape is checked before opening, and O_NOFOLLOW makes the open fail if a link has been
    // put in place between the two.
    if (!hasShape(statusPath(), Kind::regularFile, locations_.rootUid, 0644)) return std::nullopt;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    // One byte beyond maximumSize is read when present, so an oversized file reaches parse longer
    // than the maximum.
    char buffer[ManualSleepStatusFile::maximumSize + 1];
    qsizetype total = 0;
    bool failed = false;
    while (total < qsizetype(sizeof buffer)) {
        const ssize_t step = ::read(fd, buffer + total, sizeof buffer - static_cast<size_t>(total));
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) failed = true;
        if (step <= 0) break;
        total += step;
    }
    ::close(fd);
    if (failed) return std::nullopt;
    const auto now = static_cast<std::int64_t>(std::trunc(scheduler_.now().secondsSince1970));
    return ManualSleepStatusFile::parse(QByteArray(buffer, total), identity_.ownerPID, now);
}

void KeepAwakeController::wait(double seconds, std::function<void()> then) {
    // Each wait keeps its timer and continuation in waits_ under a fresh id until it fires.
    const int id = nextWait_++;
    auto timer = scheduler_.singleShot(seconds, [this, id] {
        // Continue on a fresh turn of the event loop: a timer must not be destroyed while it fires.
        runOnContextThread(this, [this, id] {
            // Extracting removes the entry before the continuation runs, so the continuation may
            // start new waits; an id no longer present does nothing.
            auto node = waits_.extract(id);
            if (!node.empty()) node.mapped().then();
        });
    });
    waits_[id] = PendingWait{std::move(timer), std::move(then)};
}

void KeepAwakeController::runProgram(ProcessRequest request, std::function<void(ProcessOutcome)> then, bool asRoot) {
    // Every program shares cancelled_, which the destructor sets.
    request.cancelled = cancelled_;
    ++programsRunning_;
    // The runner pointers are captured by copy so they stay alive on the queue's thread. The
    // outcome is posted back to this object's thread, where programsRunning_ drops before the
    // continuation runs.
    queue_.async([this, runner = runner_, privileged = privileged_, asRoot, request = std::move(request),
                  then = std::move(then)] {
        ProcessOutcome outcome = asRoot ? privileged->run(request) : runner->run(request);
        runOnContextThread(this, [this, then, outcome = std::move(outcome)] {
            --programsRunning_;
            then(outcome);
        });
    });
}
