/*
 * Tests KeepAwakeController, which turns manual sleep protection on and off by writing a per-user
 * lease file for a privileged helper. The controller waits for the helper to confirm through a
 * status file and renews the lease every renewal interval. When the helper's files are unsafe or
 * its systemd service is not active, it first installs the helper through pkexec. KeepAwakeScene
 * supplies the temporary folders, a settings store, a manual clock and scheduler, and a process
 * runner that records each call. Its acknowledgeLease plays the helper's answer, and drive repeats
 * a step until a condition holds. The tests check the state sequence, the "taskSleepEnabled"
 * setting, the lease file, the process calls, and how long failures wait on the scene's clock.
 */
#include "KeepAwakeScene.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Records whether the completion ran and with what result. The completion captures `this`, so the
// Request must outlive the controller's call.
struct Request {
    bool finished = false;
    std::optional<KeepAwakeFailure> failure;
    KeepAwakeController::Completion completion() {
        return [this](std::optional<KeepAwakeFailure> result) {
            finished = true;
            failure = result;
        };
    }
};

// lstat reads a symbolic link's own mode rather than its target's. If the call fails, the zeroed
// struct gives mode 0.
mode_t modeOf(const QString &path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    return info.st_mode & 07777;
}

// When the installation is in place and the service answers, this probe is the only process the
// controller runs.
const QStringList systemctlProbe = {"/usr/bin/systemctl", "is-active", "--quiet",
                                    "local.tessmark.brindle.sleephelper.service"};
} // namespace

TEST(KeepAwakeControllerTests, TurnsOnWithoutPromptRenewsEvery15SecondsAndStops) {
    KeepAwakeScene scene;
    scene.makeInstallation();
    Request request;
    scene.controller->setEnabled(true, request.completion());
    // The state becomes pending synchronously, before any process or file work completes.
    EXPECT_EQ(scene.controller->state(), ManualSleepState::pending);
    ASSERT_TRUE(scene.drive([&] { return request.finished; }, [&] { scene.acknowledgeLease(true); }));

    EXPECT_FALSE(request.failure);
    EXPECT_EQ(scene.controller->state(), ManualSleepState::on);
    EXPECT_EQ(scene.states, (std::vector{ManualSleepState::pending, ManualSleepState::on}));
    // A sound installation means one probe and no pkexec.
    EXPECT_EQ(scene.runner->calls(), std::vector<QStringList>{systemctlProbe});
    EXPECT_TRUE(scene.settings.boolValue("taskSleepEnabled"));
    EXPECT_TRUE(scene.controller->isRenewing());
    const auto first = scene.lease();
    ASSERT_TRUE(first);
    // `second` is the on/off flag written into the lease, and `first` is its timestamp in seconds.
    EXPECT_TRUE(first->second);
    // The lease is readable and writable by its owner only.
    EXPECT_EQ(modeOf(scene.controller->leasePath()), 0600u);
    EXPECT_EQ(scene.controller->statusDescription(),
              "Manual sleep protection is on until turned off or the app quits.");

    // Each renewal writes a later lease and reports `on` again once the helper confirms it.
    for (int round = 1; round <= 2; ++round) {
        const std::size_t changesBefore = scene.states.size();
        // Each pass advances by one renewal interval. With 15 s, round 2 needs a timestamp at
        // least first + 30.
        scene.scheduler.advance(KeepAwakeController::renewalInterval);
        ASSERT_TRUE(
            scene.drive([&] { return scene.states.size() > changesBefore; }, [&] { scene.acknowledgeLease(true); }));
        EXPECT_EQ(scene.controller->state(), ManualSleepState::on);
        EXPECT_GE(scene.lease()->first, first->first + 15 * round);
    }
    // Renewals rewrite the lease without probing the service again.
    EXPECT_EQ(scene.runner->calls().size(), 1u);

    // Stopping is synchronous. It deletes the lease, clears the setting and cancels renewal at
    // once, with no confirmation step.
    scene.controller->stop();
    EXPECT_EQ(scene.controller->state(), ManualSleepState::off);
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));
    EXPECT_FALSE(scene.settings.boolValue("taskSleepEnabled"));
    EXPECT_FALSE(scene.controller->isRenewing());
}

