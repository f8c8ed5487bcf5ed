/*
 * Runs whole node-score measurements against a loopback HTTP server and checks the order of
 * requests, the resulting record, the stored list and the model's status and progress. The
 * server's responder calls onRequest first. It then hands out the trace bodies in turn and answers
 * every other target from a table, with 404 for unknown ones. The fixture's model makes each run a
 * NodeScoreMeasurementRun over endpoints at one base URL, with a fake video page per probe that
 * posts a scripted sample. Tests change answers, traces, onRequest, onVideoLoad or timing before
 * calling run, or call makeModel again when the route or base must change.
 */
#include "BrindleApp/NodeScore/NodeScoreMeasurementRun.h"
#include "BrindleApp/NodeScore/NodeScoreRequestThread.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "BrindleAppTests/ResetCalendar/LoopbackHttpServer.h"
#include "BrindleCore/NodeScore/NodeScoreJson.h"
#include "BrindleCore/NodeScore/NodeScoreTexts.h"
#include "FakeNodeVideoPage.h"
#include "ManualScheduler.h"
#include "OwnNetwork.h"
#include "ProxyStandIn.h"
#include "SecureFront.h"
#include "TemporaryHome.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Response = LoopbackHttpServer::Response;

namespace {

// Both replies carry the given status. silence sets the last field false, which the timeout test
// uses for a request that gets no reply.
Response answer(int status, QByteArray body = {}) { return Response{status, {}, std::move(body), true}; }
Response silence() { return Response{200, {}, {}, false}; }

// The reputation services are asked about the exit address from the traces, once as a query and
// once as a path. A trace with another address no longer matches these keys.
const QByteArray ipInfoPath = "/?q=1.2.3.4";
const QByteArray ipQueryPath = "/1.2.3.4";
const QByteArray allClear = R"({"is_vpn":false,"is_proxy":false,"is_datacenter":false,"is_abuser":false})";
const QByteArray queryClear = R"({"ip":"1.2.3.4","risk":{"is_vpn":false,"is_proxy":false,"is_datacenter":false}})";

class NodeScoreMeasurementRunTests : public ::testing::Test {
protected:
    TemporaryHome home;
    ManualScheduler scheduler;
    LoopbackHttpServer server;
    NodeScoreRequestThread network;
    // Answers by target; a trace list is used in turn. Tests change what they need.
    QMap<QByteArray, Response> answers{
        {"/v1/models", answer(401)},
        {"/v1/messages", answer(400)},
        {"/__down?bytes=5000000", answer(200, QByteArray(1'000'001, 'x'))},
        {"/typescript/-/typescript-5.9.2.tgz", answer(200, QByteArray(2'000'000, 'y'))},
        {ipInfoPath, answer(200, allClear)},
        {ipQueryPath, answer(200, queryClear)},
    };
    // Once both bodies are served, any further trace request gets 500. Tests that run more than
    // once reset traceCount so each run sees both bodies again.
    QList<Response> traces{answer(200, "fl=1\nip=1.2.3.4\nts=1\n"), answer(200, "fl=1\nip=1.2.3.4\nts=2\n")};
    int traceCount = 0;
    std::function<void(const QByteArray &target)> onRequest;
    // Fifteen seconds elapsed and fifteen advanced at hd1080, which the full run records as "1080P
    // · 流畅".
    QJsonObject videoSample{{u"elapsed"_s, 15.0}, {u"advanced"_s, 15.0}, {u"quality"_s, u"hd1080"_s}};
    std::function<void(FakeNodeVideoPage &)> onVideoLoad;
    std::unique_ptr<NodeScoreModel> model;
    // The requests' clock: it moves only when a test says so, from the server's side.
    std::atomic<double> clock{0};
    // The third field is the clock the requests read. The run factory reads timing through this
    // each time it makes a run, so a change made after SetUp, such as idleSeconds, reaches the
    // next run.
    NodeScoreRequester::Timing timing{12, 20, [this] { return clock.load(); }};
    // How the runs reach the services; makeModel() takes it as it is then.
    NodeScoreRoute route;
    // For example, three /v1/models attempts that each move the clock 0.3 s average to "0.30s".
    void advance(double seconds) { clock = clock + seconds; }

