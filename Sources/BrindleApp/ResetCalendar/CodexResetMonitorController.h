#pragma once

#include "BrindleApp/ResetCalendar/CodexResetMonitorSource.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/ResetCalendar/ResetCalendarSettings.h"

#include <QObject>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the reset-calendar feed and turns each answer into a cache or a failure. It limits its
// own traffic whatever the caller does: one request per 600 s at most (booked before it is
// sent), the service's longer pause on 429/503, conditional requests with the cached entity tag,
// and none while the cached feed is fresh. Main thread only.
class CodexResetMonitorController : public QObject, public CodexResetMonitorSource {
    Q_OBJECT
public:
    static constexpr qsizetype maximumBodyBytes = 1'000'000;
    static constexpr double idleTimeoutSeconds = 15;
    static constexpr double resourceTimeoutSeconds = 20;
    static constexpr double longestServicePauseSeconds = 86400;

    explicit CodexResetMonitorController(Scheduler &scheduler,
                                         ResetCalendarSettings settings = ResetCalendarSettings::standard(),
                                         QObject *parent = nullptr);
    ~CodexResetMonitorController() override;

    // The completion runs exactly once on the main thread: before check returns when no request
    // is needed, else when the request has ended.
    void check(const std::optional<CodexResetCache> &cache, Completion completion) override;
    // Cancels every transfer in flight (each ends in failure) and refuses further checks.
    void invalidate() override;

    QNetworkAccessManager *session() const { return session_; }
    std::optional<Date> retryAfter() const { return retryAfter_; }
    std::optional<Date> lastRequestAt() const { return lastRequestAt_; }

private:
    struct Transfer;

    bool matchesFeedAddress(const CodexResetCache &cache) const;
    void readBody(Transfer &transfer);
    void finishTransfer(Transfer *transfer);
    void complete(Transfer *transfer, CheckResult result);
    CheckResult outcome(Transfer &transfer);

    Scheduler &scheduler_;
    ResetCalendarSettings settings_;
    QNetworkAccessManager *session_;
    std::list<std::unique_ptr<Transfer>> transfers_;
    std::optional<Date> retryAfter_;
    std::optional<Date> lastRequestAt_;
    bool invalidated_ = false;
};
