#pragma once

#include "BrindleApp/Codex/CodexRateLimitSource.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// Reads Codex's live rate limits from the Codex tool's app-server, a child process spoken to in
// one JSON object per line over its standard input and output. The child is initialised once and
// reused by every check; after any failure it is stopped, and the next check starts a fresh one.
// Main thread only.
class CodexRateLimitController final : public QObject, public CodexRateLimitSource {
    Q_OBJECT
public:
    // Each wait for the child (initialising, then every rate-limit request) gives up after this.
    static constexpr double replyTimeoutSeconds = 8;
    // Standard output held without a line feed beyond this is not a reply we could ever read.
    static constexpr qsizetype outputBufferLimit = 4 * 1024 * 1024;

    // `environment` is the one the tool is searched with and the child runs in.
    CodexRateLimitController(Environment environment, Scheduler &scheduler, QObject *parent = nullptr);
    ~CodexRateLimitController() override;

    // Asks for the rate limits once. `completion` runs exactly once on the main thread, unless
    // invalidate() is called while the check is in flight: then it never runs.
    void check(Completion completion) override;
    // Ends the controller for good: drops what is in flight uncalled and terminates the child.
    void invalidate() override;

private:
    struct PendingRequest {
        qint64 id = 0;
        Completion completion;
    };

    std::optional<Failure> startServer();
    void stopServer(bool terminate);
    void sendRateLimitRequest(Completion completion);
    void writeMessage(const QJsonObject &message);
    void failEverythingInFlight(const Failure &failure);
    void receiveOutput(const QByteArray &chunk);
    void handleLine(const QByteArray &line);
    void handleInitializeReply(const QJsonObject &reply);
    void handleRateLimitReply(const QByteArray &line, const QJsonObject &reply);
    void initializationTimedOut();
    void requestTimedOut();
    void childFinished(QProcess *child);
    void childFailedToStart(QProcess *child);
    static Failure failureIn(const QJsonObject &reply);

    Environment environment_;
    Scheduler &scheduler_;

    QProcess *process_ = nullptr; // owned through the QObject tree
    QByteArray outputBuffer_;
    bool initialized_ = false;
    qint64 nextRequestID_ = 2; // 1 is the id of "initialize"
    Completion waitingForInitialization_;
    std::unique_ptr<Timer> initializationTimeout_;
    std::optional<PendingRequest> pendingRequest_;
    std::unique_ptr<Timer> requestTimeout_;
    qint64 requestTimeoutID_ = 0; // the request the running time-out guards
    bool invalidated_ = false;
};
