#pragma once

#include "BrindleCore/Foundation/PrivilegedRunner.h"

#include <QList>
#include <QStringList>
#include <mutex>

// Records what it was asked to run as root (the program, then its arguments) and answers with
// the exit status and standard error it was given; -1 is a program that could not start. Safe
// from any thread.
class RecordingPrivilegedRunner final : public PrivilegedRunner {
public:
    ProcessOutcome run(const ProcessRequest &request) override {
        std::lock_guard lock(mutex_);
        calls_.append(QStringList{request.program} + request.arguments);
        ProcessOutcome outcome;
        outcome.status = exitStatus_ < 0 ? ProcessOutcome::Status::failedToStart : ProcessOutcome::Status::exited;
        outcome.exitCode = exitStatus_;
        outcome.standardError = standardError_;
        return outcome;
    }
    void setExitStatus(int status, QByteArray standardError = {}) {
        std::lock_guard lock(mutex_);
        exitStatus_ = status;
        standardError_ = std::move(standardError);
    }
    QList<QStringList> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    int exitStatus_ = 0;
    QByteArray standardError_;
    QList<QStringList> calls_;
};
