/*
 * Tests CodexRateLimitController by running a scripted child program over real pipes, with a
 * ManualScheduler whose clock and timers move only when the test advances them. Each test writes a
 * script for the child into a temporary folder, builds a controller whose environment points the
 * child at that folder, then calls check() and gathers outcomes in results. The child records each
 * start as launch-n, along with its arguments, every line it read and any SIGTERM, in files named
 * by that launch number, and the helpers read those files to see what the controller sent and
 * whether it stopped the child. Time-outs are driven through the scheduler, so only pipe I/O needs
 * real waiting, bounded by ioDeadlineMs.
 */
#include "BrindleApp/Codex/CodexRateLimitController.h"
#include "BrindleCore/Foundation/AppIdentity.h"
#include "ManualScheduler.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Lets gtest print a failure by its message when an expectation on it fails.
void PrintTo(const CodexRateLimitFailure &failure, std::ostream *out) { *out << failure.message().toStdString(); }

namespace {

using Kind = CodexRateLimitFailure::Kind;
using Result = CodexRateLimitController::Result;

constexpr int ioDeadlineMs = 60000; // the fake is a real process; sanitized and under load it is slow

// The child replaces $ID with the id of the line it read last, so this answers whatever id the
// controller used.
const QByteArray initReply = R"(send {"id":$ID,"result":{"userAgent":"codex_cli_rs/0.0.0"}})";
// The windows report 25% and 10% used, and the tests expect 75 remaining and plan "Plus".
const QByteArray rateLimitReply =
    R"(send {"id":$ID,"result":{"rateLimits":{"limitId":"codex","primary":{"usedPercent":25,"windowDurationMins":300,)"
    R"("resetsAt":1767240000},"secondary":{"usedPercent":10,"windowDurationMins":10080,"resetsAt":1767800000},)"
    R"("planType":"plus"}}})";

// Each command becomes one script line, ending with a line feed.
QByteArray lines(std::initializer_list<QByteArray> commands) {
    QByteArray script;
    for (const QByteArray &command : commands)
        script += command + '\n';
    return script;
}

CodexRateLimitFailure failure(Kind kind) { return CodexRateLimitFailure::of(kind); }

class CodexRateLimitControllerTests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(fakeDir())); }

    QString fakeDir() const { return home.path() + QStringLiteral("/fake"); }

    // `launch` 0: the script of every start without one of its own.
    void script(const QByteArray &text, int launch = 0) const {
        // The child looks for script-n for its launch number n first, and falls back to the plain
        // "script".
        const QString name = launch == 0 ? QStringLiteral("script") : QStringLiteral("script-%1").arg(launch);
        QFile file(fakeDir() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Passing nullopt leaves BRINDLE_CODEX_PATH unset. Assigning a new controller destroys the
    // previous one first.
    void makeController(std::optional<QString> codexPath = QStringLiteral(BRINDLE_FAKE_CODEX_APP_SERVER)) {
        QHash<QString, QString> extra{{QStringLiteral("FAKE_CODEX_DIR"), fakeDir()}};
        if (codexPath) extra.insert(QStringLiteral("BRINDLE_CODEX_PATH"), *codexPath);
        controller = std::make_unique<CodexRateLimitController>(home.environment(extra), scheduler);
    }

    void check() {
        // Outcomes are appended in arrival order, so the tests can index them as the n-th outcome.
        controller->check([this](const Result &result) { results.push_back(result); });
    }

    bool waitForResults(size_t count) {
        return QTest::qWaitFor([&] { return results.size() >= count; }, ioDeadlineMs);
    }

    // Checks once and waits for its outcome.
    Result checkAndWait() {
        const size_t before = results.size();
        check();
        EXPECT_TRUE(waitForResults(before + 1)) << "no outcome in time";
        // If nothing arrived in time, a busy failure is returned, so the caller's checks fail
        // without indexing past the end.
        return results.size() > before ? results[before] : Result::failure(failure(Kind::busy));
    }

    QString fakeFile(const QString &name, int launch) const {
        return fakeDir() + QStringLiteral("/%1-%2").arg(name).arg(launch);
    }

    QList<QByteArray> received(int launch) const {
        QFile file(fakeFile(QStringLiteral("received"), launch));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        // A final line feed would leave one empty trailing element, which is dropped so the count
        // equals the lines read.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    bool waitForReceived(int launch, qsizetype count) const {
        return QTest::qWaitFor([&] { return received(launch).size() >= count; }, ioDeadlineMs);
    }

    // The terminated-n file only appears once the child received SIGTERM.
    bool waitForTermination(int launch) const {
        return QTest::qWaitFor([&] { return QFile::exists(fakeFile(QStringLiteral("terminated"), launch)); },
                               ioDeadlineMs);
    }

    // The launch-n file is created at the child's start, so its absence proves no n-th start
    // happened.
    bool launched(int launch) const { return QFile::exists(fakeFile(QStringLiteral("launch"), launch)); }

    // Creating the empty file NAME ends the child's "await NAME" step.
    void release(const QString &name) const {
        QFile file(fakeDir() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    static QJsonObject object(const QByteArray &line) { return QJsonDocument::fromJson(line).object(); }

    // The expected rate-limit request carries only an id and a method, with no params.
    static QJsonObject rateLimitRequest(qint64 id) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("method"), QStringLiteral("account/rateLimits/read")}};
    }

    TemporaryHome home;
    ManualScheduler scheduler;
    std::unique_ptr<CodexRateLimitController> controller;
    std::vector<Result> results;
};

