/*
 * Tests the automatic update installer against a local release server, a temporary prefix laid out
 * like an installed copy, and fakes for starting the waiter and for running a command as root.
 * InstallerRig builds one installer whose collaborators record every program start and privileged
 * call. A test changes one answer (waiter start, root-owned installer, writable prefix, privileged
 * exit status) and then compares the single Result the completion receives. Two PrivilegedRunner
 * fakes run real children, so the tests can see what invalidate() does while a root step is still
 * open: an unanswered prompt is ended, and a staging that ignores SIGTERM is waited for, with its
 * outcome left in outcome.json.
 */
#include "BrindleApp/Updates/AutomaticUpdateInstaller.h"

#include "BrindleUpdate/PrivilegedInstall.h"
#include "BrindleUpdate/UpdateOutcome.h"
#include "CaughtLog.h"
#include "Platform/Fakes/RecordingPrivilegedRunner.h"
#include "ReleaseServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <tuple>
#include <unistd.h>

namespace {
// A release on a local server, a prefix the user owns and an installer over both.
struct InstallerRig {
    // Serves the release description, archive and signature, and records every request. The
    // installer is built with the public half of its key.
    ReleaseServer releases;
    InstalledPrefix prefix;
    // One program the installer asked to start. The entries are kept in call order.
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;
    // What the start callback reports. False makes the waiter seem not to start, which must fail
    // with waiterNotStarted.
    bool waiterStarts = true;
    // A prefix only root may write: pkexec's answer, and what it was asked to run.
    bool rootOnlyPrefix = false;
    // Answer to whether the installer at the given path is root-owned. False must stop the root
    // route before any download.
    bool installerRootOwned = true;
    // Default runner for root commands: it records each argument list and returns the exit status
    // and standard error set on it.
    std::shared_ptr<RecordingPrivilegedRunner> privileged = std::make_shared<RecordingPrivilegedRunner>();
    std::shared_ptr<PrivilegedRunner> prompt; // set: answers instead of `privileged`
    // Declared last because default members are built in declaration order and make() reads
    // releases, prefix and the runners. prompt is read only inside make(), so a test that sets it
    // must call make() again.
    std::unique_ptr<AutomaticUpdateInstaller> installer = make(releases.key.publicKey());

    // The three lambdas capture this and read waiterStarts, installerRootOwned and rootOnlyPrefix
    // when called. Tests can therefore change those flags after construction. 4321 is the process
    // id passed on; it shows up as an argument to the waiter and to the root step.
    std::unique_ptr<AutomaticUpdateInstaller> make(const QByteArray &key) {
        const UpdateInstallLocations where{prefix.program(), prefix.path(), prefix.waiter(), prefix.temporary.path(),
                                           prefix.dir.filePath(QStringLiteral("outcome.json"))};
        return std::make_unique<AutomaticUpdateInstaller>(AutomaticUpdateInstaller::Collaborators{
            releases.settings(), key, where, 4321,
            [this](const QString &program, const QStringList &arguments) {
                starts.append({program, arguments});
                return waiterStarts;
            },
            prompt ? prompt : privileged, [this](const QString &) { return installerRootOwned; },
            [this](const QString &) { return !rootOnlyPrefix; }});
    }
    // value() assumes the server's body decodes as a release.
    GitHubRelease release() const { return GitHubRelease::decode(releases.latestBody).value(); }

    // Installs over an installed 1.0.0. Failures found at once call the completion before
    // install() returns, so the wait runs only if no result is set yet. Returns nullopt if nothing
    // arrives within 30 s.
    std::optional<AutomaticUpdateInstaller::Result> install(std::optional<GitHubRelease> given = std::nullopt) {
        std::optional<AutomaticUpdateInstaller::Result> result;
        installer->install(given.value_or(release()), {1, 0, 0},
                           [&](AutomaticUpdateInstaller::Result r) { result = r; });
        if (!result) (void)QTest::qWaitFor([&] { return result.has_value(); }, 30000);
        return result;
    }
    // Working folders are named BrindleUpdate-* in the temporary path. An empty list shows that
    // cleanup happened.
    QStringList workingFolders() const {
        return QDir(prefix.temporary.path()).entryList({QStringLiteral("BrindleUpdate-*")}, QDir::Dirs);
    }
};
} // namespace

