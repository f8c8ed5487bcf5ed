#pragma once

#include "BrindleApp/Claude/ClaudeCLIUsageClient.h"
#include "BrindleCore/Foundation/Clock.h"

#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <sys/types.h>

// Time that tests set by hand; read from the reader's worker thread too.
class SettableClock final : public Clock {
public:
    explicit SettableClock(Date start) : seconds_(start.secondsSince1970) {}
    Date now() const override { return Date::fromSecondsSince1970(seconds_.load()); }
    void set(Date date) { seconds_.store(date.secondsSince1970); }

private:
    std::atomic<double> seconds_;
};

// A temporary HOME and system root under the build tree, where a fake "claude" can be trusted:
// folders under /tmp are writable by everyone, so nothing there may be run.
class ClaudeToolHome {
public:
    ClaudeToolHome();

    // False when a folder above the build tree is writable by others: no tool can be trusted there.
    bool isSafe() const { return safe_; }
    QString home() const { return home_; }
    QString systemRoot() const { return systemRoot_; }
    std::shared_ptr<SettableClock> clock() const { return clock_; }

    // Writes a file at an absolute path, making its folders with mode 0755.
    static QString writeFile(const QString &path, const QByteArray &contents, mode_t mode = 0644);
    QString readHomeFile(const QString &relativePath) const;
    // The scripted fake tool: it records its runs and sources "$HOME/auth.sh" for "auth status"
    // and "$HOME/usage.sh" for the usage run.
    QString installFakeTool(const QString &path) const;
    void scriptAuth(const QByteArray &shell) const;
    void scriptUsage(const QByteArray &shell) const;

    Environment environment() const;
    ClaudeCLIUsageClient client(ClaudeCLIUsageClient::Timeouts timeouts = fastTimeouts()) const;
    static ClaudeCLIUsageClient::Timeouts fastTimeouts();

private:
    QTemporaryDir dir_;
    QString home_;
    QString systemRoot_;
    bool safe_ = false;
    std::shared_ptr<SettableClock> clock_;
};