    void SetUp() override {
        // onRequest runs before the answer is chosen, so a test can move the clock or stop the
        // model while that request is still being served.
        server.setResponder([this](const LoopbackHttpServer::Request &request) {
            if (onRequest) onRequest(request.target);
            if (request.target == "/cdn-cgi/trace") return traces.value(traceCount++, answer(500));
            return answers.value(request.target, answer(404));
        });
        // The sample is queued, so it is posted from the event loop after load returns, not from
        // inside load.
        onVideoLoad = [this](FakeNodeVideoPage &page) {
            QMetaObject::invokeMethod(
                &page, [&page, this] { page.post(videoSample); }, Qt::QueuedConnection);
        };
        makeModel(server.baseURL().toString());
    }

    // A model whose runs measure the services at `base`.
    void makeModel(const QString &base) {
        // route is copied into the factory now, while timing, scheduler and onVideoLoad are read
        // through this each time a run or probe is made.
        model =
            std::make_unique<NodeScoreModel>(home.environment().appDataFolder(), scheduler,
                                             [this, base, route = route](NodeScoreModel &m) -> NodeScoreRun * {
                                                 return new NodeScoreMeasurementRun(
                                                     m, NodeScoreEndpoints::allAt(base),
                                                     [this] {
                                                         // Each probe gets a fresh page that takes whatever
                                                         // onVideoLoad holds when the probe is made.
                                                         auto *page = new FakeNodeVideoPage;
                                                         page->onLoad = onVideoLoad;
                                                         return new StandardNodeVideoProbe(page, scheduler);
                                                     },
                                                     network.thread(), AppLanguage::simplifiedChinese, route, timing);
                                             });
    }

    // Runs to its end; the record as the run left it.
    NodeScore run() {
        model->setName(u"节点 A"_s);
        model->start();
        EXPECT_TRUE(model->running());
        // Waits up to 20 s of wall time. After the run ends, its task and video must both be
        // cleared.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !model->running(); }, 20000));
        EXPECT_EQ(model->task(), nullptr);
        EXPECT_EQ(model->video(), nullptr);
        return model->current().value_or(NodeScore());
    }

    QStringList targets() const {
        QStringList list;
        for (const auto &request : server.requests())
            list.append(QString::fromLatin1(request.target));
        return list;
    }

    // A missing file gives an empty list, the same as a run that saved nothing.
    QList<NodeScore> stored() const {
        QFile file(model->file());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return NodeScoreJson::decodeList(file.readAll()).value();
    }
};

} // namespace