// Each case leaves the helper unfit in a different way. "Unit file 0664" and "base folder a
// symbolic link" still have an answering service, so the controller must detect unsafe files
// itself before it runs pkexec.
TEST(KeepAwakeControllerTests, InstallsThroughPkexecWhenTheHelperIsNotInPlace) {
    struct Case {
        const char *name;
        std::function<void(KeepAwakeScene &)> breakIt;
        bool daemonAnswersBeforeInstall;
    };
    const std::vector<Case> cases = {
        {"nothing installed", [](KeepAwakeScene &) {}, true},
        {"unit file 0664",
         [](KeepAwakeScene &s) {
             s.makeInstallation();
             ::chmod(QFile::encodeName(s.locations.unitFile).constData(), 0664);
         },
         true},
        {"base folder a symbolic link",
         [](KeepAwakeScene &s) {
             s.makeInstallation();
             QFile::rename(s.locations.baseFolder, s.dir.path() + "/real-base");
             QFile::link(s.dir.path() + "/real-base", s.locations.baseFolder);
         },
         true},
        {"service not running", [](KeepAwakeScene &s) { s.makeInstallation(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeepAwakeScene scene;
        c.breakIt(scene);
        // This is shared between the runner rule and the drive step, so the step can tell whether
        // the install already ran.
        std::atomic<bool> installed = false;
        scene.runner->setRule([&](const ProcessRequest &request) {
            if (request.program == "/usr/bin/pkexec") {
                installed = true;
                return 0;
            }
            // Before the install, the probe exits 3 only in the "service not running" case. After
            // pkexec succeeds, every probe exits 0.
            return installed || c.daemonAnswersBeforeInstall ? 0 : 3;
        });
        Request request;
        scene.controller->setEnabled(true, request.completion());
        ASSERT_TRUE(scene.drive([&] { return request.finished; },
                                [&] {
                                    // The installer repairs what it finds, as the real one does.
                                    if (installed && !scene.controller->helperFilesAreSafe()) {
                                        if (QFileInfo(scene.locations.baseFolder).isSymLink())
                                            QFile::remove(scene.locations.baseFolder);
                                        scene.makeInstallation();
                                    }
                                    scene.acknowledgeLease(true);
                                }));
        EXPECT_FALSE(request.failure);
        EXPECT_EQ(scene.controller->state(), ManualSleepState::on);
        const auto calls = scene.runner->calls();
        // pkexec runs the bundled helper with --install and the current user's uid.
        const QStringList pkexec = {"/usr/bin/pkexec", scene.locations.bundledHelper, "--install",
                                    QString::number(::getuid())};
        EXPECT_EQ(std::count(calls.begin(), calls.end(), pkexec), 1);
        // The probe is run again after the install, and it is the last call made.
        EXPECT_EQ(calls.back(), systemctlProbe);
    }
}

TEST(KeepAwakeControllerTests, EveryFailureTurnsTheSettingOffAndDeletesTheLease) {
    using Kind = KeepAwakeFailure::Kind;
    struct Case {
        const char *name;
        std::function<void(KeepAwakeScene &)> prepare;
        bool enable;
        bool acknowledge;
        Kind expected;
        int pkexecRuns;
    };
    // pkexecRuns is 0 when the bundled helper is missing or group-writable (0775). Both cases fail
    // before any prompt. Exit 126 and -1 both count as an authorization failure after one pkexec
    // run. "Service never answers" also lands there, because every probe still exits 3 after the
    // install.
    const std::vector<Case> cases = {
        {"no bundled helper", [](KeepAwakeScene &s) { QFile::remove(s.locations.bundledHelper); }, true, true,
         Kind::bundledHelperMissing, 0},
        {"bundled helper writable by its group",
         [](KeepAwakeScene &s) { ::chmod(QFile::encodeName(s.locations.bundledHelper).constData(), 0775); }, true, true,
         Kind::bundledHelperMissing, 0},
        {"prompt refused", [](KeepAwakeScene &s) { s.runner->setRule([](const ProcessRequest &) { return 126; }); },
         true, true, Kind::authorizationFailed, 1},
        {"pkexec missing", [](KeepAwakeScene &s) { s.runner->setRule([](const ProcessRequest &) { return -1; }); },
         true, true, Kind::authorizationFailed, 1},
        {"service never answers",
         [](KeepAwakeScene &s) {
             s.makeInstallation();
             s.runner->setRule([](const ProcessRequest &r) { return r.program == "/usr/bin/pkexec" ? 0 : 3; });
         },
         true, true, Kind::authorizationFailed, 1},
        {"no user folder",
         [](KeepAwakeScene &s) {
             s.makeInstallation();
             QDir(s.controller->userFolder()).removeRecursively();
         },
         false, true, Kind::leaseWriteFailed, 0},
        {"never confirmed", [](KeepAwakeScene &s) { s.makeInstallation(); }, true, false, Kind::leaseWriteFailed, 0},
        {"release never confirmed", [](KeepAwakeScene &s) { s.makeInstallation(); }, false, false,
         Kind::releaseNotConfirmed, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeepAwakeScene scene;
        c.prepare(scene);
        // The setting starts opposite to the request, so the disable cases show that a failure
        // still clears a flag that was set.
        scene.settings.setValue("taskSleepEnabled", !c.enable);
        Request request;
        const Date start = scene.scheduler.now();
        scene.controller->setEnabled(c.enable, request.completion());
        ASSERT_TRUE(scene.drive([&] { return request.finished; },
                                [&] {
                                    // Only the lease's own flag is acknowledged, so the "never
                                    // confirmed" cases get no answer at all.
                                    if (c.acknowledge) scene.acknowledgeLease(c.enable);
                                }));
        ASSERT_TRUE(request.failure);
        EXPECT_EQ(request.failure->kind, c.expected);
        EXPECT_EQ(scene.controller->lastError(), request.failure);
        EXPECT_EQ(scene.controller->state(), ManualSleepState::failed);
        EXPECT_FALSE(scene.settings.boolValue("taskSleepEnabled"));
        EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));
        EXPECT_FALSE(scene.controller->isRenewing());
        const auto calls = scene.runner->calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const QStringList &call) { return call[0] == "/usr/bin/pkexec"; }),
                  c.pkexecRuns);
        const double waited = scene.scheduler.now().secondsSince(start);
        // An unconfirmed lease gives up after about 4.8 s of scene time. The upper bound 4.8 + 17
        // * 0.05 = 5.65 allows for clock steps.
        if (c.expected == Kind::leaseWriteFailed && !c.acknowledge) {
            // Each wait ends at the next step of the test's clock, 0.05 s at most.
            EXPECT_GE(waited, 4.8 - 1e-6);
            EXPECT_LE(waited, 4.8 + 17 * 0.05);
        }
        if (QByteArray(c.name) == "no user folder") {
            // With the user folder gone, the lease write fails at once, with no wait for
            // confirmation.
            EXPECT_LT(waited, 0.1);
        }
        if (QByteArray(c.name) == "service never answers") {
            // The service is probed for about 3 s after the install. The bound 3.0 + 21 * 0.05 =
            // 4.05 allows for clock steps.
            EXPECT_GE(waited, 3.0 - 1e-6);
            EXPECT_LE(waited, 3.0 + 21 * 0.05);
        }
    }
    EXPECT_EQ(KeepAwakeFailure::of(KeepAwakeFailure::Kind::leaseWriteFailed).text(),
              "无法创建受限睡眠租约，未启用睡眠保护。");
}

