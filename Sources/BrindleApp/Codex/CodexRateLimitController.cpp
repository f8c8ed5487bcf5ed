/*
 * Keeps one Codex app-server child alive across checks and talks to it in newline-delimited JSON.
 * check() starts and initializes the child when needed, then sends an account/rateLimits/read
 * request, and handleLine routes each reply by its id. At most one of two waits is open at a time:
 * waitingForInitialization_ before the initialize reply and pendingRequest_ after it, each guarded
 * by its own scheduler timer. Time-outs, error replies, exits, failed writes and an overgrown
 * buffer all stop the child through stopServer, so the next check starts a new one. invalidate()
 * ends everything without calling completions.
 */
#include "BrindleApp/Codex/CodexRateLimitController.h"

#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Foundation/LooseJson.h"
#include "BrindleCore/Launching/CodexToolLocation.h"
#include "BrindleCore/Quota/AccountRateLimitsParser.h"
#include "BrindleCore/Text/Graphemes.h"

#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <utility>

namespace {

constexpr qint64 initializeRequestID = 1;
// Server error text is cut to this many graphemes, not bytes or code units.
constexpr int serverTextLimit = 160; // user-perceived characters
constexpr int terminationGraceMilliseconds = 1000;

QJsonObject initializeRequest() {
    QString version = AppIdentity::version();
    if (version.isEmpty()) version = QStringLiteral("unknown");
    const QJsonObject clientInfo{{QStringLiteral("name"), QStringLiteral("brindle")},
                                 {QStringLiteral("version"), version}};
    const QJsonObject capabilities{{QStringLiteral("experimentalApi"), true}};
    return QJsonObject{
        {QStringLiteral("id"), initializeRequestID},
        {QStringLiteral("method"), QStringLiteral("initialize")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("clientInfo"), clientInfo}, {QStringLiteral("capabilities"), capabilities}}},
    };
}

// Moves the value out and leaves the slot default-constructed, so the slot reads as free before
// the taken value is used.
template <typename T> T take(T &slot) { return std::exchange(slot, T{}); }

} // namespace

CodexRateLimitController::CodexRateLimitController(Environment environment, Scheduler &scheduler, QObject *parent)
    : QObject(parent), environment_(std::move(environment)), scheduler_(scheduler),
      initializationTimeout_(scheduler.makeTimer([this] { initializationTimedOut(); })),
      requestTimeout_(scheduler.makeTimer([this] { requestTimedOut(); })) {}

