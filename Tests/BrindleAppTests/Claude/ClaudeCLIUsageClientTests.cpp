/*
 * Tests the command-line usage client against a fake tool in a scratch home. They cover the order
 * and permission checks that pick which tool runs, and the fixed arguments, environment, folder
 * and standard streams each run gets. They also check how sign-in status and usage output map to
 * results or failures, and the time and output bounds on every run.
 */
#include "BrindleApp/Claude/ClaudeCLIUsageClient.h"

#include "ClaudeToolHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

namespace {
// Shell for the fake usage run, where printf's %% yields a literal percent. The two lines give a
// session window and a weekly window, each with a reset time that the client resolves against the
// test clock.
const QByteArray usageText = "printf 'Current session: 12%% used \\302\\267 resets 3pm (UTC)\\n"
                             "Current week (all models): 40%% used \\302\\267 resets Dec 18, 10am (UTC)\\n'";

class ClaudeCLIUsageClientTests : public ::testing::Test {
protected:
    void SetUp() override {
        // A build tree under a folder others can write to would disqualify every tool, so these
        // tests skip rather than fail for that reason.
        if (!home.isSafe()) GTEST_SKIP() << "the build folder lies under a folder others can write to";
    }
    QString versionTool(const QString &version) const {
        return home.home() + "/Library/Application Support/Claude/claude-code/" + version +
               "/claude.app/Contents/MacOS/claude";
    }
    QString localTool() const { return home.home() + "/.local/bin/claude"; }
    QString systemTool() const { return home.systemRoot() + "/usr/local/bin/claude"; }

    ClaudeToolHome home;
};
} // namespace

TEST_F(ClaudeCLIUsageClientTests, RunsOnlyTrustedCandidatesInTheirOrder) {
    const auto client = home.client();
    // With nothing installed, no candidate passes, and fetch reports the tool as missing.
    EXPECT_FALSE(client.locate());
    EXPECT_EQ(client.fetch().error(), ClaudeUsageFailure::cliMissing);

    // Of these five version folders, the expected list keeps only v2.1.0, 2.0.10 and 2.0.9,
    // ordered so that 2.0.10 comes before 2.0.9. The names latest and 2.0 do not appear.
    for (const char *version : {"2.0.9", "2.0.10", "v2.1.0", "latest", "2.0"})
        home.installFakeTool(versionTool(version));
    // candidates lists paths whether or not a file exists there: the home's local bin, two folders
    // under the system root, then the versions. locate picks v2.1.0 because the first three are
    // absent.
    EXPECT_EQ(client.candidates(),
              (QStringList{localTool(), home.systemRoot() + "/opt/homebrew/bin/claude", systemTool(),
                           versionTool("v2.1.0"), versionTool("2.0.10"), versionTool("2.0.9")}));
    EXPECT_EQ(client.locate(), versionTool("v2.1.0"));

    // A tool that others could have changed is no candidate; the next one still counts.
    ::chmod(QFile::encodeName(versionTool("v2.1.0")).constData(), 0775);
    // Mode 0775 makes the file group-writable, so locate moves on to the next version.
    EXPECT_EQ(client.locate(), versionTool("2.0.10"));
    ::chmod(QFile::encodeName(home.home() + "/Library/Application Support/Claude/claude-code/2.0.10").constData(),
            0777);
    // A world-writable folder above the file disqualifies it too, even though the file itself is
    // still 0755.
    EXPECT_EQ(client.locate(), versionTool("2.0.9"));

    home.installFakeTool(systemTool());
    // Once the system tool exists it wins over every version, since it comes earlier in the order.
    EXPECT_EQ(client.locate(), systemTool());

    ClaudeToolHome::writeFile(localTool(), "#!/bin/sh\n", 0644); // not executable
    // A file without execute bits is passed over.
    EXPECT_EQ(client.locate(), systemTool());
    home.installFakeTool(localTool());
    ::chmod(QFile::encodeName(localTool()).constData(), 0757);
    // Mode 0757 leaves the file writable by others, so the local tool is still refused.
    EXPECT_EQ(client.locate(), systemTool());

    // A link is followed, and its target is what is checked and run.
    QFile::remove(localTool());
    ASSERT_TRUE(QFile::link(versionTool("2.0.9"), localTool()));
    // locate reports the link's target, not the link's own path.
    EXPECT_EQ(client.locate(), versionTool("2.0.9"));
    QFile::remove(localTool());
    ASSERT_TRUE(QFile::link(versionTool("v2.1.0"), localTool()));
    // The target is v2.1.0, still group-writable from the chmod above, so the local entry fails
    // and the system tool is chosen.
    EXPECT_EQ(client.locate(), systemTool());
}

