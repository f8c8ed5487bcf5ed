/*
 * Builds a throwaway helper installation in a temporary folder and a keep-awake controller over
 * it, with a runner that answers each program by the test's rule instead of starting it. A test
 * makes the scene and calls makeInstallation to lay down the installed files. It then writes
 * status files or reads back the lease the controller wrote. drive pumps the event loop and moves
 * the manual clock until a condition holds. RecordingRunner keeps its rule and call log behind one
 * mutex, so runs and the test's reads or rule changes never touch them at the same time.
 */
#include "KeepAwakeScene.h"

#include "BrindleCore/SleepLease/TaskSleepLease.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

// Records the call and copies the rule while holding the lock, then runs the copy after the lock
// is released. A rule that calls setRule or calls() therefore does not deadlock on the same mutex.
ProcessOutcome RecordingRunner::run(const ProcessRequest &request) {
    Rule rule;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(QStringList{request.program} + request.arguments);
        rule = rule_;
    }
    ProcessOutcome outcome;
    // A negative status leaves the outcome default-constructed, which the Rule alias marks as a
    // program that could not start. Zero or more becomes an exit with that code.
    const int status = rule(request);
    if (status >= 0) {
        outcome.status = ProcessOutcome::Status::exited;
        outcome.exitCode = status;
    }
    return outcome;
}

void RecordingRunner::setRule(Rule rule) {
    std::lock_guard lock(mutex_);
    rule_ = std::move(rule);
}

std::vector<QStringList> RecordingRunner::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

namespace {
// The mode is set after the file is closed, so it is exact whatever the umask is. For example,
// 0644 stays 0644 even under a stricter umask.
void writeWithMode(const QString &path, const QByteArray &content, mode_t mode) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}
} // namespace

// Only the bundled helper exists after construction. The installed helper, unit file and base
// folder appear only in makeInstallation, so a fresh scene stands for a machine where nothing is
// installed yet.
KeepAwakeScene::KeepAwakeScene() {
    const QString root = dir.path();
    locations.baseFolder = root + "/base";
    locations.installedHelper = root + "/libexec/BrindleSleepHelper";
    locations.unitFile = root + "/units/local.tessmark.brindle.sleephelper.service";
    locations.unitName = "local.tessmark.brindle.sleephelper.service";
    locations.bundledHelper = root + "/prefix/lib/brindle/BrindleSleepHelper";
    locations.systemctl = "/usr/bin/systemctl";
    // The test's own uid counts as root, which lets the controller's ownership checks pass without
    // real privileges.
    locations.rootUid = ::getuid();
    QDir(root).mkpath("prefix/lib/brindle");
    writeWithMode(locations.bundledHelper, "#!/bin/sh\n", 0755);
    identity = {static_cast<std::uint32_t>(::getuid()), 4242};
    controller = std::make_unique<KeepAwakeController>(locations, settings, scheduler, runner, privileged,
                                                       AppLanguage::english, identity);
    QObject::connect(controller.get(), &KeepAwakeController::changed,
                     [this] { states.push_back(controller->state()); });
}

// mkpath creates folders under the umask, so each folder's mode is set afterwards: 0755 for the
// base and 0700 for the user's folder.
void KeepAwakeScene::makeInstallation() {
    QDir(dir.path()).mkpath("base");
    ::chmod(QFile::encodeName(locations.baseFolder).constData(), 0755);
    QDir(dir.path()).mkpath("libexec");
    QDir(dir.path()).mkpath("units");
    writeWithMode(locations.installedHelper, "helper", 0755);
    writeWithMode(locations.unitFile, "[Unit]\n", 0644);
    QDir(locations.baseFolder).mkpath(controller->userFolder());
    ::chmod(QFile::encodeName(controller->userFolder()).constData(), 0700);
}

// Writes six lines: "1", the pid (identity.ownerPID when pid is 0), scannedAt, the flag twice, and
// "1". For example, scannedAt 1800000000, active, pid 0 and identity pid 4242 give
// "1\n4242\n1800000000\n1\n1\n1\n".
void KeepAwakeScene::writeStatus(std::int64_t scannedAt, bool active, std::int32_t pid, mode_t mode) {
    const QByteArray flag = active ? "1\n" : "0\n";
    const QByteArray text = "1\n" + QByteArray::number(pid ? pid : identity.ownerPID) + '\n' +
                            QByteArray::number(scannedAt) + '\n' + flag + flag + "1\n";
    // The old file is removed first, so a file left read-only by an earlier call with another mode
    // cannot make the open fail.
    QFile::remove(controller->statusPath());
    writeWithMode(controller->statusPath(), text, mode);
}

std::optional<std::pair<std::int64_t, bool>> KeepAwakeScene::lease() const {
    QFile file(controller->leasePath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto decoded = TaskSleepLease::decode(file.readAll());
    if (!decoded) return std::nullopt;
    return std::make_pair(decoded->scannedAt, decoded->hasRunningTasks);
}

// Echoes the current lease's scannedAt. When no lease can be read and decoded, nothing is written.
void KeepAwakeScene::acknowledgeLease(bool keepAwake) {
    if (const auto current = lease()) writeStatus(current->first, keepAwake);
}

bool KeepAwakeScene::drive(const std::function<bool()> &done, const std::function<void()> &eachTurn,
                           double maximumSeconds) {
    const Date end = scheduler.now().addingSeconds(maximumSeconds);
    const QDeadlineTimer wallLimit(60000);
    while (!wallLimit.hasExpired()) {
        QCoreApplication::processEvents();
        if (done()) return true;
        if (eachTurn) eachTurn();
        if (controller->isRunningProgram()) {
            QThread::msleep(1);
            continue;
        }
        if (scheduler.now().secondsSince1970 >= end.secondsSince1970) return false;
        scheduler.advance(0.05);
    }
    return false;
}