TEST(AutomaticUpdateInstallerTest, VerifiedPackageStartsTheWaiterWithFixedArguments) {
    InstallerRig rig;
    InstalledPrefix &prefix = rig.prefix;
    auto &starts = rig.starts;
    auto install = [&rig] { return rig.install(); };
    auto workingFolders = [&rig] { return rig.workingFolders(); };
    auto &installer = rig.installer;
    EXPECT_EQ(install(), AutomaticUpdateInstaller::Result{});
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].program, prefix.waiter());
    const QStringList &a = starts[0].arguments;
    // The arguments are --wait, the pid, the unpacked Brindle folder, the prefix, the working
    // folder and the version. The seventh is not checked here.
    ASSERT_EQ(a.size(), 7);
    EXPECT_EQ(a[0], "--wait");
    EXPECT_EQ(a[1], "4321");
    EXPECT_TRUE(a[2].endsWith(QStringLiteral("/expanded/Brindle")));
    EXPECT_TRUE(QFileInfo(a[2] + QStringLiteral("/bin/BrindleApp")).isExecutable());
    EXPECT_EQ(a[3], prefix.path());
    // The working folder is traced back from the unpacked one. For a[2] =
    // T/BrindleUpdate-x/expanded/Brindle, path() gives T/BrindleUpdate-x/expanded, and dropping
    // "/expanded" leaves T/BrindleUpdate-x.
    EXPECT_EQ(a[4], QFileInfo(a[2]).path().chopped(QStringLiteral("/expanded").size()));
    EXPECT_EQ(a[5], "1.2.3");
    EXPECT_FALSE(installer->isInstalling());
    // The working folder is the waiter's now.
    EXPECT_EQ(workingFolders().size(), 1);
}