TEST_F(NodeScoreMeasurementRunTests, AFullRunMeasuresEveryItemAndStoresTheRecord) {
    // Only the /v1/models attempts take time, 0.3 s each, so only metric 0 shows a nonzero
    // average.
    onRequest = [this](const QByteArray &target) {
        if (target == "/v1/models") advance(0.3);
    };
    const NodeScore record = run();
    const QString base = server.baseURL().toString();

    // The order is a trace, three attempts per API service, the two downloads, the two reputation
    // services, and a closing trace.
    EXPECT_EQ(targets(), (QStringList{u"/cdn-cgi/trace"_s, u"/v1/models"_s, u"/v1/models"_s, u"/v1/models"_s,
                                      u"/v1/messages"_s, u"/v1/messages"_s, u"/v1/messages"_s,
                                      u"/__down?bytes=5000000"_s, u"/typescript/-/typescript-5.9.2.tgz"_s,
                                      u"/?q=1.2.3.4"_s, u"/1.2.3.4"_s, u"/cdn-cgi/trace"_s}));
    // Index 4 is the first /v1/messages request, after one trace and three /v1/models attempts.
    const auto &post = server.requests()[4];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.headers.value("content-type"), "application/json");
    EXPECT_EQ(post.headers.value("content-length"), "2");
    for (const auto &request : server.requests()) {
        EXPECT_FALSE(request.headers.contains("cookie"));
        EXPECT_FALSE(request.headers.contains("authorization"));
    }

    EXPECT_EQ(record.metrics[0].detail, u"3/3 · 0.30s"_s);
    EXPECT_NEAR(*record.metrics[0].score, 10, 1e-9);
    EXPECT_EQ(record.metrics[1].detail, u"3/3 · 0.00s"_s);
    // Metric 2 stays unmeasured. The evidence's rule line says six items are weighted without it.
    EXPECT_EQ(record.metrics[2], NodeMetric(std::nullopt, u"未测"_s));
    // No time passes on the manual clock: the 0.001-s floor makes any rate score 10.
    EXPECT_EQ(record.metrics[3], NodeMetric(10.0, u"1000.00 MB/s"_s));
    // 1,000,001 bytes are 1.000001 MB, and over the 0.001 s floor that gives 1000.001 MB/s, shown
    // rounded as "1000.00 MB/s".
    EXPECT_EQ(record.downloadMB, 1000.001);
    EXPECT_EQ(record.metrics[4], NodeMetric(10.0, u"2000.00 MB/s"_s));
    EXPECT_EQ(record.metrics[5].detail, u"1080P · 流畅"_s);
    // Both reputation services answered clear and agree, which scores 8.
    EXPECT_EQ(record.metrics[6], NodeMetric(8.0, u"双来源一致"_s));
    EXPECT_FALSE(record.cancelled);
    EXPECT_TRUE(record.total().has_value());

    // The evidence opens with the first trace body verbatim and a blank line. The download lines
    // carry the full URL, so they are built from the server's base.
    const QString expectedEvidence =
        u"fl=1\nip=1.2.3.4\nts=1\n\n"_s + u"评分规则v1.1：已移除ChatGPT网页探测；六项按45:10:15:10:5:5归一化。\n"_s +
        u"Codex / OpenAI HTTP [401, 401, 401]；仅基础网络，未验证推理\n"_s +
        u"CC / Anthropic HTTP [400, 400, 400]；仅基础网络，未验证推理\n"_s + base +
        u"/__down?bytes=5000000：1000001字节 / 0秒；单次完整下载\n"_s + base +
        u"/typescript/-/typescript-5.9.2.tgz：2000000字节 / 0秒；单次完整下载\n"_s +
        u"YouTube IFrame官方示例视频M7lc1UVf-VE：1080P · 流畅；15秒播放进度/墙钟时间计流畅度，清晰度为本次自动档，不代表最高支持档。\n"_s +
        u"ipapi.is："_s + QString::fromUtf8(allClear) + u"\n信誉为单来源启发式，不代表封号概率或VPN服务商安全。\n"_s +
        u"IPQuery："_s + QString::fromUtf8(queryClear) + u"\n"_s;
    EXPECT_EQ(record.evidence, expectedEvidence);

    EXPECT_EQ(model->progress(), 1.0);
    EXPECT_EQ(model->status(), u"测试完成 · 已保存本地"_s);
    EXPECT_EQ(model->records(), (QList<NodeScore>{record}));
    EXPECT_EQ(model->selected(), record.id);
    EXPECT_EQ(stored(), (QList<NodeScore>{record}));
}

// With keep-alive on, 12 requests must show 12 distinct connection ids.
TEST_F(NodeScoreMeasurementRunTests, EveryRequestSetsUpItsOwnConnection) {
    // A server that keeps connections open, as the real ones do: a client that reused one would
    // leave the set-up out of the three API times.
    server.setKeepAlive(true);
    run();
    QSet<int> connections;
    for (const auto &request : server.requests())
        connections.insert(request.connection);
    EXPECT_EQ(server.requests().size(), 12);
    EXPECT_EQ(connections.size(), server.requests().size());
}

