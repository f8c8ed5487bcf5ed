#pragma once

#include "BrindleApp/Updates/FetchFailure.h"
#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/Updates/ReleaseRequests.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// GET requests for the release check and the installer over one session of their own: no cache,
// no cookies, no stored credentials. Only an HTTP 200 answer of at most `largestBody` bytes counts;
// anything else (a transport error, another status, a longer body, the request's time-out or
// deadline, a cancel) is a failure that says which. Completions run once, on the main thread.
class ReleaseFetcher : public QObject {
    Q_OBJECT
public:
    explicit ReleaseFetcher(QObject *parent = nullptr);
    ~ReleaseFetcher() override;

    using Fetched = Result<QByteArray, FetchFailure>;
    void fetch(const ReleaseRequest &request, qint64 largestBody, std::function<void(Fetched)> completion);
    // Streams the body into `file` (open for writing) instead of memory.
    void fetchToFile(const ReleaseRequest &request, qint64 largestBody, QFile *file,
                     std::function<void(bool)> completion);
    // Ends every transfer as a failure; later fetches fail at once.
    void cancelAll();

private:
    struct Transfer;
    void start(const ReleaseRequest &request, qint64 largestBody, QFile *file, std::function<void(Fetched)> done);
    // `allowedSeconds`: the time the transfer had, should it have run out.
    Fetched outcome(QNetworkReply &reply, Transfer &transfer, qint64 largestBody, int allowedSeconds) const;

    QNetworkAccessManager *session_;
    bool cancelled_ = false;
};