// invalidate() has already terminated the current child; every child still running, including
// earlier ones awaiting their exit, gets up to one second.
CodexRateLimitController::~CodexRateLimitController() {
    invalidate();
    // A terminated child gets a moment to end before QProcess's destructor kills it outright.
    for (QProcess *child : findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        if (child->state() != QProcess::NotRunning) child->waitForFinished(terminationGraceMilliseconds);
}

void CodexRateLimitController::check(Completion completion) {
    // A null completion is replaced, so every later path can call it without checking.
    if (!completion) completion = [](const Result &) {};
    if (invalidated_) {
        completion(Result::failure(Failure::of(Failure::Kind::launchFailed)));
        return;
    }
    // A second check while either wait is open gets busy at once and does not touch the child.
    if (waitingForInitialization_ || pendingRequest_) {
        completion(Result::failure(Failure::of(Failure::Kind::busy)));
        return;
    }
    // A running, initialized child is reused; otherwise a child is started from scratch.
    if (initialized_ && process_ && process_->state() == QProcess::Running) {
        sendRateLimitRequest(std::move(completion));
        return;
    }
    // The slot owns the completion from here on; a failure returned by startServer takes it back
    // out and calls it at once.
    waitingForInitialization_ = std::move(completion);
    if (const auto failure = startServer()) {
        take(waitingForInitialization_)(Result::failure(*failure));
        return;
    }
    // The timer covers both a slow start and a missing initialize reply; a start that fails later
    // arrives through errorOccurred.
    initializationTimeout_->start(replyTimeoutSeconds);
    writeMessage(initializeRequest());
}

void CodexRateLimitController::invalidate() {
    invalidated_ = true;
    waitingForInitialization_ = nullptr;
    initializationTimeout_->stop();
    requestTimeout_->stop();
    pendingRequest_.reset();
    stopServer(true);
}

std::optional<CodexRateLimitController::Failure> CodexRateLimitController::startServer() {
    // Any previous child is torn down first, which also clears the buffer and initialized_.
    stopServer(true);

    const std::optional<QString> found = CodexToolLocation::find(environment_);
    if (!found) return Failure::of(Failure::Kind::cliMissing);
    const QString &tool = *found;

    auto *child = new QProcess(this);
    child->setProgram(tool);
    child->setArguments({QStringLiteral("app-server"), QStringLiteral("--listen"), QStringLiteral("stdio://")});
    child->setProcessEnvironment(CodexToolLocation::childEnvironment(environment_, tool).toProcessEnvironment());
    // Nothing is read from standard error; the null device keeps the child from ever blocking on it.
    child->setStandardErrorFile(QProcess::nullDevice());
    // Output is read only from the current child; bytes from a child that has been replaced are
    // dropped.
    connect(child, &QProcess::readyReadStandardOutput, this, [this, child] {
        if (child == process_) receiveOutput(child->readAllStandardOutput());
    });
    connect(child, &QProcess::finished, this, [this, child] { childFinished(child); });
    // Queued: some Qt versions report a failed start from inside start() itself.
    const QPointer<QProcess> guarded(child);
    connect(
        child, &QProcess::errorOccurred, this,
        [this, guarded](QProcess::ProcessError error) {
            // The QPointer is null if the child was deleted before this queued call; a child that
            // is no longer current is ignored, as in the other handlers.
            if (!guarded || guarded != process_) return;
            if (error == QProcess::FailedToStart) {
                childFailedToStart(guarded);
            } else if (error == QProcess::WriteError) {
                stopServer(true);
                failEverythingInFlight(Failure::of(Failure::Kind::exited));
            }
        },
        Qt::QueuedConnection);

    process_ = child;
    outputBuffer_.clear();
    initialized_ = false;
    // What happens next depends on the initialize reply, the timer, or one of the signals
    // connected above.
    child->start(QIODevice::ReadWrite);
    return std::nullopt;
}

void CodexRateLimitController::stopServer(bool terminate) {
    // process_ is cleared first, so handlers still queued for this child find it is no longer
    // current and return.
    QProcess *child = std::exchange(process_, nullptr);
    initialized_ = false;
    outputBuffer_.clear();
    initializationTimeout_->stop();
    if (!child) return;

    // Disconnecting drops the output, finished and error handlers, so a stopped child never
    // completes anything.
    child->disconnect(this);
    child->closeWriteChannel();
    child->closeReadChannel(QProcess::StandardOutput);
    if (child->state() == QProcess::NotRunning) {
        child->deleteLater();
        return;
    }
    // The child is let go of once it has really ended (finished, or failed to start after all).
    connect(child, &QProcess::stateChanged, child, [child](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning) child->deleteLater();
    });
    // With terminate false the child has already ended or failed to start, and only its deletion
    // is awaited.
    if (terminate) child->terminate();
}

void CodexRateLimitController::sendRateLimitRequest(Completion completion) {
    // Ids start at 2 and only grow, so a late reply to an earlier request cannot match
    // pendingRequest_.
    const qint64 id = nextRequestID_++;
    pendingRequest_ = PendingRequest{id, std::move(completion)};
    // requestTimedOut compares against this id and ignores a firing left over from an earlier
    // request.
    requestTimeoutID_ = id;
    requestTimeout_->start(replyTimeoutSeconds);
    writeMessage(
        QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("method"), QStringLiteral("account/rateLimits/read")}});
}

void CodexRateLimitController::writeMessage(const QJsonObject &message) {
    if (!process_) return; // nothing to write to: the check ends by its time-out
    // Compact JSON holds no raw line feed, so the one added ends exactly one message.
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    // A short or failed write is treated as the child having exited.
    if (process_->write(line) != line.size()) {
        stopServer(true);
        failEverythingInFlight(Failure::of(Failure::Kind::exited));
    }
}

void CodexRateLimitController::failEverythingInFlight(const Failure &failure) {
    // Both are taken out first: a completion may start the next check.
    initializationTimeout_->stop();
    requestTimeout_->stop();
    Completion waiter = take(waitingForInitialization_);
    std::optional<PendingRequest> pending = take(pendingRequest_);
    // The initialize waiter runs before the request's completion.
    if (waiter) waiter(Result::failure(failure));
    if (pending) pending->completion(Result::failure(failure));
}

