#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

// One run of an outside program with fixed arguments: never a shell string built from input.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    // The child's whole environment; none inherits this process's.
    std::optional<QProcessEnvironment> environment;
    QString workingDirectory;                // empty: this process's
    std::optional<QByteArray> standardInput; // none: /dev/null
    bool keepStandardError = false;          // false: /dev/null
    qint64 outputLimit = 1 << 20;            // bytes of standard output (and error, if kept)
    int timeoutMilliseconds = 10000;
    int terminateGraceMilliseconds = 2000; // after SIGTERM, before SIGKILL
    // Set by the owner when the answer is no longer wanted (the application is quitting): the
    // child is stopped as at a time-out, so nobody waits for a tool that takes its time.
    std::shared_ptr<const std::atomic<bool>> cancelled;
};

struct ProcessOutcome {
    enum class Status { exited, failedToStart, crashed, timedOut, outputLimitExceeded, cancelled };
    Status status = Status::failedToStart;
    // The child's own exit status whenever it exited of itself, also after a cancel it could not
    // stop (a program that runs as root cannot be signalled); -1 otherwise.
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return status == Status::exited && exitCode == 0; }
};

// Runs a program to its end and gives what it printed. Blocking: for worker threads only.
// Every wait is bounded: at the time-out or the output limit the child gets SIGTERM, then
// SIGKILL after the grace period, and is always reaped.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessOutcome run(const ProcessRequest &request) = 0;
};

class QProcessRunner final : public ProcessRunner {
public:
    ProcessOutcome run(const ProcessRequest &request) override;
};