// The run measures the path the proxy settings give. Each case runs in a network of its own with
// the proxy variables in its environment, read as the app reads them; the proxy stand-in listens at
// the port they name. The services are named by a host name only the stand-in answers for, or by
// an address of that network where they should be reached directly.
TEST_F(NodeScoreMeasurementRunTests, EveryServiceGoesTheWayTheProxySettingsGive) {
    using Kind = ProxyStandIn::Kind;
    const QString address = u"10.77.0.1"_s;
    const QString connectProxy = u"http://127.0.0.1:3128"_s, socksProxy = u"socks5://127.0.0.1:1080"_s;
    struct Case {
        const char *name;
        QHash<QString, QString> variables;
        bool direct; // the services are named by the address and should not reach the proxy
    };
    // With only http_proxy set, the https services still go through the CONNECT proxy. Both
    // no_proxy cases go direct even when all_proxy is set.
    const std::vector<Case> cases{
        {"only https_proxy", {{u"https_proxy"_s, connectProxy}}, false},
        {"only http_proxy", {{u"http_proxy"_s, connectProxy}}, false},
        {"only all_proxy, SOCKS5", {{u"all_proxy"_s, socksProxy}}, false},
        {"no_proxy naming the address",
         {{u"http_proxy"_s, connectProxy}, {u"https_proxy"_s, connectProxy}, {u"no_proxy"_s, address}},
         true},
        {"no_proxy naming the range",
         {{u"http_proxy"_s, connectProxy}, {u"all_proxy"_s, socksProxy}, {u"no_proxy"_s, u"localhost,10.0.0.0/8"_s}},
         true},
    };
    // Outside the test network, the test runs itself again once per case, passing the case's
    // variables and its index. It returns after all cases, or at the first re-run that reports a
    // skip.
    if (!OwnNetwork::inside()) {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            QHash<QString, QString> variables = cases[i].variables;
            variables.insert(u"BRINDLE_TEST_CASE"_s, QString::number(i));
            OwnNetwork::runAgainInside({address}, variables);
            if (::testing::Test::IsSkipped()) return;
        }
        return;
    }
    const Case &c = cases.at(qEnvironmentVariableIntValue("BRINDLE_TEST_CASE"));
    SCOPED_TRACE(c.name);

    const TestAuthority authority({u"svc.test"_s}, {address});
    ASSERT_TRUE(authority.valid()) << authority.error().toStdString();
    // The front listens on the test network's address for the direct cases and on loopback
    // otherwise.
    const SecureFront front(authority, static_cast<quint16>(server.baseURL().port()),
                            QHostAddress(c.direct ? address : u"127.0.0.1"_s));
    ProxyStandIn connect(Kind::httpConnect, u"svc.test"_s, 3128);
    ProxyStandIn socks(Kind::socks5, u"svc.test"_s, 1080);
    // The environment here holds the case's proxy variables, so the route is read the way the app
    // reads it.
    route = NodeScoreRoute::ofSystem(Environment::fromProcess());
    // The route is given the test authority, which covers the svc.test name and the direct
    // address.
    route.extraAuthorities = {authority.authority()};
    const QString host = c.direct ? address : u"svc.test"_s;
    makeModel(u"https://%1:%2"_s.arg(host).arg(front.port()));

    const NodeScore record = run();
    EXPECT_EQ(model->status().toStdString(), NodeScoreTexts::completed().toStdString());
    EXPECT_EQ(server.requests().size(), 12) << record.evidence.toStdString();
    // No test here moves the clock, so the average is 0.00s.
    EXPECT_EQ(record.metrics[0].detail.toStdString(), "3/3 · 0.00s");
    EXPECT_EQ(record.metrics[6], NodeMetric(8.0, u"双来源一致"_s));
    const bool viaSocks = c.variables.contains(u"all_proxy"_s) && !c.direct;
    // Through a proxy, all 12 requests must go to svc.test at the front's port. Directly, the
    // proxy must see nothing.
    const QStringList expected =
        c.direct ? QStringList() : QStringList(12, u"svc.test:"_s + QString::number(front.port()));
    EXPECT_EQ((viaSocks ? socks : connect).targets().join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_TRUE((viaSocks ? connect : socks).targets().isEmpty());
    EXPECT_TRUE(connect.strangers().isEmpty());
    EXPECT_TRUE(socks.strangers().isEmpty());
}

TEST_F(NodeScoreMeasurementRunTests, DownloadsNeedMoreThanAMillionBytes) {
    // Exactly a million bytes is not enough, and a 404 fails even with three million bytes in its
    // body.
    answers["/__down?bytes=5000000"] = answer(200, QByteArray(1'000'000, 'x'));
    answers["/typescript/-/typescript-5.9.2.tgz"] = answer(404, QByteArray(3'000'000, 'x'));
    const NodeScore record = run();
    EXPECT_EQ(record.metrics[3], NodeMetric(std::nullopt, u"失败 / 未评分"_s));
    EXPECT_EQ(record.metrics[4], NodeMetric(std::nullopt, u"失败 / 未评分"_s));
    EXPECT_EQ(record.downloadMB, std::nullopt);
    EXPECT_EQ(record.evidence.count(u"下载失败：服务器应答无效\n"_s), 2);
}

