/*
 * Tests the root side of an update and the user's waiter that follows it. PrivilegedRig sets up an
 * installed prefix holding an old program and a signed 1.2.3 package in a user folder. stage
 * checks the package and copies it into a private staging folder, and finish swaps it in once the
 * application has quit and hands a status file to the waiter. restartAfterPrivileged reads that
 * status, starts the program and records the outcome. Every refusal must leave the prefix as it
 * was.
 */
#include "PackageBuilder.h"

#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/PrivilegedInstall.h"
#include "BrindleUpdate/UpdateOutcome.h"
#include "BrindleUpdate/UpdateWaiter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {
// This program's ELF machine number when it can be read, else 62. The packages and the setting
// share it, so architecture never causes a refusal here.
const std::uint16_t machine = ElfMachine::ofThisProgram().value_or(62);

// A prefix standing in for a root-owned one, and a download in a folder standing in for the
// user's.
struct PrivilegedRig {
    // The old program's content "old" shows later whether anything was swapped. The signature
    // covers exactly the archive bytes written.
    PrivilegedRig() {
        QDir().mkpath(prefix.filePath(QStringLiteral("lib/brindle")));
        write(prefix.filePath(QStringLiteral("bin/BrindleApp")), "old");
        archive = goodPackage(QStringLiteral("1.2.3"), machine).gzipped();
        write(archivePath(), archive);
        write(archivePath() + QStringLiteral(".sig"), key.sign(archive));
    }
    // ASSERT_TRUE in a void helper only returns from the helper, but the calling test still
    // records the failure.
    static void write(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray read(const QString &path) {
        QFile file(path);
        // A missing or unreadable file reads as empty. The waiter tests rely on this for a status
        // file that was never written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString archivePath() const { return user.filePath(QStringLiteral("Brindle.tar.gz")); }
    // pid 999 is the process the install waits on, and the status file later names it.
    PrivilegedInstallRequest request(qint64 pid = 999) const {
        return {archivePath(), archivePath() + QStringLiteral(".sig"), QStringLiteral("1.2.3"), pid};
    }
    PrivilegedInstallSetting setting() const {
        // 1.2.0 is given as installed, so the 1.2.3 package counts as newer.
        return {prefix.path(), key.publicKey(), machine, 0, SemanticVersion{1, 2, 0}};
    }
    QStringList leftovers() const {
        // Hidden entries count too, so any file left behind under lib/brindle shows up.
        return QDir(prefix.filePath(QStringLiteral("lib/brindle")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir prefix;
    QTemporaryDir user;
    TestSigningKey key;
    QByteArray archive;
};
} // namespace

TEST(PrivilegedInstallTest, VerifiesItsOwnCopyAndSwapsItInAfterTheApplicationQuits) {
    // Root leaves its status to the user's waiter and removes it once the waiter has it, or once
    // the waiter has surely given up.
    struct Case {
        const char *what;
        bool waiterRuns;
        int pausesAfterStatus; // root's pauses while it waits for the hand-over
    };
    const std::vector<Case> cases = {{"the user's waiter takes the status", true, 1},
                                     {"no waiter ever comes", false, 2 * 120}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrivilegedRig rig;
        const auto staging = PrivilegedInstall::stage(rig.request(), rig.setting());
        ASSERT_TRUE(staging);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(staging.value()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        // Changing the user's file after the check changes nothing of what is installed.
        PrivilegedRig::write(rig.archivePath(), "swapped after the check");

        const QString statusPath = PrivilegedInstall::statusFile(rig.prefix.path());
        PrivilegedInstallSetting setting = rig.setting();
        // The status file must be handed to this uid; the waiter checks that it is the owner.
        setting.user = 65534;
        bool alive = true;
        int pauses = 0;
        int pausesAfterStatus = 0;
        std::optional<int> waiterOutcome;
        QStringList started;
        // Acts as the user's waiter, run from inside root's pause. It expects "999 0", the pid and
        // a status of 0, and then a start of the new program.
        auto userWaiter = [&] {
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(statusPath).constData(), &status), 0);
            EXPECT_EQ(status.st_uid, 65534u);
            EXPECT_EQ(PrivilegedRig::read(statusPath), "999 0");
            UpdateWaiterHooks hooks;
            hooks.isAlive = [](qint64) { return false; };
            hooks.pause = [] {};
            hooks.start = [&](const QString &program) {
                started.append(program);
                return true;
            };
            waiterOutcome = UpdateWaiter::restartAfterPrivileged(
                {999, QString(), rig.prefix.path(), rig.user.filePath(QStringLiteral("work")), QStringLiteral("1.2.3"),
                 rig.user.filePath(QStringLiteral("outcome.json"))},
                statusPath, hooks);
        };
        const int status = PrivilegedInstall::finish(
            staging.value(), rig.request(), setting, [&](qint64) { return alive; },
            [&] {
                // Only pauses after the status file exists are counted. The waiter runs on the
                // first one, and once it has taken the status root stops after that single pause.
                // Without a waiter root waits out 2 × 120 pauses, a count tied to the 120 passed
                // to finish.
                if (QFileInfo::exists(statusPath)) {
                    ++pausesAfterStatus;
                    if (c.waiterRuns && !waiterOutcome) userWaiter();
                }
                // The application counts as running until the second pause: pauses 1 gives true
                // and pauses 2 gives false.
                alive = ++pauses < 2;
            },
            120);
        EXPECT_EQ(status, UpdateWaiter::installed);
        EXPECT_EQ(PrivilegedRig::read(rig.prefix.filePath(QStringLiteral("bin/BrindleApp"))), fakeElfProgram(machine));
        EXPECT_FALSE(QFileInfo::exists(staging.value()));
        EXPECT_EQ(pausesAfterStatus, c.pausesAfterStatus);
        // Only the new helper is left under lib/brindle, and nothing of staging or status remains.
        EXPECT_EQ(rig.leftovers(), QStringList{QStringLiteral("BrindleSleepHelper")});
        if (c.waiterRuns) {
            EXPECT_EQ(waiterOutcome, UpdateWaiter::installed);
            EXPECT_EQ(started, QStringList{rig.prefix.filePath(QStringLiteral("bin/BrindleApp"))});
        }
    }
}

// Each refusal has its own exit status, so the user is told which, and one line saying why.
TEST(PrivilegedInstallTest, RefusesWhatTheBuiltInKeyDidNotSignOrCannotBeCopiedSafely) {
    using Setting = PrivilegedInstallSetting;
    using Request = PrivilegedInstallRequest;
    struct Case {
        const char *what;
        // Edits the rig, request or setting away from the good default before staging.
        std::function<void(PrivilegedRig &, Request &, Setting &)> change;
        // Cases that give no refusal or reason expect these defaults.
        StageRefusal refusal = StageRefusal::refused;
        const char *why = "a bad version, process, key or installed version";
    };
    // 1.2.4 is a valid version, but the archive's manifest says 1.2.3, so it fails as a package.
    // "latest" and an unknown installed version fall to the default refusal.
    const std::vector<Case> cases = {
        {"signed by another key",
         [](PrivilegedRig &rig, auto &, auto &) {
             TestSigningKey stranger;
             PrivilegedRig::write(rig.archivePath() + QStringLiteral(".sig"), stranger.sign(rig.archive));
         },
         packageRefusal(UpdatePackageError::invalidSignature), "the package failed its checks: invalid signature"},
        {"archive is a link",
         [](PrivilegedRig &rig, Request &request, auto &) {
             const QString link = rig.user.filePath(QStringLiteral("link.tar.gz"));
             // The request names a symbolic link to the real, correctly signed archive, and
             // copying refuses it.
             QFile::link(rig.archivePath(), link);
             request.archivePath = link;
         },
         StageRefusal::notCopied, "could not copy in the package"},
        {"another version", [](auto &, Request &request, auto &) { request.version = QStringLiteral("1.2.4"); },
         packageRefusal(UpdatePackageError::invalidPackage), "the package failed its checks: not this program's"},
        {"not a version", [](auto &, Request &request, auto &) { request.version = QStringLiteral("latest"); }},
        {"archive is a folder",
         [](PrivilegedRig &rig, Request &request, auto &) { request.archivePath = rig.user.path(); },
         StageRefusal::notCopied, "could not copy in the package"},
        {"signature missing",
         [](PrivilegedRig &rig, Request &request, auto &) { request.signaturePath = rig.user.filePath("none.sig"); },
         StageRefusal::notCopied, "could not copy in the signature"},
        {"no staging folder can be made",
         [](PrivilegedRig &rig, auto &, Setting &setting) { setting.prefix = rig.user.filePath("not-installed"); },
         StageRefusal::stagingFolder, "could not make a staging folder in"},
        // Signed and whole, but older than what is installed: putting it back would undo a fix.
        {"older than the installed version",
         [](auto &, auto &, Setting &setting) {
             // This is newer than the 1.2.3 package, so staging refuses even though the signature
             // and contents are good.
             setting.installedVersion = SemanticVersion{1, 3, 0};
         },
         StageRefusal::olderThanInstalled, "version 1.2.3 is older than the installed 1.3.0"},
        {"installed version unknown", [](auto &, auto &, Setting &setting) { setting.installedVersion.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrivilegedRig rig;
        Request request = rig.request();
        Setting setting = rig.setting();
        c.change(rig, request, setting);
        QString why;
        // The reason is written to `why`, and only part of it is compared.
        const auto staged = PrivilegedInstall::stage(request, setting, &why);
        ASSERT_TRUE(staged.isFailure());
        EXPECT_EQ(staged.error(), c.refusal);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
        // A refusal leaves lib/brindle empty and the old program untouched.
        EXPECT_TRUE(rig.leftovers().isEmpty());
        EXPECT_EQ(PrivilegedRig::read(rig.prefix.filePath(QStringLiteral("bin/BrindleApp"))), "old");
    }
    // The same version again changes nothing worse than the files already there.
    PrivilegedRig same;
    Setting setting = same.setting();
    // This equals the package's version, which stage accepts.
    setting.installedVersion = SemanticVersion{1, 2, 3};
    const auto staged = PrivilegedInstall::stage(same.request(), setting);
    ASSERT_TRUE(staged.isSuccess());
    // stage has made a real staging folder, and finish, which would remove it, is not run here.
    QDir(staged.value()).removeRecursively();
}

TEST(PrivilegedInstallTest, UsersWaiterStartsWhatRootLeftInPlace) {
    enum class Start { works, fails, none }; // "--restart-after", a failing start, "--report-after"
    struct Case {
        const char *what;
        QByteArray status; // root's file; empty: never written
        int outcome;
        bool starts;
        QByteArray left; // the status file afterwards: emptied once taken, so that root removes it
        Start start = Start::works;
    };
    // The status text is "pid code". Only a status naming 4242, the pid in the arguments, is
    // taken. "1 0" is treated like no answer: it gives 70 and stays on disk. A taken status is
    // emptied and its code becomes the outcome. A start is tried for codes 0 and 72, but not for
    // 70.
    const std::vector<Case> cases = {
        {"installed", "4242 0", 0, true, ""},
        {"root rolled back", "4242 72", 72, true, ""},
        {"root saw it still running", "4242 70", 70, false, ""},
        {"status of an earlier update", "1 0", 70, false, "1 0"},
        {"root never answered", "", 70, false, ""},
        // Root cannot go back once it swapped: the new version is what is installed.
        {"installed but it would not start", "4242 0", UpdateWaiter::installedNotStarted, true, "", Start::fails},
        {"the application quit while root staged", "4242 0", 0, false, "", Start::none},
        {"the same, rolled back", "4242 72", 72, false, "", Start::none}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString statusFile = dir.filePath(QStringLiteral("update-status"));
        if (!c.status.isEmpty()) PrivilegedRig::write(statusFile, c.status);
        QStringList started;
        UpdateWaiterHooks hooks;
        hooks.isAlive = [](qint64) { return false; };
        hooks.pause = [] {};
        hooks.start = [&](const QString &program) {
            started.append(program);
            return c.start == Start::works;
        };
        // With no start hook the waiter only reports: the outcome is root's code and nothing is
        // started, as the last two cases show.
        if (c.start == Start::none) hooks.start = {};
        // pause does nothing, so a small attempts value keeps the never-answered case short.
        hooks.attempts = 3;
        const QString working = dir.filePath(QStringLiteral("BrindleUpdate-1"));
        // Every case expects this working folder, download included, to be removed.
        PrivilegedRig::write(working + QStringLiteral("/Brindle-x86_64.tar.gz"), "the user's download");
        const UpdateWaiterArguments arguments{4242,
                                              QString(),
                                              dir.path(),
                                              working,
                                              QStringLiteral("1.2.3"),
                                              dir.filePath(QStringLiteral("outcome.json"))};
        EXPECT_EQ(UpdateWaiter::restartAfterPrivileged(arguments, statusFile, hooks), c.outcome);
        EXPECT_EQ(started, c.starts ? QStringList{dir.filePath(QStringLiteral("bin/BrindleApp"))} : QStringList{});
        // The outcome file holds the same code the call returns.
        EXPECT_EQ(UpdateOutcome::take(arguments.outcomeFile).value_or(UpdateOutcome{}).status, c.outcome);
        EXPECT_EQ(PrivilegedRig::read(statusFile), c.left);
        EXPECT_FALSE(QFileInfo::exists(working));
    }
}
