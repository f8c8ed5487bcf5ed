#pragma once

#include "BrindleApp/Claude/ClaudeUsageFailure.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/ProcessRunner.h"
#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <sys/types.h>

// The longest each run of the Claude tool may take, and how long it has to stop after SIGTERM.
struct ClaudeToolTimeouts {
    int authStatusMilliseconds = 10000;
    int usageMilliseconds = 30000;
    int terminateGraceMilliseconds = 2000;
};

// Finds the Claude command-line tool, runs it for its sign-in status and its usage text, and
// reads them. Blocking: for a worker thread. A plain value (its collaborators are shared), so a
// job can keep its own copy while the controller that made it goes away.
class ClaudeCLIUsageClient {
public:
    struct Output {
        qint32 terminationStatus = 0;
        QByteArray standardOutput; // at most outputLimit bytes

        bool operator==(const Output &) const = default;
    };

    using Timeouts = ClaudeToolTimeouts;

    static constexpr qint64 outputLimit = 262144;

    // `systemRoot` is prefixed to the fixed system folders ("" in use; a folder in tests), `uid`
    // is the user whose files may be run besides root's.
    ClaudeCLIUsageClient(std::shared_ptr<ProcessRunner> runner, Environment environment,
                         std::shared_ptr<const Clock> clock, QString systemRoot = {}, uid_t uid = currentUser(),
                         Timeouts timeouts = {});

    ::Result<QuotaSnapshot, ClaudeUsageFailure> fetch() const;
    // Once `cancelled` is set, a running tool is stopped at once and the fetch ends `timedOut`.
    void setCancellation(std::shared_ptr<const std::atomic<bool>> cancelled) { cancelled_ = std::move(cancelled); }

    // The first candidate that resolves to a trusted executable file, links resolved.
    std::optional<QString> locate() const;
    // Every place tried, in order.
    QStringList candidates() const;
    // Fails with launchFailed or timedOut only.
    ::Result<Output, ClaudeUsageFailure> run(const QString &tool, const QStringList &arguments,
                                             int timeoutMilliseconds) const;
    // The tool's whole environment: nothing else of ours is passed on.
    QProcessEnvironment toolEnvironment() const;
    // The tool's working folder, made on the way (a failure to make it is left to the run).
    QString workingDirectory() const;

    // HOME, or the user's home folder as the system records it when HOME is unset or empty.
    static QString homeFolder(const Environment &environment);
    static uid_t currentUser();

private:
    std::shared_ptr<ProcessRunner> runner_;
    Environment environment_;
    std::shared_ptr<const Clock> clock_;
    QString systemRoot_;
    uid_t uid_;
    Timeouts timeouts_;
    std::shared_ptr<const std::atomic<bool>> cancelled_;
};
