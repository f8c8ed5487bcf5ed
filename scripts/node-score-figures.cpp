// Scores one node-score run against kept-alive loopback servers: items, total, attempt times, client ports per host.
#include "BrindleApp/NodeScore/NodeScoreMeasurementRun.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "BrindleAppTests/ResetCalendar/LoopbackHttpServer.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "FakeNodeVideoPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

using Response = LoopbackHttpServer::Response;

namespace {
// Real services sit on separate hosts, so no connection is ever shared between two of them.
struct Service {
    // Not explicit, so each array element can be built from a bare label such as {"trace"}.
    Service(const char *label) : name(label) {}
    const char *name;
    // Each service has a server of its own, so its base URL differs from every other service's.
    std::unique_ptr<LoopbackHttpServer> server = std::make_unique<LoopbackHttpServer>();
    QList<quint16> ports; // client port of each request, in order
};

// Gives a fixed reply for each known target and 404 for any other.
Response answer(const QByteArray &target, int trace) {
    const auto ok = [](int status, QByteArray body = {}) { return Response{status, {}, std::move(body), true}; };
    // ts carries the number of trace requests so far, so the third trace reply has ts=3.
    if (target == "/cdn-cgi/trace") return ok(200, "fl=1\nip=1.2.3.4\nts=" + QByteArray::number(trace) + "\n");
    if (target == "/v1/models") return ok(401);
    if (target == "/v1/messages") return ok(400);
    if (target == "/__down?bytes=5000000") return ok(200, QByteArray(5'000'000, 'x'));
    if (target == "/typescript/-/typescript-5.9.2.tgz") return ok(200, QByteArray(2'000'000, 'y'));
    if (target == "/?q=1.2.3.4")
        return ok(200, R"({"is_vpn":false,"is_proxy":false,"is_datacenter":false,"is_abuser":false})");
    if (target == "/1.2.3.4") return ok(200, R"({"ip":"1.2.3.4","risk":{"is_vpn":false,"is_proxy":false}})");
    return ok(404);
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir data;
    QtScheduler scheduler;
    // The order matters: base(i) below picks services by index for the NodeScoreEndpoints
    // arguments.
    Service services[7] = {{"trace"}, {"speed"}, {"openai"}, {"anthropic"}, {"registry"}, {"ipinfo"}, {"ipquery"}};
    int traces = 0;
    for (Service &service : services) {
        LoopbackHttpServer &server = *service.server;
        server.setKeepAlive(true);
        // The responder finds the socket whose "connection" property matches the request's
        // connection and records its peer port; the port stays 0 when no socket matches.
        server.setResponder([&](const LoopbackHttpServer::Request &request) {
            quint16 port = 0;
            for (QTcpSocket *socket : server.findChildren<QTcpSocket *>())
                if (socket->property("connection").toInt() == request.connection) port = socket->peerPort();
            service.ports.append(port);
            // traces counts across all services, and only trace requests raise it.
            return answer(request.target, request.target == "/cdn-cgi/trace" ? ++traces : 0);
        });
    }
    const auto base = [&](int i) { return services[i].server->baseURL().toString(); };
    const NodeScoreEndpoints endpoints{base(0), base(1), base(2), base(3), base(4), base(5), base(6)};

    // Every run the model creates measures against the loopback endpoints, with a video probe over
    // a fake page.
    NodeScoreModel model(data.path(), scheduler, [&](NodeScoreModel &m) -> NodeScoreRun * {
        return new NodeScoreMeasurementRun(m, endpoints, scheduler, [&] {
            auto *page = new FakeNodeVideoPage;
            page->onLoad = [](FakeNodeVideoPage &p) {
                // The report is queued, so it arrives after onLoad returns rather than inside it.
                QMetaObject::invokeMethod(
                    &p,
                    [&p] {
                        // The page reports 15 seconds elapsed and advanced at hd1080.
                        p.post(QJsonObject{{"elapsed", 15.0}, {"advanced", 15.0}, {"quality", "hd1080"}});
                    },
                    Qt::QueuedConnection);
            };
            return new StandardNodeVideoProbe(page, scheduler);
        });
    });
    // The run names each step in its status just before sending it, and the next step as soon as it
    // ends, so the time between two statuses is one attempt's time as the run sees it.
    QElapsedTimer clock;
    QList<QPair<QString, qint64>> steps;
    QObject::connect(&model, &NodeScoreModel::changed, [&] {
        // A status is kept only while running and only when it differs from the last one kept, so
        // repeated changed signals with the same status add no step; times are microseconds since
        // start.
        if (model.running() && (steps.isEmpty() || steps.last().first != model.status()))
            steps.append({model.status(), clock.nsecsElapsed() / 1000});
    });
    model.setName(QStringLiteral("loopback"));
    clock.start();
    model.start();
    // Exits with 1 when the run is still going after 60 seconds.
    if (!QTest::qWaitFor([&] { return !model.running(); }, 60000)) return 1;
    const qint64 end = clock.nsecsElapsed() / 1000;

    // Without a current record an empty NodeScore is printed, so no metric lines appear.
    const NodeScore record = model.current().value_or(NodeScore());
    for (int i = 0; i < record.metrics.size(); ++i)
        std::printf("%-24s %8s  %s\n", qPrintable(NodeScore::labels().value(i)),
                    record.metrics[i].score ? qPrintable(QString::number(*record.metrics[i].score, 'f', 4)) : "-",
                    qPrintable(record.metrics[i].detail));
    std::printf("total %s\n", record.total() ? qPrintable(QString::number(*record.total(), 'f', 4)) : "-");
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].first.contains(QLatin1Char('/')))
            std::printf("step %-28s %8lld us\n", qPrintable(steps[i].first),
                        (i + 1 < steps.size() ? steps[i + 1].second : end) - steps[i].second);
    for (const Service &service : services) {
        QList<quint16> distinct;
        // distinct keeps each port once, so its size is the number of connections: ports 5001 5001
        // 5002 give 3 requests over 2 connections.
        for (quint16 port : service.ports)
            if (!distinct.contains(port)) distinct.append(port);
        QStringList ports;
        for (quint16 port : service.ports)
            ports.append(QString::number(port));
        std::printf("%-10s requests %d  connections %lld  client ports %s\n", service.name, int(service.ports.size()),
                    qint64(distinct.size()), qPrintable(ports.join(u' ')));
    }
    return 0;
}
