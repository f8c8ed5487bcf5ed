/*
 * Exercises BrindleSleepHelper::main in two ways. In process, the test supplies a Start with the
 * effective uid, the PKEXEC_UID value and hooks for install and run. As the built program, it
 * starts it through QProcess. The in-process table fixes which command lines reach the installer
 * or the run loop, how the uid argument is parsed, and which failures print a line or the usage
 * text. The program tests check that wrong command lines print usage, and that running without
 * root or with an unusable uid ends with status 1 and nothing on standard error.
 */
#include "BrindleSleepHelper/BrindleSleepHelper.h"
#include "SleepHelperTestSupport.h"

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
const QByteArray usage = "Usage: BrindleSleepHelper --install <uid> | --run\n";

// status stays -1 when the program timed out or crashed; installedFor and ran record which hook
// main called.
struct Outcome {
    int status = -1;
    QByteArray standardError;
    std::optional<std::uint32_t> installedFor;
    bool ran = false;
};

Outcome runCommandLine(const QStringList &arguments, std::uint32_t effectiveUid,
                       std::optional<QByteArray> pkexecUid = std::nullopt,
                       std::optional<HelperFailure> installFailure = std::nullopt) {
    Outcome outcome;
    BrindleSleepHelper::Start start;
    start.effectiveUid = effectiveUid;
    start.pkexecUid = pkexecUid;
    // Records the uid and returns the failure chosen for the case, where nullopt means success.
    start.install = [&](std::uint32_t uid) {
        outcome.installedFor = uid;
        return installFailure;
    };
    start.run = [&] {
        outcome.ran = true;
        return 0;
    };
    // Every line main writes to standard error is collected in order.
    start.writeError = [&](const QByteArray &line) { outcome.standardError += line; };
    outcome.status = BrindleSleepHelper::main(arguments, start);
    return outcome;
}

// Starts the built program; as root, optionally as an unprivileged user instead.
Outcome runProgram(const QStringList &arguments, bool dropRoot = false, const QHash<QString, QString> &extra = {}) {
    QProcess process;
    process.setProgram(QStringLiteral(BRINDLE_SLEEP_HELPER_PROGRAM));
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // Privileges are dropped only when the tests run as root; any other user already lacks root.
    if (dropRoot && TestIds::isRoot()) {
        const std::uint32_t uid = TestIds::user();
        process.setChildProcessModifier([uid] {
            // The groups go first, then the group id, then the user id, because after setuid the
            // process could no longer change the others; any failure exits with 127 before the
            // program starts.
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(127);
        });
    }
    process.start();
    Outcome outcome;
    // A run still going after 30 s is killed and reported with status -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    // A crash counts as -1 rather than as an exit code.
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.standardError = process.readAllStandardError();
    return outcome;
}
} // namespace

TEST(CommandLineTests, AnswersEachCommandLineWithItsStatusAndLine) {
    using F = HelperFailure;
    struct Case {
        QStringList arguments;
        std::uint32_t euid;
        std::optional<QByteArray> pkexecUid;
        std::optional<F> installFailure;
        int status;
        QByteArray standardError;
        std::optional<std::uint32_t> installedFor;
        bool ran;
    };
    // A leading plus or leading zeros are accepted, and the whole 32-bit range is allowed. Zero in
    // any form, a sign alone, an empty string, a leading space and 4294967296 are refused with no
    // message. A PKEXEC_UID must match the argument exactly, so "+501" fails. A wrong argument
    // count or an unknown option prints usage, even without root.
    const Case cases[] = {
        {{"--run"}, 0, {}, {}, 0, "", {}, true},
        {{"--run"}, 1000, {}, {}, 1, "", {}, false},
        {{"--install", "+501"}, 0, {}, {}, 0, "", 501u, false},
        {{"--install", "501"}, 0, {}, {}, 0, "", 501u, false},
        {{"--install", "0501"}, 0, {}, {}, 0, "", 501u, false},
        {{"--install", "4294967295"}, 0, {}, {}, 0, "", 4294967295u, false},
        {{"--install", "0"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", "-0"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", "+0"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", "abc"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", "4294967296"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", "+"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", ""}, 0, {}, {}, 1, "", {}, false},
        {{"--install", " 501"}, 0, {}, {}, 1, "", {}, false},
        {{"--install", "501"}, 1000, {}, {}, 1, "", {}, false},
        {{"--install", "501"}, 0, "501", {}, 0, "", 501u, false},
        {{"--install", "501"}, 0, "502", {}, 1, "", {}, false},
        {{"--install", "501"}, 0, "", {}, 1, "", {}, false},
        {{"--install", "501"}, 0, "+501", {}, 1, "", {}, false},
        {{"--install", "501"},
         0,
         {},
         F::of(HelperError::unsafePath),
         1,
         "BrindleSleepHelper install failed: unsafePath\n",
         501u,
         false},
        {{"--install", "501"},
         0,
         {},
         F::of(HelperError::invalidSource),
         1,
         "BrindleSleepHelper install failed: invalidSource\n",
         501u,
         false},
        {{"--install", "501"},
         0,
         {},
         F::described("No such file or directory"),
         1,
         "BrindleSleepHelper install failed: No such file or directory\n",
         501u,
         false},
        {{}, 0, {}, {}, 1, usage, {}, false},
        {{"--run", "extra"}, 0, {}, {}, 1, usage, {}, false},
        {{"--install"}, 0, {}, {}, 1, usage, {}, false},
        {{"--install", "501", "extra"}, 0, {}, {}, 1, usage, {}, false},
        {{"--install=501"}, 0, {}, {}, 1, usage, {}, false},
        {{"--RUN"}, 0, {}, {}, 1, usage, {}, false},
        {{"--status"}, 1000, {}, {}, 1, usage, {}, false},
    };
    for (const Case &c : cases) {
        // The trace names the arguments and effective uid of any failing case.
        SCOPED_TRACE((c.arguments.join(u' ') + " as " + QString::number(c.euid)).toStdString());
        const Outcome outcome = runCommandLine(c.arguments, c.euid, c.pkexecUid, c.installFailure);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.standardError, c.standardError);
        EXPECT_EQ(outcome.installedFor, c.installedFor);
        EXPECT_EQ(outcome.ran, c.ran);
    }
}

TEST(CommandLineTests, TheProgramPrintsUsageForAWrongCommandLine) {
    // These are run as whoever runs the tests, since a wrong command line prints usage without
    // root too.
    for (const QStringList &arguments : {QStringList{}, QStringList{"--run", "extra"}, QStringList{"--install"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Outcome outcome = runProgram(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.standardError, usage);
    }
}

TEST(CommandLineTests, TheProgramEndsSilentlyWithoutRootOrAUsableUserId) {
    // None of these reaches the installer or the run loop, so they are safe as root too.
    const Outcome notRootRun = runProgram({"--run"}, true);
    EXPECT_EQ(notRootRun.status, 1);
    EXPECT_EQ(notRootRun.standardError, "");
    const Outcome notRootInstall = runProgram({"--install", "501"}, true);
    EXPECT_EQ(notRootInstall.status, 1);
    EXPECT_EQ(notRootInstall.standardError, "");
    // Uid 0 is refused before any install, even when the tests run as root.
    const Outcome zero = runProgram({"--install", "0"});
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.standardError, "");
    // A PKEXEC_UID naming a different user makes the install fail.
    const Outcome otherUser = runProgram({"--install", "501"}, false, {{"PKEXEC_UID", "502"}});
    EXPECT_EQ(otherUser.status, 1);
    EXPECT_EQ(otherUser.standardError, "");
}