TEST_F(CodexRateLimitControllerTests, InitialisesOnceThenAsksForTheRateLimitsOnTheSameChildAtEveryCheck) {
    // One start that answers initialize once and then two rate-limit requests, so a second start
    // would find no script of its own.
    script(lines({"read", initReply, "read", rateLimitReply, "read", rateLimitReply}));
    makeController();

    const Result first = checkAndWait();
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.value().remainingPercent, 75);
    EXPECT_EQ(first.value().planName, QStringLiteral("Plus"));
    // observedAt comes from the scheduler's clock, not the wall clock.
    EXPECT_EQ(first.value().observedAt, scheduler.now());

    // Moves the clock 15 s, so the second observedAt must differ from the first.
    scheduler.advance(15);
    const Result second = checkAndWait();
    ASSERT_TRUE(second.isSuccess());
    EXPECT_EQ(second.value().observedAt, scheduler.now());
    // The second check reused the first child: there is no launch-2 file.
    EXPECT_FALSE(launched(2));

    QFile arguments(fakeFile(QStringLiteral("args"), 1));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "app-server\n--listen\nstdio://\n");

    // Exactly the two kinds of request, compact, one a line: no version member, no notification.
    const QList<QByteArray> sent = received(1);
    // Three lines: initialize with id 1, then rate-limit requests 2 and 3. The second check did
    // not initialize again.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_FALSE(AppIdentity::version().isEmpty());
    const QJsonObject initialize{
        {QStringLiteral("id"), 1},
        {QStringLiteral("method"), QStringLiteral("initialize")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("brindle")},
                                                                {QStringLiteral("version"), AppIdentity::version()}}},
                     {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("experimentalApi"), true}}}}},
    };
    EXPECT_EQ(object(sent[0]), initialize);
    EXPECT_EQ(object(sent[1]), rateLimitRequest(2));
    EXPECT_EQ(object(sent[2]), rateLimitRequest(3));
    for (const QByteArray &line : sent) {
        // No spaces and no carriage returns, so the JSON is compact and each request ends with a
        // bare line feed.
        EXPECT_FALSE(line.contains(' ') || line.contains('\r')) << line.constData();
        EXPECT_FALSE(object(line).contains(QStringLiteral("jsonrpc")));
    }
}