TEST(KeepAwakeControllerTests, ANewerRequestTakesOverSilently) {
    KeepAwakeScene scene;
    scene.makeInstallation();
    Request first, second;
    // The first request enables and will wait for a confirmation.
    scene.controller->setEnabled(true, first.completion());
    // Let the first write its lease and start waiting for a confirmation that does not come.
    ASSERT_TRUE(scene.drive([&] { return scene.lease().has_value(); }));
    scene.scheduler.advance(1.0);
    // The disable arrives one second later, while the enable is still unconfirmed.
    scene.controller->setEnabled(false, second.completion());
    ASSERT_TRUE(scene.drive([&] { return first.finished && second.finished; },
                            [&] { scene.acknowledgeLease(scene.lease() && scene.lease()->second); }));
    EXPECT_FALSE(first.failure);
    EXPECT_FALSE(second.failure);
    EXPECT_EQ(scene.controller->state(), ManualSleepState::off);
    EXPECT_EQ(scene.states.back(), ManualSleepState::off);
    // The superseded enable finishes without failure and never reports `on`.
    EXPECT_EQ(std::count(scene.states.begin(), scene.states.end(), ManualSleepState::on), 0);
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));
    EXPECT_FALSE(scene.settings.boolValue("taskSleepEnabled"));
}