// reachesServer tells which failures must be caught before any HTTP request (no key, no installed
// layout, unwritable prefix) and which only after the download has begun.
TEST(AutomaticUpdateInstallerTest, EveryFailureLeavesNothingBehind) {
    struct Case {
        const char *what;
        std::function<void(InstallerRig &)> change;
        bool reachesServer;
        UpdateFailure failure;
    };
    const std::vector<Case> cases = {
        {"download answered 404", [](auto &t) { t.releases.archiveStatus = 404; }, true, UpdateFailure::downloadFailed},
        {"signed by another key",
         [](auto &t) {
             TestSigningKey stranger;
             t.releases.signature = stranger.sign(t.releases.archive);
         },
         true, UpdateFailure::invalidSignature},
        {"waiter does not start", [](auto &t) { t.waiterStarts = false; }, true, UpdateFailure::waiterNotStarted},
        {"build without a key", [](auto &t) { t.installer = t.make({}); }, false, UpdateFailure::noSigningKey},
        {"not laid out as installed", [](auto &t) { QFile::remove(t.prefix.waiter()); }, false,
         UpdateFailure::notInstalledCopy},
        {"prefix the user cannot write",
         [](auto &t) {
             // Takes owner write away from the prefix's bin folder, leaving read and execute.
             QFile::setPermissions(t.prefix.dir.filePath(QStringLiteral("bin")),
                                   QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         false, UpdateFailure::noRootInstaller},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRig fresh;
        c.change(fresh);
        // root may write anywhere, so the unwritable prefix proves nothing then.
        if (std::string(c.what) == "prefix the user cannot write" && ::geteuid() == 0) continue;
        EXPECT_EQ(fresh.install(), AutomaticUpdateInstaller::Result{c.failure});
        EXPECT_TRUE(fresh.workingFolders().isEmpty());
        // Compares whether any request at all reached the server with what the case expects.
        EXPECT_EQ(!fresh.releases.server.requests().isEmpty(), c.reachesServer);
        EXPECT_FALSE(fresh.installer->isInstalling());
        // Gives bin its write bit back so the temporary prefix can be removed when the rig is
        // destroyed.
        QFile::setPermissions(fresh.prefix.dir.filePath(QStringLiteral("bin")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// The first install is left in flight, with no waiting. The second must fail at once with
// installRunning, and the first must still succeed later.
TEST(AutomaticUpdateInstallerTest, SecondInstallFailsAtOnceAndLeavesTheFirstRunning) {
    InstallerRig rig;
    auto &installer = rig.installer;
    auto release = [&rig] { return rig.release(); };
    auto install = [&rig] { return rig.install(); };
    std::optional<AutomaticUpdateInstaller::Result> first;
    installer->install(release(), {1, 0, 0}, [&](AutomaticUpdateInstaller::Result r) { first = r; });
    EXPECT_EQ(install(), AutomaticUpdateInstaller::Result{UpdateFailure::installRunning});
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 30000));
    EXPECT_EQ(first, AutomaticUpdateInstaller::Result{});
}

TEST(AutomaticUpdateInstallerTest, MalformedDigestFailsWithoutAnyRequest) {
    InstallerRig rig;
    auto &releases = rig.releases;
    auto release = [&rig] { return rig.release(); };
    auto install = [&rig](GitHubRelease r) { return rig.install(r); };
    GitHubRelease broken = release();
    // A sha256 digest of 64 'A' characters must be rejected as notInstallable before the archive
    // is requested.
    broken.assets[0].digest = QStringLiteral("sha256:") + QString(64, u'A');
    EXPECT_EQ(install(broken), AutomaticUpdateInstaller::Result{UpdateFailure::notInstallable});
    EXPECT_TRUE(releases.server.requests().isEmpty());
}

// rootOnlyPrefix makes the writable callback answer false, so the install must go through the
// privileged runner and then start the waiter to restart.
TEST(AutomaticUpdateInstallerTest, RootOnlyPrefixGoesThroughTheRootOwnedInstaller) {
    InstallerRig rig;
    rig.rootOnlyPrefix = true;
    EXPECT_EQ(rig.install(), AutomaticUpdateInstaller::Result{});
    ASSERT_EQ(rig.privileged->calls().size(), 1);
    const QStringList root = rig.privileged->calls()[0];
    // The arguments are the waiter, --install-as-root, the downloaded archive, its .sig beside it,
    // the version and the pid.
    ASSERT_EQ(root.size(), 6);
    EXPECT_EQ(root[0], rig.prefix.waiter());
    EXPECT_EQ(root[1], "--install-as-root");
    EXPECT_TRUE(root[2].endsWith(ReleaseSettings::archiveNameForThisMachine()));
    EXPECT_EQ(root[3], root[2] + QStringLiteral(".sig"));
    EXPECT_EQ(root.mid(4), (QStringList{"1.2.3", "4321"}));
    ASSERT_EQ(rig.starts.size(), 1);
    EXPECT_EQ(rig.starts[0].arguments.mid(0, 3), (QStringList{"--restart-after", "4321", rig.prefix.path()}));

    // Cancelling the password prompt (pkexec's 126) or any refusal changes nothing, and says
    // which; what root said on standard error goes with it for the log.
    const struct {
        int status;
        QByteArray said;
        UpdateFailure failure;
        QString detail;
    } refusals[] = {
        {126, "Error executing command as another user: Request dismissed\n", UpdateFailure::authorizationDeclined,
         "Error executing command as another user: Request dismissed"},
        {127, {}, UpdateFailure::authorizationDeclined, "exit status 127"},
        {-1, {}, UpdateFailure::rootUnavailable, "pkexec could not be started"},
        {1, "Refused the update: version 1.2.3: a bad version\n", UpdateFailure::rootRefused,
         "Refused the update: version 1.2.3: a bad version"},
        {3, {}, UpdateFailure::olderThanInstalled, "exit status 3"},
        {4, "early words\nRefused the update: could not make a staging folder in /usr/local/lib/brindle: No space\n",
         UpdateFailure::rootStagingFolder,
         "Refused the update: could not make a staging folder in /usr/local/lib/brindle: No space"},
        {5, {}, UpdateFailure::rootNotCopied, "exit status 5"},
        {static_cast<int>(packageRefusal(UpdatePackageError::invalidSignature)),
         {},
         UpdateFailure::invalidSignature,
         "exit status 19"},
        {static_cast<int>(packageRefusal(UpdatePackageError::unsafeArchive)),
         {},
         UpdateFailure::unsafeArchive,
         "exit status 21"},
        // Statuses that name no refusal say what root said, the status first.
        {64, "Cannot install as root: no built-in signing key\n", UpdateFailure::rootFailed,
         "exit status 64: Cannot install as root: no built-in signing key"},
        {2, {}, UpdateFailure::rootFailed, "exit status 2"},
        {25, "a later version's reason\n", UpdateFailure::rootFailed, "exit status 25: a later version's reason"},
    };
    // Each refusal uses a fresh rig. No waiter may start and no working folder may be left behind.
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.status);
        InstallerRig refused;
        refused.rootOnlyPrefix = true;
        refused.privileged->setExitStatus(c.status, c.said);
        EXPECT_EQ(refused.install(), (AutomaticUpdateInstaller::Result{c.failure, c.detail}));
        EXPECT_TRUE(refused.starts.isEmpty());
        EXPECT_TRUE(refused.workingFolders().isEmpty());
    }

    // An installer that the user could have replaced is never run as root.
    InstallerRig untrusted;
    untrusted.rootOnlyPrefix = true;
    untrusted.installerRootOwned = false;
    EXPECT_EQ(untrusted.install(), AutomaticUpdateInstaller::Result{UpdateFailure::noRootInstaller});
    EXPECT_TRUE(untrusted.privileged->calls().isEmpty());
    EXPECT_TRUE(untrusted.releases.server.requests().isEmpty());
}

namespace {
// A password prompt nobody answers: a real child that runs until it is stopped.
class UnansweredPrompt final : public PrivilegedRunner {
public:
    // Keeps the caller's request but runs sleep 600 instead. A 200-ms grace keeps a stop from
    // waiting long. run() blocks for as long as the child lives while the test polls the flags, so
    // the flags are atomic.
    ProcessOutcome run(const ProcessRequest &request) override {
        ProcessRequest prompt = request;
        prompt.program = QStringLiteral("/bin/sleep");
        prompt.arguments = {QStringLiteral("600")};
        prompt.terminateGraceMilliseconds = 200;
        started = true;
        const ProcessOutcome outcome = QProcessRunner().run(prompt);
        returned = true;
        return outcome;
    }
    std::atomic<bool> started = false;
    std::atomic<bool> returned = false;
};
} // namespace

// Quitting while the administrator's password is asked for must not wait for the prompt's ten
// minutes: the prompt ends, and no completion runs for an install that was dropped.
TEST(AutomaticUpdateInstallerTest, QuittingEndsAnOpenPasswordPrompt) {
    InstallerRig rig;
    auto prompt = std::make_shared<UnansweredPrompt>();
    rig.prompt = prompt;
    rig.rootOnlyPrefix = true;
    rig.installer = rig.make(rig.releases.key.publicKey());
    bool completed = false;
    rig.installer->install(rig.release(), {1, 0, 0}, [&](AutomaticUpdateInstaller::Result) { completed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt->started.load(); }, 30000));
    // invalidate() stands for the quit here: it must end the sleeping child and drop the
    // completion.
    rig.installer->invalidate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompt->returned.load(); }, 30000));
    rig.installer.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(rig.workingFolders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rig.prefix.dir.filePath(QStringLiteral("outcome.json"))))
        << "a prompt the quit ended is nothing to report";
}