TEST_F(CodexRateLimitControllerTests, CutsTheChildsOutputIntoLinesHoweverItArrives) {
    // Only a primary window at 25% used is given, and the expected result is 75 remaining.
    const QByteArray limitsBody =
        R"({"rateLimitsByLimitId":{"codex":{"primary":{"usedPercent":25,"windowDurationMins":300}}}})";
    struct Case {
        const char *name;
        QByteArray script;
    };
    // Each case runs its own launch with its own script, and must still yield a success.
    const std::vector<Case> cases = {
        {"a reply split across writes", lines({"read", initReply, "read", R"(write {"id":$ID,"result":)", "pause 150",
                                               "write " + limitsBody + R"(}\n)"})},
        {"two replies in one write, the first with a null result",
         lines({"read", R"(write {"id":1,"result":null}\n{"id":2,"result":)" + limitsBody + R"(}\n)"})},
        {"notifications, junk and foreign ids around the replies",
         lines({"read", R"(send {"method":"account/updated","params":{}})", "send not json", "send [1,2]",
                R"(send {"id":true,"result":{}})", R"(send {"id":"1","result":{}})", initReply, "read",
                R"(send {"id":99,"error":{"message":"not ours"}})",
                R"(write {"id":$ID,"result":)" + limitsBody + R"(}\r\n)"})},
        {"a long line without a reply before the replies",
         lines({"read", "flood 4000000", R"(write \n)", initReply, "read", rateLimitReply})},
    };
    // launch counts up in step with the child's launch numbers, so script(…, ++launch) feeds the
    // start this case triggers.
    int launch = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.script, ++launch);
        makeController();
        const Result result = checkAndWait();
        ASSERT_TRUE(result.isSuccess()) << result.error().message().toStdString();
        EXPECT_EQ(result.value().remainingPercent, 75);
        // Destroying the controller ends this case's child before the next case starts one.
        controller.reset();
    }
}

TEST_F(CodexRateLimitControllerTests, FailuresOfTheChildStopItAndSayWhy) {
    // Each "e" plus combining acute accent is 2 UTF-16 code units, so 300 of them are 600 code
    // units.
    const QString longMessage = QString(QStringLiteral("e\u0301")).repeated(300); // 300 characters, 600 code units
    struct Case {
        const char *name;
        QByteArray script;
        CodexRateLimitFailure expected;
        // A case that ended by itself must not be checked for a terminated-n file, which would
        // never appear.
        bool terminated; // sent SIGTERM, as opposed to having ended by itself
    };
    // The expectations cover these behaviours. Messages are trimmed of surrounding white space. An
    // empty or non-text message gets a fixed text. The 600-unit message is cut to 160 pairs (320
    // units). Structural oddities count as unreadable. Any exit counts as exited, even after a
    // complete reply that lacks only its line feed. 5,000,000 bytes without a line feed exceed 4
    // MiB (4,194,304) and count as unreadable, while the 4,000,000 bytes in the previous test were
    // tolerated.
    const std::vector<Case> cases = {
        {"initialize answered with an error",
         lines({"read", R"(send {"id":1,"error":{"code":-32600,"message":"  Not logged in \n"}})"}),
         CodexRateLimitFailure::serverError(QStringLiteral("Not logged in")), true},
        {"initialize answered with neither result nor error", lines({"read", R"(send {"id":1})"}),
         failure(Kind::unreadable), true},
        {"an error message of 300 characters",
         lines({"read", initReply, "read", R"(send {"id":$ID,"error":{"message":")" + longMessage.toUtf8() + R"("}})"}),
         CodexRateLimitFailure::serverError(QString(QStringLiteral("e\u0301")).repeated(160)), true},
        {"an error message of white space only",
         lines({"read", initReply, "read", R"(send {"id":$ID,"error":{"message":" \t\n "}})"}),
         CodexRateLimitFailure::serverError(QStringLiteral("未知错误")), true},
        {"an error whose message is not text",
         lines({"read", initReply, "read", R"(send {"id":$ID,"error":{"message":42}})"}),
         CodexRateLimitFailure::serverError(QStringLiteral("未知错误")), true},
        {"an error that is not an object", lines({"read", initReply, "read", R"(send {"id":$ID,"error":"boom"})"}),
         failure(Kind::unreadable), true},
        {"a result without a Codex record",
         lines({"read", initReply, "read",
                R"(send {"id":$ID,"result":{"rateLimits":{"limitId":"codex_other","primary":{"usedPercent":5}}}})"}),
         failure(Kind::unreadable), true},
        {"the child exits before initialising", lines({"read", "exit 0"}), failure(Kind::exited), false},
        {"the child exits with a request pending", lines({"read", initReply, "read", "exit 3"}), failure(Kind::exited),
         false},
        {"the last line has no line feed when the child exits",
         lines({"read", initReply, "read",
                R"(write {"id":$ID,"result":{"rateLimits":{"limitId":"codex","primary":{"usedPercent":1}}}})",
                "exit 0"}),
         failure(Kind::exited), false},
        {"output without a line feed beyond 4 MiB", lines({"read", "flood 5000000", "exit 0"}),
         failure(Kind::unreadable), false},
    };
    int launch = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.script, ++launch);
        makeController();
        const Result result = checkAndWait();
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error(), c.expected);
        if (c.terminated) {
            // Failures the controller detects itself must end with it sending SIGTERM to the
            // child.
            EXPECT_TRUE(waitForTermination(launch));
        }
        controller.reset();
    }
}

