#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A one-connection HTTP stand-in on 127.0.0.1 with a thread of its own, so it keeps sending and
// notices the client closing while the test's main thread is blocked. It answers one request in
// the way asked and then waits for the client to go.
class StreamingStandIn {
public:
    enum class Behaviour {
        Endless,       // a body without end, as fast as the client takes it
        Drip,          // one byte every 50 ms of a long body
        Reset,         // part of the body, then the connection is reset
        Silent,        // reads the request and sends nothing
        EndlessHeader, // a status line, then header lines without end, as fast as the client takes them
        DripHeader,    // a status line, then one header line every 50 ms without end
    };

    explicit StreamingStandIn(Behaviour behaviour);
    ~StreamingStandIn();

    QString url() const;
    // Waits until the client has closed the connection; false when it has not within `seconds`.
    bool waitForClientClose(double seconds);
    qint64 bytesSent() const { return sent_; }

private:
    void serve();
    void markClosed();

    Behaviour behaviour_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<qint64> sent_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable closedChanged_;
    bool closed_ = false;
    std::thread thread_;
};