TEST(KeepAwakeControllerTests, LeaseTimestampsRiseStrictlyWithinASecond) {
    KeepAwakeScene scene;
    scene.makeInstallation();
    Request on, off;
    std::vector<std::int64_t> written;
    auto acknowledge = [&] {
        if (const auto lease = scene.lease()) {
            // Only distinct timestamps are kept, because the lease is seen again on each drive
            // round.
            if (written.empty() || written.back() != lease->first) written.push_back(lease->first);
            scene.acknowledgeLease(lease->second);
        }
    };
    scene.controller->setEnabled(true, on.completion());
    ASSERT_TRUE(scene.drive([&] { return on.finished; }, acknowledge));
    scene.controller->setEnabled(false, off.completion());
    ASSERT_TRUE(scene.drive([&] { return off.finished; }, acknowledge));
    ASSERT_EQ(written.size(), 2u);
    // Both leases fall inside the same clock second, yet the release is stamped one second higher.
    // Exactly two entries also shows that no renewal ran in between.
    EXPECT_EQ(written[1], written[0] + 1);
    EXPECT_EQ(scene.controller->state(), ManualSleepState::off);
}

TEST(KeepAwakeControllerTests, ReleaseIsConfirmedWhileAnotherUserKeepsTheMachineAwake) {
    KeepAwakeScene scene;
    scene.makeInstallation();
    Request request;
    scene.controller->setEnabled(false, request.completion());
    // The helper acted on this user's release, yet another user's lease keeps the override on.
    ASSERT_TRUE(scene.drive([&] { return request.finished; }, [&] { scene.acknowledgeLease(true); }));
    EXPECT_FALSE(request.failure);
    EXPECT_EQ(scene.controller->state(), ManualSleepState::off);
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));
}

TEST(KeepAwakeControllerTests, AFailedRenewalStopsKeepAwakeAndLaterFiringsDoNothing) {
    KeepAwakeScene scene;
    scene.makeInstallation();
    Request request;
    scene.controller->setEnabled(true, request.completion());
    ASSERT_TRUE(scene.drive([&] { return request.finished; }, [&] { scene.acknowledgeLease(true); }));
    ASSERT_EQ(scene.controller->state(), ManualSleepState::on);

    // No acknowledgment follows the renewal, so the renewed lease is never confirmed and
    // protection fails.
    scene.scheduler.advance(KeepAwakeController::renewalInterval);
    ASSERT_TRUE(scene.drive([&] { return scene.controller->state() == ManualSleepState::failed; }));
    EXPECT_EQ(scene.controller->lastError(), KeepAwakeFailure::of(KeepAwakeFailure::Kind::leaseWriteFailed));
    EXPECT_FALSE(scene.settings.boolValue("taskSleepEnabled"));
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));

    const std::size_t changes = scene.states.size();
    scene.scheduler.advance(KeepAwakeController::renewalInterval * 2);
    // The always-false condition and empty step run the drive loop only once, its final argument,
    // so that any late timer firing can show up.
    scene.drive([] { return false; }, {}, 1);
    // No state change follows the failure, so the renewal timer is either gone or ignored.
    EXPECT_EQ(scene.states.size(), changes);
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));
}