TEST_F(ClaudeCLIUsageClientTests, RunsTheToolWithFixedArgumentsEnvironmentAndFolder) {
    home.installFakeTool(localTool());
    // A signed-in status naming a subscription type, which the expected values below map to a plan
    // name.
    home.scriptAuth(R"(printf '{"loggedIn":true,"subscriptionType":"claude_max"}')");
    home.scriptUsage(usageText);

    const auto fetched = home.client().fetch();
    ASSERT_TRUE(fetched);
    // 88 is 100 minus the 12% used in usageText's session line.
    EXPECT_EQ(fetched.value().remainingPercent, 88);
    EXPECT_EQ(fetched.value().observedAt, home.clock()->now());
    EXPECT_EQ(fetched.value().planName, "Max");
    EXPECT_EQ(fetched.value().planBadgeName, "Max");
    // "3pm" resolves on the settable clock's current day.
    EXPECT_EQ(fetched.value().resetsAt, Iso8601::parse(u"2026-12-10T15:00:00Z"));
    ASSERT_TRUE(fetched.value().secondaryWindow);
    EXPECT_EQ(fetched.value().secondaryWindow->resetsAt, Iso8601::parse(u"2026-12-18T10:00:00Z"));

    // The fake tool appends each run's arguments to calls: auth status first, then the usage run
    // with its fixed flags.
    EXPECT_EQ(home.readHomeFile("calls"), "auth status\n-p /usage --no-session-persistence\n");
    // Sorted environment the tool saw. PATH is replaced rather than passed on, and HOME, TMPDIR,
    // USER and LOGNAME come from the test environment. XDG_DATA_HOME and the API key variable are
    // absent; DISABLE_AUTOUPDATER and LANG are added.
    EXPECT_EQ(home.readHomeFile("environment"), "DISABLE_AUTOUPDATER=1\n"
                                                "HOME=" +
                                                    home.home() +
                                                    "\n"
                                                    "LANG=en_US.UTF-8\n"
                                                    "LOGNAME=tester\n"
                                                    "PATH=/usr/bin:/bin:/usr/sbin:/sbin\n"
                                                    "TMPDIR=" +
                                                    home.home() +
                                                    "/tmp\n"
                                                    "USER=tester\n");
    // The working folder lies under the environment's XDG_DATA_HOME, even though that variable is
    // not passed to the tool.
    EXPECT_EQ(home.readHomeFile("cwd"), home.home() + "/.local/share/Brindle/ClaudeUsage\n");
    // readlink on the tool's descriptors 0 and 2 shows both standard input and error point at
    // /dev/null.
    EXPECT_EQ(home.readHomeFile("stdin"), "/dev/null\n");
    EXPECT_EQ(home.readHomeFile("stderr"), "/dev/null\n");
}

