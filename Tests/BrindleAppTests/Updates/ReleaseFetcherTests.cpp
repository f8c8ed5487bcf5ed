#include "BrindleApp/Updates/ReleaseFetcher.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A host on 127.0.0.1 that reads the request and then either stays silent or sends a 200 answer
// a byte at a time, for ever.
class SlowHost {
public:
    explicit SlowHost(bool trickles) : trickles_(trickles) {
        // Listening with no port lets the system pick a free one, which url() reads back through
        // serverPort().
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several queued sockets, so the loop drains
            // them all.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/latest").arg(server_.serverPort())); }
    int bytesSent() const { return sent_; }

private:
    void answer(QTcpSocket *socket) {
        // The early return leaves the silent host mute and sends the headers at most once per
        // socket: the "answering" property makes every later readyRead on that socket do nothing.
        if (!socket->readAll().contains("\r\n\r\n") || !trickles_ || socket->property("answering").toBool()) return;
        socket->setProperty("answering", true);
        // At one byte per 100 ms, the announced 100000-byte body would take 10000 seconds, so the
        // answer never completes within the test.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
        // The timer is parented to the socket and its slot uses the socket as context, so both go
        // away together.
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [this, socket] {
            socket->write("{");
            ++sent_;
        });
        // Bytes arrive every 100 ms, far inside the trickling case's 10-second time-out, so that
        // bound can never trip.
        drip->start(100);
    }

    QTcpServer server_;
    bool trickles_;
    int sent_ = 0;
};

TEST(ReleaseFetcherTests, AHostThatIsSilentOrNeverFinishesEndsAsTimedOut) {
    struct Case {
        const char *name;
        bool trickles;
        int timeoutSeconds;
        int deadlineSeconds;
        int allowed; // what the failure names
    };
    // The time-out bounds a silence; only the deadline ends an answer that keeps coming.
    const Case cases[] = {
        {"silent", false, 1, 0, 1},
        {"trickling", true, 10, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlowHost host(c.trickles);
        ReleaseFetcher fetcher;
        std::optional<ReleaseFetcher::Fetched> fetched;
        QElapsedTimer clock;
        clock.start();
        fetcher.fetch(ReleaseRequest{host.url(), c.timeoutSeconds, {}, c.deadlineSeconds}, 1 << 20,
                      [&](ReleaseFetcher::Fetched result) { fetched = std::move(result); });
        // qWaitFor runs the event loop for up to 30 s, which is what lets the fetch and the host's
        // timers make progress on this one thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 30000)) << "the request never ended";
        ASSERT_TRUE(fetched->isFailure());
        EXPECT_EQ(fetched->error(), FetchFailure(FetchFailure::Kind::timedOut, 0, 0, c.allowed));
        // For the trickling case, 9000 ms is below its 10-second time-out, so passing shows that
        // the 1-second deadline ended it.
        EXPECT_LT(clock.elapsed(), 9000) << "ended by the right bound";
        if (c.trickles) {
            // A positive count shows that data was still arriving when the fetch gave up.
            EXPECT_GT(host.bytesSent(), 0) << "the answer was still coming";
        }
    }
}

} // namespace