TEST_F(NodeScoreMeasurementRunTests, AnAttemptThatTimesOutCountsAsZeroAndTwentySeconds) {
    // A shorter idle limit ends the silent attempt sooner. The attempt still counts as status 0
    // and 20 s.
    timing.idleSeconds = 2;
    int openAI = 0;
    answers.remove("/v1/models");
    server.setResponder([&, this](const LoopbackHttpServer::Request &request) {
        if (request.target == "/cdn-cgi/trace") return traces.value(traceCount++, answer(500));
        if (request.target != "/v1/models") return answers.value(request.target, answer(404));
        // Nothing comes back: the time without progress ends the attempt.
        if (++openAI == 2) return silence();
        advance(0.3);
        return answer(401);
    });
    const NodeScore record = run();
    // (0.3 + 20 + 0.3) / 3 = 6.866…, printed as "6.87s", with two successes out of three.
    EXPECT_EQ(record.metrics[0].detail, QString::asprintf("2/3 · %.2fs", (0.3 + 20 + 0.3) / 3));
    EXPECT_NEAR(*record.metrics[0].score, NodeScore::connectionScore(2, 3, (0.3 + 20 + 0.3) / 3), 1e-9);
    EXPECT_TRUE(record.evidence.contains(server.baseURL().toString() + u"/v1/models：请求超时。\n"_s));
    EXPECT_TRUE(record.evidence.contains(u"Codex / OpenAI HTTP [401, 0, 401]"_s));
}

TEST_F(NodeScoreMeasurementRunTests, ReputationFromTheTwoServices) {
    struct Case {
        const char *name;
        Response first;
        Response second;
        NodeMetric metric;
        QStringList evidence;
        QStringList absent;
    };
    const QByteArray abuserVpn = R"({"is_vpn":true,"is_proxy":false,"is_datacenter":true,"is_abuser":true})";
    const QByteArray datacenter = R"({"is_vpn":false,"is_proxy":false,"is_datacenter":true,"is_abuser":false})";
    const QByteArray queryDatacenter = R"({"risk":{"is_vpn":false,"is_proxy":false,"is_datacenter":true}})";
    // A 403 from the first service is not used even with a JSON body. An answer missing its fields
    // leaves that source unusable.
    const std::vector<Case> cases{
        {"abuser and VPN",
         answer(200, abuserVpn),
         answer(500, "{}"),
         NodeMetric(2.0, u"单来源 · 机房"_s),
         {u"ipapi.is："_s},
         {u"IPQuery"_s}},
        {"data centre alone",
         answer(200, datacenter),
         answer(500, "oops"),
         NodeMetric(6.0, u"单来源 · 机房"_s),
         {u"IPQuery未取得有效结果\n"_s},
         {}},
        {"sources disagree",
         answer(200, allClear),
         answer(200, queryDatacenter),
         NodeMetric(6.0, u"来源分歧 · 保守分"_s),
         {u"IPQuery："_s},
         {}},
        {"403 with JSON",
         answer(403, "{}"),
         answer(200, queryClear),
         NodeMetric(8.0, u"单来源 · IPQuery"_s),
         {u"IPQuery："_s},
         {u"ipapi.is："_s}},
        {"403 without JSON",
         answer(403, "denied"),
         answer(500, R"({"error":1})"),
         NodeMetric(std::nullopt, u"查询失败"_s),
         {},
         {u"IPQuery"_s, u"ipapi.is："_s}},
        {"fields missing",
         answer(200, R"({"is_vpn":false})"),
         answer(200, R"({"risk":[]})"),
         NodeMetric(std::nullopt, u"来源不可用"_s),
         {},
         {u"IPQuery"_s}},
    };
    // The same model is reused for every case. traceCount is reset so each run gets both trace
    // bodies.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answers[ipInfoPath] = c.first;
        answers[ipQueryPath] = c.second;
        traceCount = 0;
        const NodeScore record = run();
        EXPECT_EQ(record.metrics[6], c.metric);
        for (const QString &line : c.evidence)
            EXPECT_TRUE(record.evidence.contains(line)) << line.toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(record.evidence.contains(line)) << line.toStdString();
    }
}