TEST_F(CodexRateLimitControllerTests, GivesUpAfterEightSecondsWithoutAReplyAndTerminatesTheChild) {
    struct Case {
        const char *name;
        QByteArray script;
        qsizetype linesReceived; // by the time the controller is waiting
    };
    const std::vector<Case> cases = {
        {"no answer to initialize", lines({"read"}), 1},
        {"no answer to the rate-limit request", lines({"read", initReply, "read"}), 2},
    };
    int launch = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(c.script, ++launch);
        makeController();
        check();
        // Waits until the controller has written the request the child will not answer, so the
        // time-out is measured from a known point.
        ASSERT_TRUE(waitForReceived(launch, c.linesReceived));
        // Let any reply the fake might wrongly send arrive before the clock moves.
        QCoreApplication::processEvents();
        // 7.9 s of scheduler time must not be enough to time out.
        scheduler.advance(7.9);
        EXPECT_TRUE(results.empty());
        // The remaining 0.1 s reaches 8 s, and the time-out must be reported at once,
        // synchronously with the advance.
        scheduler.advance(0.1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].error(), failure(Kind::timedOut));
        EXPECT_TRUE(waitForTermination(launch));
        // No timer may outlive the finished check.
        EXPECT_EQ(scheduler.activeTimerCount(), 0);
        results.clear();
        controller.reset();
    }
}

TEST_F(CodexRateLimitControllerTests, AWriteThatFailsEndsTheCheckAsAnExitAndTerminatesTheChild) {
    // The child closes its input after answering the first check. "await never" names a file no
    // test makes, so the child idles instead of exiting.
    script(lines({"read", initReply, "read", "closein", rateLimitReply, "await never"}));
    makeController();
    EXPECT_TRUE(checkAndWait().isSuccess());

    // The second request cannot be written, so the check ends as exited and not as timed out.
    EXPECT_EQ(checkAndWait().error(), failure(Kind::exited));
    EXPECT_TRUE(waitForTermination(1));
}

TEST_F(CodexRateLimitControllerTests, ASecondCheckWhileOneIsInFlightIsBusyAndLeavesTheFirstAlone) {
    script(lines({"read", initReply, "read", "await go", rateLimitReply}));
    makeController();

    check();
    // This check comes before the child has even answered initialize, yet it is refused
    // synchronously.
    check(); // while starting
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error(), failure(Kind::busy));

    ASSERT_TRUE(waitForReceived(1, 2));
    // With the rate-limit request written and waiting on "go", another check is refused as busy
    // too.
    check(); // while the request is pending
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].error(), failure(Kind::busy));

    release(QStringLiteral("go"));
    ASSERT_TRUE(waitForResults(3));
    EXPECT_TRUE(results[2].isSuccess());
    // Only initialize and one rate-limit request reached the child, so the busy checks sent
    // nothing.
    EXPECT_EQ(received(1).size(), 2);
}

