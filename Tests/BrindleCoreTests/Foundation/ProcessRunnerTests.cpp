/*
 * Runs real shell commands through the process runner to check how it reports exit codes, output,
 * environment, input, timeouts, output limits, start failures and cancellation. It then checks
 * that the pkexec runner passes its request to an inner runner with the program placed first, and
 * that the time bounds still apply.
 */
#include "BrindleCore/Foundation/PrivilegedRunner.h"
#include "BrindleCore/Foundation/ProcessRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
// With sh -c, an argument appended after the script becomes $0 inside it.
// terminateGraceMilliseconds gives a child time to stop after TERM.
ProcessRequest shell(const QString &script) {
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", script};
    request.timeoutMilliseconds = 3000;
    request.terminateGraceMilliseconds = 200;
    return request;
}
} // namespace

TEST(ProcessRunnerTests, GivesOutputAndExitCode) {
    QProcessRunner runner;
    auto request = shell("printf hello; echo oops >&2; exit 3");
    const auto outcome = runner.run(request);
    EXPECT_EQ(outcome.status, ProcessOutcome::Status::exited);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.standardOutput, "hello");
    // Standard error is dropped unless keepStandardError is set, so the echo to it leaves nothing.
    EXPECT_TRUE(outcome.standardError.isEmpty());
}

TEST(ProcessRunnerTests, PassesExactlyTheGivenEnvironmentAndInput) {
    QProcessRunner runner;
    auto request = shell("echo \"$ONLY:${HOME:-unset}\"; cat");
    // The given environment replaces the inherited one, so HOME is unset. echo adds a newline, and
    // cat copies the piped input without one.
    QProcessEnvironment environment;
    environment.insert("ONLY", "yes");
    request.environment = environment;
    request.standardInput = QByteArray("piped");
    const auto outcome = runner.run(request);
    EXPECT_EQ(outcome.standardOutput, "yes:unset\npiped");
}

TEST(ProcessRunnerTests, BoundsTimeAndOutputEvenWhenTheChildIgnoresTerm) {
    QProcessRunner runner;
    QElapsedTimer clock;
    clock.start();
    // An empty TERM trap makes the shell ignore TERM, so the run can end within the bound only by
    // acting once the grace period has passed.
    auto stubborn = shell("trap '' TERM; while :; do sleep 0.05; done");
    stubborn.timeoutMilliseconds = 300;
    EXPECT_EQ(runner.run(stubborn).status, ProcessOutcome::Status::timedOut);
    EXPECT_LT(clock.elapsed(), 2500);

    auto chatty = shell("yes");
    chatty.outputLimit = 4096;
    // yes writes without end, so only the 4096-byte limit stops it.
    EXPECT_EQ(runner.run(chatty).status, ProcessOutcome::Status::outputLimitExceeded);

    ProcessRequest missing;
    missing.program = "/no/such/tool";
    EXPECT_EQ(runner.run(missing).status, ProcessOutcome::Status::failedToStart);
}

TEST(ProcessRunnerTests, ACancelledRunStopsItsChildPromptly) {
    QProcessRunner runner;
    auto request = shell("sleep 30");
    request.timeoutMilliseconds = 30000;
    // The flag is held through a shared pointer so that both the other thread and the runner keep
    // it alive. Setting it after 200 ms must end a 30 s sleep well inside the 3 s bound.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    request.cancelled = cancelled;
    std::thread canceller([cancelled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelled->store(true);
    });
    QElapsedTimer clock;
    clock.start();
    const auto outcome = runner.run(request);
    canceller.join();
    EXPECT_EQ(outcome.status, ProcessOutcome::Status::cancelled);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(ProcessRunnerTests, WhatACancelledChildSaysAsItStopsIsKept) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ready = folder.filePath("ready");
    QProcessRunner runner;
    // The script creates the file named by $0 once its TERM trap is set, then loops. On TERM it
    // writes to standard error and exits with 3.
    auto request = shell("trap 'echo giving up >&2; exit 3' TERM; : > \"$0\"; while :; do sleep 0.05; done");
    request.arguments.append(ready);
    request.keepStandardError = true;
    request.timeoutMilliseconds = 30000;
    // A 30 s grace lets the child finish its trap by itself instead of being cut short.
    request.terminateGraceMilliseconds = 30000;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    request.cancelled = cancelled;
    std::thread canceller([cancelled, ready] {
        // Waiting for the ready file ensures cancellation arrives after the trap is installed, so
        // the message gets written.
        while (!QFile::exists(ready))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancelled->store(true);
    });
    const auto outcome = runner.run(request);
    canceller.join();
    EXPECT_EQ(outcome.status, ProcessOutcome::Status::cancelled);
    // The status stays cancelled, while the exit code and the kept standard error are the child's
    // own.
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.standardError, "giving up\n");
}

TEST(ProcessRunnerTests, ThePrivilegedRunnerHandsPkexecTheProgramFirstAndKeepsTheBounds) {
    // /bin/sh stands in for pkexec: it runs its first argument with the rest, as pkexec does.
    PkexecRunner runner(std::make_shared<QProcessRunner>(), QStringLiteral("/bin/sh"));
    QTemporaryDir dir;
    const QString helper = dir.filePath(QStringLiteral("helper"));
    QFile script(helper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // sh reads the helper as a script, so it needs no execute permission. It prints each argument
    // followed by |, so the output shows "a b" arrived as a single argument.
    script.write("printf '%s|' \"$@\"; exit 4\n");
    script.close();
    ProcessRequest request;
    request.program = helper;
    request.arguments = {QStringLiteral("--install"), QStringLiteral("a b")};
    const ProcessOutcome outcome = runner.run(request);
    EXPECT_EQ(outcome.standardOutput, "--install|a b|");
    EXPECT_EQ(outcome.exitCode, 4);

    script.open(QIODevice::WriteOnly);
    script.write("sleep 30\n");
    script.close();
    // The request is reused with a helper that sleeps, to show the timeout and grace still apply
    // through the privileged runner.
    request.timeoutMilliseconds = 200;
    request.terminateGraceMilliseconds = 100;
    EXPECT_EQ(runner.run(request).status, ProcessOutcome::Status::timedOut) << "a prompt left open is not waited on";
}