TEST_F(NodeScoreMeasurementRunTests, TheExitAddressBeforeAndAfter) {
    struct Case {
        const char *name;
        Response first;
        Response second;
        bool changed;
        bool asksReputation;
    };
    // A failed first trace followed by an address counts as a change, but a failed second trace
    // alone does not. A bad or missing first address means the reputation services are not asked.
    const std::vector<Case> cases{
        {"same address", answer(200, "ip=1.2.3.4\n"), answer(200, "ip=1.2.3.4\n"), false, true},
        {"address changed", answer(200, "ip=1.2.3.4\n"), answer(200, "ip=5.6.7.8\n"), true, true},
        {"no ip line", answer(200, "fl=1\n"), answer(200, "fl=1\n"), false, false},
        {"hostile address", answer(200, "ip=1.2.3.4/../x?y=z\n"), answer(200, "ip=1.2.3.4/../x?y=z\n"), false, false},
        {"first failed, second has one", answer(500), answer(200, "ip=1.2.3.4\n"), true, false},
        {"both failed", answer(500), answer(503), false, false},
        {"second failed", answer(200, "ip=1.2.3.4\n"), answer(500), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        traces = {c.first, c.second};
        traceCount = 0;
        const qsizetype before = server.requests().size();
        const NodeScore record = run();
        bool asked = false;
        // Looks only at this run's requests: any non-trace target naming the address means
        // reputation was asked, and no target may contain "..".
        for (qsizetype i = before; i < server.requests().size(); ++i) {
            const QByteArray target = server.requests()[i].target;
            if (target != "/cdn-cgi/trace" && target.contains("1.2.3.4")) asked = true;
            EXPECT_FALSE(target.contains("..")) << target.toStdString();
        }
        EXPECT_EQ(asked, c.asksReputation);
        if (!c.asksReputation) {
            EXPECT_EQ(record.metrics[6], NodeMetric(std::nullopt, u"未测"_s));
        }
        EXPECT_EQ(record.cancelled, c.changed);
        EXPECT_EQ(record.evidence.contains(u"警告：测试前后出口变化，本次不参与综合排行。\n"_s), c.changed);
        EXPECT_EQ(record.total().has_value(), !c.changed);
        EXPECT_EQ(model->progress(), 1.0);
        EXPECT_EQ(model->status(), u"测试完成 · 已保存本地"_s);
        // When the first trace fails, the evidence opens with the failed exit query line.
        if (c.first.status != 200) {
            EXPECT_TRUE(record.evidence.startsWith(u"出口查询失败：服务器应答无效\n"_s));
        }
    }
}

TEST_F(NodeScoreMeasurementRunTests, StoppingKeepsWhatWasMeasured) {
    struct Case {
        const char *name;
        QByteArray stopAt; // stop when this request arrives; empty: at once
        int nth;           // ...the nth time
        QList<int> measured;
        double progress;
        int requests;
    };
    // Each item adds 1/6 to progress. An item interrupted partway counts as unmeasured, and
    // progress reaches 1 only with the closing trace. Once the second reputation request has
    // arrived, metric 6 is no longer unmeasured, but progress stays at 5/6.
    const std::vector<Case> cases{
        {"before the first request", {}, 0, {}, 0, 0},
        {"first trace", "/cdn-cgi/trace", 1, {}, 0, 1},
        {"second OpenAI attempt", "/v1/models", 2, {}, 0, 3},
        {"first Anthropic attempt", "/v1/messages", 1, {0}, 1 / 6.0, 5},
        {"speed test", "/__down?bytes=5000000", 1, {0, 1}, 2 / 6.0, 8},
        {"registry", "/typescript/-/typescript-5.9.2.tgz", 1, {0, 1, 3}, 0.5, 9},
        {"first IP service", ipInfoPath, 1, {0, 1, 3, 4, 5}, 5 / 6.0, 10},
        {"IPQuery", ipQueryPath, 1, {0, 1, 3, 4, 5, 6}, 5 / 6.0, 11},
        {"second trace", "/cdn-cgi/trace", 2, {0, 1, 3, 4, 5, 6}, 5 / 6.0, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        QMap<QByteArray, int> seen;
        onRequest = [&](const QByteArray &target) {
            // seen counts arrivals of each target within this case. The case with an empty stopAt
            // and an nth of 0 never matches here.
            if (++seen[target] == c.nth && target == c.stopAt) model->stop();
        };
        traceCount = 0;
        model->setName(u"节点 A"_s);
        model->start();
        // Stops before the first request can be sent.
        if (c.stopAt.isEmpty()) model->stop();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model->running(); }, 20000));
        const NodeScore record = *model->current();
        // The count includes the request whose arrival triggered the stop.
        EXPECT_EQ(server.requests().size() - before, c.requests);
        EXPECT_TRUE(record.cancelled);
        EXPECT_EQ(model->status(), u"已停止 · 部分结果已保存"_s);
        EXPECT_DOUBLE_EQ(model->progress(), c.progress);
        for (int i : NodeScore::activeMetricIndices()) {
            SCOPED_TRACE(i);
            EXPECT_EQ(record.metrics[i].detail != u"未测"_s, c.measured.contains(i));
        }
        // Even a stopped run stores its partial record, both in the model and in the file.
        EXPECT_EQ(model->records().constLast(), record);
        EXPECT_EQ(stored().constLast(), record);
        EXPECT_EQ(model->task(), nullptr);
    }
}