TEST_F(CodexRateLimitControllerTests, InvalidateDropsTheCheckInFlightAndTerminatesTheChild) {
    script(lines({"read", initReply, "read", "await go", rateLimitReply}));
    makeController();
    check();
    ASSERT_TRUE(waitForReceived(1, 2));

    controller->invalidate();
    EXPECT_TRUE(waitForTermination(1));
    release(QStringLiteral("go"));
    // Releasing the child and moving the clock a full minute must still produce no outcome for the
    // dropped check.
    scheduler.advance(60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(results.empty());

    check();
    ASSERT_EQ(results.size(), 1u);
    // After invalidate the test expects the next check to fail synchronously as launchFailed, with
    // no new start.
    EXPECT_EQ(results[0].error(), failure(Kind::launchFailed));
    EXPECT_FALSE(launched(2));
}

TEST_F(CodexRateLimitControllerTests, RequestIDsKeepGrowingAcrossRestartsOfTheChild) {
    // Launch 1 answers two checks and then fails the third with a server error. Launch 2 serves
    // the check after that.
    script(lines({"read", initReply, "read", rateLimitReply, "read", R"(send {"id":$ID,"error":{"message":"boom"}})"}),
           1);
    script(lines({"read", initReply, "read", rateLimitReply}), 2);
    makeController();

    EXPECT_TRUE(checkAndWait().isSuccess());
    // A server error ends the check and stops the child, so the next check must start launch 2.
    EXPECT_EQ(checkAndWait().error(), CodexRateLimitFailure::serverError(QStringLiteral("boom")));
    EXPECT_TRUE(waitForTermination(1));
    EXPECT_TRUE(checkAndWait().isSuccess());

    const QList<QByteArray> second = received(2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(object(second[0]).value(QStringLiteral("id")), QJsonValue(1));
    // On the new child, initialize again uses id 1, while the rate-limit request continues at 4
    // after 2 and 3 on the first child.
    EXPECT_EQ(object(second[1]), rateLimitRequest(4));
}

TEST_F(CodexRateLimitControllerTests, ANonExecutableOverrideFallsThroughToTheBuiltInLocations) {
    script(lines({"read", initReply, "read", rateLimitReply}));
    // A shell header written to a file that the test expects not to be executable.
    const QString notExecutable = home.writeFile(QStringLiteral("tools/codex"), "#!/bin/sh\n");
    QDir().mkpath(home.path() + QStringLiteral("/.local/bin"));
    // ~/.local/bin/codex in the temporary home is linked to the scripted child, so the lookup can
    // succeed after skipping the override.
    ASSERT_TRUE(
        QFile::link(QStringLiteral(BRINDLE_FAKE_CODEX_APP_SERVER), home.path() + QStringLiteral("/.local/bin/codex")));
    makeController(notExecutable);

    EXPECT_TRUE(checkAndWait().isSuccess());
    // launch-1 exists, so the child was started through the link.
    EXPECT_TRUE(launched(1));
}

TEST_F(CodexRateLimitControllerTests, NoToolOrOneThatCannotRunFailsTheCheck) {
    // Installed copies at these paths would be found by the lookup and mask the missing-tool
    // result.
    for (const char *path : {"/opt/homebrew/bin/codex", "/usr/local/bin/codex"})
        if (QFile::exists(QString::fromLatin1(path))) GTEST_SKIP() << path << " is installed on this machine";

    makeController(home.path() + QStringLiteral("/missing/codex"));
    check();
    ASSERT_EQ(results.size(), 1u);
    // A missing tool is reported synchronously, without waiting on anything.
    EXPECT_EQ(results[0].error(), failure(Kind::cliMissing));

    // Executable by its mode, but no program the system can start.
    const QString garbage = home.writeFile(QStringLiteral("tools/codex"), "not a program\n");
    QFile::setPermissions(garbage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    makeController(garbage);
    // The system cannot start a text file with no interpreter line, so the check fails as
    // launchFailed.
    EXPECT_EQ(checkAndWait().error(), failure(Kind::launchFailed));
    // The failed launch must leave no time-out timer running.
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
}

} // namespace
