#include "BrindleApp/NodeScore/NodeScoreRequestThread.h"
#include "BrindleApp/NodeScore/NodeScoreRequester.h"
#include "ProxyStandIn.h"
#include "SecureFront.h"
#include "StreamingStandIn.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using Behaviour = StreamingStandIn::Behaviour;
using Outcome = NodeScoreRequester::Outcome;
using Failure = NodeScoreRequester::Failure;

namespace {

// Every Qt message of every thread while it lives.
class MessageCapture {
public:
    MessageCapture() {
        instance = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            QMutexLocker lock(&instance->mutex_);
            instance->messages_.append(message);
        });
    }
    ~MessageCapture() {
        qInstallMessageHandler(previous_);
        instance = nullptr;
    }
    QStringList messages() {
        QMutexLocker lock(&mutex_);
        return messages_;
    }

private:
    static inline MessageCapture *instance = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList messages_;
};

constexpr qint64 bound = 1'000'000;

struct Exchange {
    NodeScoreRequestThread network;
    std::unique_ptr<NodeScoreRequester> requester;
    std::optional<Outcome> outcome;

    explicit Exchange(NodeScoreRequester::Timing timing, AppLanguage language = AppLanguage::english,
                      NodeScoreRoute route = {})
        : requester(
              std::make_unique<NodeScoreRequester>(network.thread(), language, std::move(route), std::move(timing))) {}
    void send(const QString &url) {
        requester->send(url, "GET", bound, NodeScoreRequester::Body::Count, [this](Outcome o) { outcome = o; });
    }
    QString failure() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return outcome.has_value(); }, 60000));
        const auto *failed = outcome ? std::get_if<Failure>(&*outcome) : nullptr;
        return failed ? failed->description : u"(an answer)"_s;
    }
};

} // namespace

TEST(NodeScoreRequesterTests, BodiesThatNeverEndAsAskedFailTheirStepQuietly) {
    struct Case {
        const char *name;
        Behaviour behaviour;
        AppLanguage language;
        QString failure;
    };
    const std::vector<Case> cases{
        {"longer than the step needs", Behaviour::Endless, AppLanguage::english,
         u"The answer was longer than 1000000 bytes."_s},
        {"longer, in Chinese", Behaviour::Endless, AppLanguage::simplifiedChinese, u"应答超过 1000000 字节。"_s},
        {"dripping past the whole limit", Behaviour::Drip, AppLanguage::english, u"The request timed out."_s},
        {"silent past the idle limit", Behaviour::Silent, AppLanguage::simplifiedChinese, u"请求超时。"_s},
        {"connection reset", Behaviour::Reset, AppLanguage::english, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        StreamingStandIn standIn(c.behaviour);
        Exchange exchange({0.5, 1.5, {}}, c.language);
        exchange.send(standIn.url());
        const QString failure = exchange.failure();
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(failure, c.failure);
        } else {
            EXPECT_FALSE(failure.isEmpty());
            EXPECT_NE(failure, u"(an answer)"_s);
            EXPECT_NE(failure, u"The request timed out."_s);
        }
        EXPECT_TRUE(standIn.waitForClientClose(60));
        // An ended reply is closed; reading it again would complain on every time-out.
        for (const QString &message : capture.messages())
            EXPECT_FALSE(message.contains(u"device not open"_s)) << message.toStdString();
    }
}

TEST(NodeScoreRequesterTests, TheLimitsHoldWhileTheMainThreadIsBlocked) {
    // The main thread waits on the stand-in itself: only limits kept off the main thread can end
    // the exchange meanwhile.
    for (Behaviour behaviour : {Behaviour::Endless, Behaviour::Drip}) {
        SCOPED_TRACE(static_cast<int>(behaviour));
        StreamingStandIn standIn(behaviour);
        Exchange exchange({0.5, 1.5, {}});
        exchange.send(standIn.url());
        EXPECT_TRUE(standIn.waitForClientClose(60));
        EXPECT_FALSE(exchange.failure().isEmpty());
        // The reading kept pace with the bound: the sender was stopped after little more than it,
        // not after whatever it managed to push while nobody read.
        EXPECT_LT(standIn.bytesSent(), 32 * bound);
    }
}

TEST(NodeScoreRequesterTests, CancellingEndsTheExchangeAtOnce) {
    StreamingStandIn standIn(Behaviour::Silent);
    Exchange exchange({60, 60, {}});
    exchange.send(standIn.url());
    exchange.requester->cancel();
    ASSERT_TRUE(exchange.outcome.has_value());
    EXPECT_TRUE(std::get<Failure>(*exchange.outcome).cancelled);
    // Later sends fail at once as cancelled.
    std::optional<Outcome> later;
    exchange.requester->send(standIn.url(), "GET", bound, NodeScoreRequester::Body::Keep,
                             [&later](Outcome o) { later = o; });
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(std::get<Failure>(*later).cancelled);
}