void CodexRateLimitController::receiveOutput(const QByteArray &chunk) {
    if (chunk.isEmpty()) return;
    // What is already held has no line feed, so only the new bytes need searching.
    const qsizetype searchFrom = outputBuffer_.size();
    outputBuffer_.append(chunk);
    const QProcess *owner = process_;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = outputBuffer_.indexOf('\n', std::max(start, searchFrom));
        if (end < 0) break;
        const QByteArray line = outputBuffer_.mid(start, end - start);
        start = end + 1;
        handleLine(line);
        if (process_ != owner) return; // the child was stopped, and its bytes went with it
    }
    outputBuffer_.remove(0, start);
    // Checked after complete lines are removed, so only an unterminated tail over 4 MiB fails the
    // check as unreadable.
    if (outputBuffer_.size() > outputBufferLimit) {
        stopServer(true);
        failEverythingInFlight(Failure::of(Failure::Kind::unreadable));
    }
}

void CodexRateLimitController::handleLine(const QByteArray &line) {
    const auto reply = LooseJson::parseObject(line);
    // Lines that are not JSON objects are ignored, not treated as failures.
    if (!reply) return;
    const auto id = LooseJson::number(*reply, u"id");
    if (!id) return; // a notification
    // Ids are compared as doubles, matching the number LooseJson returns.
    if (*id == static_cast<double>(initializeRequestID)) {
        handleInitializeReply(*reply);
    } else if (pendingRequest_ && *id == static_cast<double>(pendingRequest_->id)) {
        handleRateLimitReply(line, *reply);
    }
}

void CodexRateLimitController::handleInitializeReply(const QJsonObject &reply) {
    initializationTimeout_->stop();
    // Any result member counts as success; its content is not examined.
    if (reply.contains(QStringLiteral("result"))) {
        initialized_ = true;
        // initialized_ lets later checks go straight to sendRateLimitRequest.
        if (waitingForInitialization_) sendRateLimitRequest(take(waitingForInitialization_));
        return;
    }
    // An error reply ends this child, and failureIn turns its message into the failure.
    Completion waiter = take(waitingForInitialization_);
    stopServer(true);
    if (waiter) waiter(Result::failure(failureIn(reply)));
}

void CodexRateLimitController::handleRateLimitReply(const QByteArray &line, const QJsonObject &reply) {
    requestTimeout_->stop();
    // The completion is taken before parsing, so the slot is already free if the completion starts
    // another check.
    Completion completion = std::move(take(pendingRequest_)->completion);
    // The whole line goes to the parser, stamped with the scheduler's current time.
    if (const auto snapshot = AccountRateLimitsParser::snapshot(line, scheduler_.now())) {
        completion(Result::success(*snapshot));
        return;
    }
    // A reply that gives no snapshot stops the child; failureIn gives unreadable when the reply
    // has no error object.
    stopServer(true);
    completion(Result::failure(failureIn(reply)));
}

void CodexRateLimitController::initializationTimedOut() {
    // A firing after the reply has already come finds no waiter and does nothing.
    if (!waitingForInitialization_) return;
    Completion waiter = take(waitingForInitialization_);
    stopServer(true);
    waiter(Result::failure(Failure::of(Failure::Kind::timedOut)));
}

void CodexRateLimitController::requestTimedOut() {
    if (!pendingRequest_ || pendingRequest_->id != requestTimeoutID_) return;
    Completion completion = std::move(take(pendingRequest_)->completion);
    stopServer(true);
    completion(Result::failure(Failure::of(Failure::Kind::timedOut)));
}

void CodexRateLimitController::childFinished(QProcess *child) {
    if (child != process_) return;
    // The child has already ended, so it is only released, not terminated.
    stopServer(false);
    failEverythingInFlight(Failure::of(Failure::Kind::exited));
}

void CodexRateLimitController::childFailedToStart(QProcess *child) {
    if (child != process_) return;
    stopServer(false);
    failEverythingInFlight(Failure::of(Failure::Kind::launchFailed));
}

CodexRateLimitController::Failure CodexRateLimitController::failureIn(const QJsonObject &reply) {
    const auto error = LooseJson::object(reply, u"error");
    // Example: {"error":{"message":"  "}} trims to empty and gives serverError with the fixed
    // fallback text, while a reply with no error object gives unreadable.
    if (!error) return Failure::of(Failure::Kind::unreadable);
    const QString text =
        Graphemes::leading(LooseJson::string(*error, u"message").value_or(QString()).trimmed(), serverTextLimit);
    return Failure::serverError(text.isEmpty() ? QStringLiteral("未知错误") : text);
}
