#pragma once

#include "BrindleApp/KeepAwake/KeepAwakeController.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "ManualScheduler.h"

#include <QTemporaryDir>
#include <functional>
#include <mutex>
#include <vector>

// Answers the controller's programs by a rule of the test and records every argument list.
class RecordingRunner final : public ProcessRunner {
public:
    using Rule = std::function<int(const ProcessRequest &)>; // exit status; -1: cannot start

    ProcessOutcome run(const ProcessRequest &request) override;
    void setRule(Rule rule);
    std::vector<QStringList> calls() const; // program first, then its arguments

private:
    mutable std::mutex mutex_;
    Rule rule_ = [](const ProcessRequest &) { return 0; };
    std::vector<QStringList> calls_;
};

// A helper installation in a temporary folder, owned by the test's own user playing root, and a
// controller over it at a fixed second.
struct KeepAwakeScene {
    KeepAwakeScene();

    void makeInstallation(); // every file the install leaves, with safe owners and modes
    void writeStatus(std::int64_t scannedAt, bool active, std::int32_t pid = 0, mode_t mode = 0644);
    // The helper's answer to the lease there is, as the daemon writes it.
    void acknowledgeLease(bool keepAwake);
    std::optional<std::pair<std::int64_t, bool>> lease() const; // scannedAt and the wish

    // Turns the event loop and moves the clock (only while no program is running) until `done`.
    bool drive(const std::function<bool()> &done, const std::function<void()> &eachTurn = {},
               double maximumSeconds = 60);

    QTemporaryDir dir;
    KeepAwakeLocations locations;
    InMemorySettingsStore settings;
    ManualScheduler scheduler{Date::fromSecondsSince1970(1'800'000'000.25)};
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    // The real pkexec runner, so that the recorded calls show pkexec and what it was to run.
    std::shared_ptr<PrivilegedRunner> privileged = std::make_shared<PkexecRunner>(runner);
    KeepAwakeController::Identity identity;
    std::unique_ptr<KeepAwakeController> controller;
    std::vector<ManualSleepState> states;
};