namespace {
// Root staging after the password was given: it cannot be signalled, so a cancel only waits for
// it, and it ends with success.
class StagingPastTheCancel final : public PrivilegedRunner {
public:
    // sh -c gives the first argument after the script to $0, so $0 is go, $1 is ready, $2 is the
    // text and $3 is the status. The text goes through printf as a format, which is why the cases
    // write "\\n": printf turns it into a newline.
    ProcessRequest prepared(const ProcessRequest &request) const {
        ProcessRequest stage = request;
        stage.program = QStringLiteral("/bin/sh");
        // Says when it is deaf to SIGTERM, then runs until told to end, and ends as root would.
        stage.arguments = {
            QStringLiteral("-c"),
            QStringLiteral("trap '' TERM; : > \"$1\"; while [ ! -e \"$0\" ]; do sleep 0.05; done; printf \"$2\" >&2; "
                           "exit $3"),
            go,
            ready,
            QString::fromUtf8(said),
            QString::number(status)};
        // A grace long enough for the stage, which ignores SIGTERM, to finish on its own once go
        // appears.
        stage.terminateGraceMilliseconds = 30000;
        return stage;
    }
    ProcessOutcome run(const ProcessRequest &request) override {
        const ProcessOutcome outcome = QProcessRunner().run(prepared(request));
        returned = true;
        return outcome;
    }
    QString go;    // the stage ends once this file exists
    QString ready; // made once SIGTERM is ignored
    // Exit status the stage ends with, standing in for root's answer.
    int status = 0;
    QByteArray said; // on standard error, before it ends
    std::atomic<bool> returned = false;
};
} // namespace