TEST(NodeScoreRequesterTests, AHeaderThatNeverEndsFailsAtItsBoundAndNothingReadsOn) {
    // The limits of time are far away: only the header's own bound can end this one.
    StreamingStandIn standIn(Behaviour::EndlessHeader);
    Exchange exchange({60, 60, {}});
    exchange.send(standIn.url());
    EXPECT_EQ(exchange.failure(), u"The answer's header was longer than 65536 bytes."_s);
    // The connection is closed with the failure, and the sender stopped soon after the bound.
    EXPECT_TRUE(standIn.waitForClientClose(30));
    EXPECT_LT(standIn.bytesSent(), 16 * 1024 * 1024);
}

TEST(NodeScoreRequesterTests, StoppingInsideAHeaderEndsTheReadingWithoutWaiting) {
    // A header that arrives slowly is still being read when the run stops. One that arrives as
    // fast as it is taken would, after a few megabytes, keep a reader without a bound busy right
    // up to the stop; a bounded one has failed the exchange long before.
    const std::pair<Behaviour, qint64> cases[] = {{Behaviour::DripHeader, 400},
                                                  {Behaviour::EndlessHeader, 2 * 1024 * 1024}};
    for (const auto &[behaviour, sent] : cases) {
        SCOPED_TRACE(static_cast<int>(behaviour));
        StreamingStandIn standIn(behaviour);
        Exchange exchange({60, 60, {}});
        exchange.send(standIn.url());
        ASSERT_TRUE(QTest::qWaitFor(
            [&, sent = sent] { return standIn.bytesSent() > sent || exchange.outcome.has_value(); }, 30000));
        // Stopped as a run is stopped and then dropped.
        QElapsedTimer stopping;
        stopping.start();
        exchange.requester->cancel();
        exchange.requester.reset();
        EXPECT_LT(stopping.elapsed(), 1000) << "the main thread waited for the network";
        ASSERT_TRUE(exchange.outcome.has_value());
        // Nothing reads on: the connection is closed although the server still has header to send.
        EXPECT_TRUE(standIn.waitForClientClose(30));
    }
}

TEST(NodeScoreRequesterTests, CommonFailuresAreToldInTheInterfacesLanguage) {
    const TestAuthority authority({u"svc.test"_s}, {u"127.0.0.1"_s});
    ASSERT_TRUE(authority.valid()) << authority.error().toStdString();
    const TestAuthority otherName({u"svc.test"_s}, {});
    ASSERT_TRUE(otherName.valid()) << otherName.error().toStdString();
    StreamingStandIn backend(Behaviour::Silent);
    const auto backendPort = static_cast<quint16>(QUrl(backend.url()).port());
    const SecureFront front(authority, backendPort);
    const SecureFront mismatched(otherName, backendPort);
    ProxyStandIn connectProxy(ProxyStandIn::Kind::httpConnect, u"svc.test"_s);
    ProxyStandIn socksProxy(ProxyStandIn::Kind::socks5, u"svc.test"_s);
    QTcpServer closing;
    ASSERT_TRUE(closing.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = closing.serverPort();
    closing.close();

    const auto through = [](const QString &proxy) {
        NodeScoreRoute route;
        route.proxyFor = [choice = ProxyChoice::parse(proxy)](const QUrl &) { return choice; };
        return route;
    };
    NodeScoreRoute trusting;
    trusting.extraAuthorities = {otherName.authority()};
    struct Case {
        const char *name;
        QString url;
        NodeScoreRoute route;
        QString chinese;
    };
    const std::vector<Case> cases{
        {"refused", u"https://127.0.0.1:%1/"_s.arg(closed), {}, u"连接被拒绝。"_s},
        {"an authority nobody trusts",
         u"https://127.0.0.1:%1/"_s.arg(front.port()),
         {},
         u"安全连接失败：服务器证书不受信任。"_s},
        {"a certificate for another name", u"https://127.0.0.1:%1/"_s.arg(mismatched.port()), trusting,
         u"安全连接失败：服务器证书与主机名 127.0.0.1 不符。"_s},
        {"the proxy refuses", u"https://svc.test:%1/"_s.arg(front.port()),
         through(u"http://127.0.0.1:%1"_s.arg(closed)), u"代理 127.0.0.1:%1 拒绝连接。"_s.arg(closed)},
        {"a proxy nobody can speak", u"https://svc.test/"_s, through(u"https://me:secret@proxy.test:443"_s),
         u"无法使用代理 https://proxy.test:443。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exchange exchange({10, 10, {}}, AppLanguage::simplifiedChinese, c.route);
        exchange.send(c.url);
        EXPECT_EQ(exchange.failure().toStdString(), c.chinese.toStdString());
    }
    // Tunnels the proxies refuse: in the interface's words, the library's at most after them.
    const std::pair<ProxyStandIn *, QString> refusals[] = {{&connectProxy, u"代理未能连通服务器（"_s},
                                                           {&socksProxy, u"找不到主机 other.test。"_s}};
    for (const auto &[proxy, lead] : refusals) {
        SCOPED_TRACE(proxy->url().toStdString());
        Exchange exchange({10, 10, {}}, AppLanguage::simplifiedChinese, through(proxy->url()));
        exchange.send(u"https://other.test/"_s);
        const QString failure = exchange.failure();
        EXPECT_TRUE(failure.startsWith(lead)) << failure.toStdString();
        EXPECT_EQ(proxy->targets(), QStringList{u"other.test:443"_s});
    }
}