TEST(KeepAwakeControllerTests, ResetOnLaunchDeletesALeftLease) {
    KeepAwakeScene scene;
    scene.makeInstallation();
    QFile lease(scene.controller->leasePath());
    // The leftover lease is an empty file, and resetOnLaunch deletes it without reading it.
    ASSERT_TRUE(lease.open(QIODevice::WriteOnly));
    lease.close();
    scene.settings.setValue("taskSleepEnabled", true);
    scene.controller->resetOnLaunch();
    EXPECT_FALSE(QFileInfo::exists(scene.controller->leasePath()));
    EXPECT_FALSE(scene.settings.boolValue("taskSleepEnabled"));
    // Reset reports exactly one `off`, with no pending step.
    EXPECT_EQ(scene.states, std::vector{ManualSleepState::off});
    EXPECT_EQ(scene.controller->statusDescription(), "Manual sleep protection is off.");
}

TEST(KeepAwakeControllerTests, ReadsOnlyAStatusFileOfTheRightShape) {
    struct Case {
        const char *name;
        std::function<void(KeepAwakeScene &, std::int64_t now)> write;
        bool accepted;
    };
    // Only the default write is accepted. Mode 0664 and mode 0600 are both rejected, and so is a
    // file from another pid (4243). A file 61 s old or one second in the future is rejected too,
    // as are a symbolic link and a folder.
    const std::vector<Case> cases = {
        {"current", [](KeepAwakeScene &s, std::int64_t now) { s.writeStatus(now, true); }, true},
        {"mode 0664", [](KeepAwakeScene &s, std::int64_t now) { s.writeStatus(now, true, 0, 0664); }, false},
        {"mode 0600", [](KeepAwakeScene &s, std::int64_t now) { s.writeStatus(now, true, 0, 0600); }, false},
        {"another process", [](KeepAwakeScene &s, std::int64_t now) { s.writeStatus(now, true, 4243); }, false},
        {"61 s old", [](KeepAwakeScene &s, std::int64_t now) { s.writeStatus(now - 61, true); }, false},
        {"one second ahead", [](KeepAwakeScene &s, std::int64_t now) { s.writeStatus(now + 1, true); }, false},
        {"a symbolic link",
         [](KeepAwakeScene &s, std::int64_t now) {
             s.writeStatus(now, true);
             QFile::rename(s.controller->statusPath(), s.dir.path() + "/elsewhere");
             QFile::link(s.dir.path() + "/elsewhere", s.controller->statusPath());
         },
         false},
        {"a folder", [](KeepAwakeScene &s, std::int64_t) { QDir().mkpath(s.controller->statusPath()); }, false},
        {"owned by someone else than root",
         [](KeepAwakeScene &s, std::int64_t now) {
             s.writeStatus(now, true);
             // Raising rootUid and rebuilding the controller means the file's owner no longer
             // matches the uid the controller expects.
             s.locations.rootUid += 1;
             s.controller = std::make_unique<KeepAwakeController>(s.locations, s.settings, s.scheduler, s.runner,
                                                                  s.privileged, AppLanguage::english, s.identity);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeepAwakeScene scene;
        scene.makeInstallation();
        // The scene's clock in whole seconds since 1970 is what writeStatus stamps and what
        // helperStatus compares ages against.
        const auto now = static_cast<std::int64_t>(scene.scheduler.now().secondsSince1970);
        c.write(scene, now);
        EXPECT_EQ(scene.controller->helperStatus().has_value(), c.accepted);
    }
}