TEST_F(ClaudeCLIUsageClientTests, TellsSignedOutAndEmptyAnswersApart) {
    home.installFakeTool(localTool());
    struct Case {
        const char *name;
        QByteArray auth;
        QByteArray usage;
        std::optional<ClaudeUsageFailure> failure;
        std::optional<QString> plan;
        // Whether the usage run should happen at all: an explicit signed-out status ends the fetch
        // before it.
        bool usageRuns = true;
    };
    // An unreadable status or a nonzero exit does not block the fetch; only loggedIn false does.
    // An empty script gives empty status output.
    const Case cases[] = {
        {"signed out", R"(printf '{"loggedIn":false,"authMethod":"none"}'; exit 1)", usageText,
         ClaudeUsageFailure::notLoggedIn, std::nullopt, false},
        {"status unreadable", "echo 'Unknown command: auth'; exit 2", usageText, std::nullopt, std::nullopt},
        {"status says a plan, exit status ignored", R"(printf '{"loggedIn":true,"subscriptionType":"pro"}'; exit 1)",
         usageText, std::nullopt, "Pro"},
        {"usage exit status ignored", "", usageText + "; exit 3", std::nullopt, std::nullopt},
        {"no windows", "", "echo 'Total cost: $0.00'", ClaudeUsageFailure::noUsageWindows, std::nullopt},
        {"no output", "", "", ClaudeUsageFailure::noUsageWindows, std::nullopt},
        {"asks to sign in", "", "echo 'Invalid API key \\302\\267 Please run /login'", ClaudeUsageFailure::notLoggedIn,
         std::nullopt},
        {"says signed out", "", "echo 'Error: NOT LOGGED IN'", ClaudeUsageFailure::notLoggedIn, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing calls each round lets the -p /usage check see only this case's runs.
        QFile::remove(home.home() + "/calls");
        home.scriptAuth(c.auth);
        home.scriptUsage(c.usage);
        const auto fetched = home.client().fetch();
        if (c.failure) {
            ASSERT_TRUE(fetched.isFailure());
            EXPECT_EQ(fetched.error(), *c.failure);
        } else {
            ASSERT_TRUE(fetched);
            // Empty or unreadable status output gives no plan, while a readable one gives a plan
            // even when the tool exits nonzero.
            EXPECT_EQ(fetched.value().planName, c.plan);
        }
        EXPECT_EQ(home.readHomeFile("calls").contains("-p /usage"), c.usageRuns);
    }
}

TEST_F(ClaudeCLIUsageClientTests, BoundsEveryRunInTimeAndOutput) {
    home.installFakeTool(localTool());
    // Time-outs long enough for a loaded machine to start the scripts, and upper bounds on the
    // time taken that only a run left unbounded would pass.
    auto timeouts = ClaudeToolHome::fastTimeouts();
    // 300 ms is long enough to start the script, and the looping status run is always cut off.
    timeouts.authStatusMilliseconds = 300;
    QElapsedTimer clock;

    // A sign-in status that never comes only costs the plan label.
    home.scriptAuth("while :; do sleep 0.05; done");
    home.scriptUsage(usageText);
    clock.start();
    auto fetched = home.client(timeouts).fetch();
    ASSERT_TRUE(fetched);
    // The status run timed out, yet the usage still parsed; only the plan name is missing.
    EXPECT_FALSE(fetched.value().planName);
    EXPECT_LT(clock.elapsed(), 10000);

    // A usage run that ignores SIGTERM is killed after the grace period.
    timeouts.usageMilliseconds = 2000;
    home.scriptAuth("");
    // The script ignores TERM and records its pid, so the test can later confirm it was killed.
    home.scriptUsage("trap '' TERM; echo $$ > \"$HOME/pid\"; while :; do sleep 0.05; done");
    clock.restart();
    fetched = home.client(timeouts).fetch();
    ASSERT_TRUE(fetched.isFailure());
    EXPECT_EQ(fetched.error(), ClaudeUsageFailure::timedOut);
    EXPECT_GE(clock.elapsed(), 2000 + 300);
    EXPECT_LT(clock.elapsed(), 15000);
    const pid_t pid = home.readHomeFile("pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    // Signal 0 only probes; ESRCH means the process no longer exists.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);

    // A tool that prints forever is stopped at the output bound, and the bound is what is read.
    auto patient = ClaudeToolHome::fastTimeouts();
    patient.usageMilliseconds = 20000;
    // yes repeats the 90% line forever. A result of 75, which is 100 minus 25, shows the first
    // line decided it, and the run ended at the output bound well before 20 s.
    home.scriptUsage("echo 'Current session: 25% used'; yes 'Current session: 90% used'");
    clock.restart();
    fetched = home.client(patient).fetch();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched.value().remainingPercent, 75);
    EXPECT_LT(clock.elapsed(), 10000);

    // 262144 x's with no newline push the real session line past the output bound, so no window is
    // found.
    home.scriptUsage("head -c 262144 /dev/zero | tr '\\0' x; echo; echo 'Current session: 25% used'");
    fetched = home.client(patient).fetch();
    ASSERT_TRUE(fetched.isFailure());
    EXPECT_EQ(fetched.error(), ClaudeUsageFailure::noUsageWindows);

    // Calling run directly shows standard output cut to exactly outputLimit bytes.
    const auto run = home.client(patient).run(localTool(), {"-p"}, 2000);
    ASSERT_TRUE(run);
    EXPECT_EQ(run.value().standardOutput.size(), ClaudeCLIUsageClient::outputLimit);
}

TEST_F(ClaudeCLIUsageClientTests, ReportsAToolThatCannotStart) {
    // The file is executable and passes the checks, but its interpreter does not exist. The
    // failure is therefore a launch failure, not a missing tool.
    ClaudeToolHome::writeFile(localTool(), "#!/no/such/interpreter\n", 0755);
    const auto fetched = home.client().fetch();
    ASSERT_TRUE(fetched.isFailure());
    EXPECT_EQ(fetched.error(), ClaudeUsageFailure::launchFailed);
}
