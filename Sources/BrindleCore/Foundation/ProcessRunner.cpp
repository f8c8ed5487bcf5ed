/*
 * Runs one child through QProcess, bounded by a deadline, an output limit and an optional cancel
 * flag. After setup, a loop checks cancellation first, then the deadline, then reads output and
 * tests its size. The stop helper ends the child wherever the run leaves early, and the status
 * names which exit was taken.
 */
#include "BrindleCore/Foundation/ProcessRunner.h"
#include "BrindleCore/Foundation/CoreLog.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {
void stop(QProcess &process, int graceMilliseconds) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (process.waitForFinished(graceMilliseconds)) return;
    process.kill();
    process.waitForFinished(-1); // SIGKILL cannot be ignored; this reaps the child
}
} // namespace

ProcessOutcome QProcessRunner::run(const ProcessRequest &request) {
    ProcessOutcome outcome;
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (request.environment) process.setProcessEnvironment(*request.environment);
    if (!request.workingDirectory.isEmpty()) process.setWorkingDirectory(request.workingDirectory);
    if (!request.standardInput) process.setStandardInputFile(QProcess::nullDevice());
    if (!request.keepStandardError) process.setStandardErrorFile(QProcess::nullDevice());

    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(request.timeoutMilliseconds)) {
        qCWarning(coreLog) << "Could not start" << request.program << "-" << process.errorString();
        // stop does nothing for a child that never left NotRunning, but it ends one that is still
        // starting when the wait ran out.
        stop(process, request.terminateGraceMilliseconds);
        outcome.status = ProcessOutcome::Status::failedToStart;
        return outcome;
    }
    if (request.standardInput) {
        process.write(*request.standardInput);
        process.closeWriteChannel();
    }

    QElapsedTimer clock;
    clock.start();
    auto drain = [&] {
        outcome.standardOutput += process.readAllStandardOutput();
        if (request.keepStandardError) outcome.standardError += process.readAllStandardError();
        // The limit covers both streams together. With the default 1 MiB, 600 KiB of output plus
        // 500 KiB of error fails. The check runs after appending, so the bytes already read stay
        // in the outcome.
        return outcome.standardOutput.size() + outcome.standardError.size() <= request.outputLimit;
    };
    while (process.state() != QProcess::NotRunning) {
        if (request.cancelled && request.cancelled->load()) {
            stop(process, request.terminateGraceMilliseconds);
            // What it said while it stopped is its answer too (why it gave up, say).
            drain();
            outcome.status = ProcessOutcome::Status::cancelled;
            if (process.exitStatus() == QProcess::NormalExit) outcome.exitCode = process.exitCode();
            return outcome;
        }
        // The clock starts only once the child runs and its input is written, so start-up time
        // does not count against this deadline.
        const qint64 left = request.timeoutMilliseconds - clock.elapsed();
        if (left <= 0) {
            qCWarning(coreLog) << request.program << "did not finish within" << request.timeoutMilliseconds << "ms";
            stop(process, request.terminateGraceMilliseconds);
            outcome.status = ProcessOutcome::Status::timedOut;
            return outcome;
        }
        // Waking at least every 100 ms means a cancel is seen even while the child is silent. With
        // 250 ms left the wait is 100 ms; with 40 ms left it is 40 ms.
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
        if (!drain()) {
            stop(process, request.terminateGraceMilliseconds);
            outcome.status = ProcessOutcome::Status::outputLimitExceeded;
            return outcome;
        }
    }
    // Output written just before exit can still be buffered, so one last read follows the loop and
    // is held to the same limit.
    if (!drain()) {
        outcome.status = ProcessOutcome::Status::outputLimitExceeded;
        return outcome;
    }
    outcome.status =
        process.exitStatus() == QProcess::NormalExit ? ProcessOutcome::Status::exited : ProcessOutcome::Status::crashed;
    outcome.exitCode = process.exitCode();
    return outcome;
}