TEST_F(NodeScoreMeasurementRunTests, StoppingDuringTheVideoWritesItsLine) {
    // The probe takes this onVideoLoad when it is made, so the stop happens as the page loads.
    onVideoLoad = [this](FakeNodeVideoPage &) { model->stop(); };
    const NodeScore record = run();
    EXPECT_EQ(record.metrics[5], NodeMetric(std::nullopt, u"已停止"_s));
    EXPECT_TRUE(record.evidence.contains(u"YouTube IFrame官方示例视频M7lc1UVf-VE：已停止；"_s));
    EXPECT_TRUE(record.cancelled);
    EXPECT_DOUBLE_EQ(model->progress(), 5 / 6.0);
    EXPECT_EQ(model->status(), u"已停止 · 部分结果已保存"_s);
    // Stopping during the video means neither reputation service is asked.
    EXPECT_FALSE(targets().contains(QString::fromLatin1(ipInfoPath)));
}

TEST_F(NodeScoreMeasurementRunTests, AFailingProbeIsNotBlamedOnThePlaybackAndSaysWhy) {
    // A probe failure marks only the video as unscored. The run still ends as completed.
    onVideoLoad = [](FakeNodeVideoPage &page) {
        QMetaObject::invokeMethod(
            &page, [&page] { page.fail(u"视频探测程序因信号 11 异常退出：boom"_s); }, Qt::QueuedConnection);
    };
    const NodeScore record = run();
    EXPECT_EQ(record.metrics[5], NodeMetric(std::nullopt, u"探测失败 / 未评分"_s));
    EXPECT_TRUE(record.evidence.contains(u"视频探测失败：视频探测程序因信号 11 异常退出：boom\n"_s))
        << record.evidence.toStdString();
    EXPECT_EQ(model->status(), u"测试完成 · 已保存本地"_s);
}

TEST_F(NodeScoreMeasurementRunTests, AHeaderPastItsBoundFailsThatServiceWithTheReason) {
    // A header of 70,000 bytes is past the 65,536-byte bound, so each of the three attempts fails
    // and counts as 20 s.
    answers["/v1/models"] = Response{401, {{"X-Filler", QByteArray(70'000, 'h')}}, {}, true};
    const NodeScore record = run();
    EXPECT_EQ(record.metrics[0].detail, u"0/3 · 20.00s"_s);
    EXPECT_EQ(record.evidence.count(server.baseURL().toString() + u"/v1/models：应答头超过 65536 字节。\n"_s), 3);
    EXPECT_EQ(record.metrics[1].detail, u"3/3 · 0.00s"_s) << "the next service is asked as usual";
}

TEST_F(NodeScoreMeasurementRunTests, ARunThatNoServiceAnsweredIsNeitherStoredNorRanked) {
    // As a build without addresses, or a machine without a network: every request fails before
    // any answer and the video cannot play.
    onVideoLoad = [](FakeNodeVideoPage &page) {
        QMetaObject::invokeMethod(
            &page,
            [&page] {
                page.post(QJsonObject{{u"error"_s, 5}});
            },
            Qt::QueuedConnection);
    };
    // An empty base and a closed server both leave every request failing before any answer.
    for (const QString &base : {QString(), server.baseURL().toString()}) {
        SCOPED_TRACE(base.toStdString());
        server.close();
        makeModel(base);
        const NodeScore record = run();
        // With nothing answered, nothing is stored or ranked, and the model stays unsaved.
        EXPECT_EQ(model->status(), NodeScoreTexts::nothingAnswered());
        EXPECT_TRUE(model->unsaved());
        EXPECT_TRUE(model->records().isEmpty());
        EXPECT_TRUE(model->ranking().isEmpty());
        EXPECT_TRUE(stored().isEmpty());
        // What failed stays on display, with its reasons.
        EXPECT_EQ(record.metrics[0].detail, u"0/3 · 20.00s"_s);
        EXPECT_TRUE(record.evidence.contains(u"出口查询失败："_s));
    }
}