// Quitting once root has the password: root finishes the update after the application has gone,
// and a waiter that starts nothing leaves the outcome for the next launch. A refusal that comes
// then is left for the next launch too, and logged.
TEST(AutomaticUpdateInstallerTest, QuittingAfterThePasswordLeavesTheOutcomeForTheNextLaunch) {
    // kept is what outcome.json must hold afterwards, and logged is the one expected log line.
    // Status 0 starts a reporting waiter. Statuses 5 and 64 are kept as root's refusal. 126 keeps
    // and logs nothing.
    const struct {
        int status;
        QByteArray said;
        std::optional<UpdateOutcome> kept; // none: the waiter reports instead
        QString logged;
    } cases[] = {
        {0, {}, std::nullopt, {}},
        {5, "Refused the update: could not copy in the package\\n",
         UpdateOutcome::refusedByRoot("1.2.3", 5, "Refused the update: could not copy in the package"),
         "brindle.update Automatic update failed while quitting: The administrator step could not copy the "
         "downloaded package or its signature. (Refused the update: could not copy in the package)"},
        {64, "Cannot install as root: no built-in signing key\\n",
         UpdateOutcome::refusedByRoot("1.2.3", 64, "Cannot install as root: no built-in signing key"),
         "brindle.update Automatic update failed while quitting: The administrator step ended without installing "
         "the update. (exit status 64: Cannot install as root: no built-in signing key)"},
        // pkexec's own answers after the quit are no refusal of root's.
        {126, "Request dismissed\\n", std::nullopt, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        InstallerRig rig;
        auto stage = std::make_shared<StagingPastTheCancel>();
        stage->go = rig.prefix.temporary.filePath(QStringLiteral("go"));
        stage->ready = rig.prefix.temporary.filePath(QStringLiteral("ready"));
        stage->status = c.status;
        stage->said = c.said;
        rig.prompt = stage;
        rig.rootOnlyPrefix = true;
        rig.installer = rig.make(rig.releases.key.publicKey());
        const CaughtLog caught(QStringLiteral("brindle.*=true"));
        bool completed = false;
        rig.installer->install(rig.release(), {1, 0, 0}, [&](AutomaticUpdateInstaller::Result) { completed = true; });
        // Invalidating only after ready exists means SIGTERM is already ignored, so the cancel
        // cannot end the stage early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(stage->ready); }, 30000));
        rig.installer->invalidate();
        // Creating go lets the stage finish after the cancel, as root would after the application
        // quits.
        QFile(stage->go).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stage->returned.load(); }, 30000));
        rig.installer.reset(); // waits for what follows root's answer
        QCoreApplication::processEvents();
        EXPECT_FALSE(completed);
        const QString outcomeFile = rig.prefix.dir.filePath(QStringLiteral("outcome.json"));
        // Compares what outcome.json holds with the expected outcome.
        EXPECT_EQ(UpdateOutcome::take(outcomeFile), c.kept);
        EXPECT_EQ(caught.lines(), c.logged.isEmpty() ? QStringList{} : QStringList{c.logged});
        if (c.status != 0) {
            EXPECT_TRUE(rig.starts.isEmpty());
            continue;
        }
        ASSERT_EQ(rig.starts.size(), 1);
        EXPECT_EQ(rig.starts[0].program, rig.prefix.waiter());
        const QStringList &a = rig.starts[0].arguments;
        ASSERT_EQ(a.size(), 6);
        // Only the flag, pid, prefix, version and outcome file are checked. The fourth argument is
        // not.
        EXPECT_EQ(a.mid(0, 3), (QStringList{"--report-after", "4321", rig.prefix.path()}));
        EXPECT_EQ(a.mid(4), (QStringList{"1.2.3", outcomeFile}));
    }
}
