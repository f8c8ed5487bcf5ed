#pragma once

#include "BrindleCore/Foundation/Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP exchange at a time for the node-score run, each on a fresh session and connection so
// that its time includes the set-up: nothing cached, no cookies or credentials, 12 s without
// progress or 20 s in all end it. It never judges the status; callers do.
class NodeScoreRequester : public QObject {
    Q_OBJECT
public:
    static constexpr double idleTimeoutSeconds = 12;
    static constexpr double resourceTimeoutSeconds = 20;

    struct Response {
        QByteArray body; // at most the asked limit; the rest is only counted
        qint64 bodyBytes = 0;
        int status = 0; // 0 when the answer is not HTTP
        double seconds = 0;
    };
    struct Failure {
        QString description;
        bool cancelled = false;
    };
    using Outcome = std::variant<Response, Failure>;
    using Completion = std::function<void(Outcome)>;

    explicit NodeScoreRequester(Scheduler &scheduler, QObject *parent = nullptr);
    ~NodeScoreRequester() override;

    // POST sends the two bytes "{}" as JSON. The completion runs once, on the main thread.
    void send(const QString &url, const QByteArray &method, qsizetype keepBytes, Completion completion);
    // Ends the exchange in flight as cancelled; later sends fail at once as cancelled.
    void cancel();

private:
    void readBody();
    void finish(Outcome outcome);

    Scheduler &scheduler_;
    QPointer<QNetworkAccessManager> session_; // the exchange's own; none between exchanges
    QPointer<QNetworkReply> reply_;
    Completion completion_;
    std::unique_ptr<Timer> idleTimer_;
    std::unique_ptr<Timer> resourceTimer_;
    Response response_;
    Date startedAt_;
    qsizetype keepBytes_ = 0;
    bool timedOut_ = false;
    bool cancelled_ = false;
};
