// The answers of the services a node-score run asks, scored as the run scores them: the edge
// trace before and after (`key=value` lines), the two IP-information JSON answers, and the API
// and download replies (statuses and sizes). A real run is made for each input against a local
// server that gives these answers. Parts, separated: trace before, trace after, ipapi.is answer,
// IPQuery answer, then one line of numbers: the three OpenAI statuses, the three Anthropic ones,
// the two downloads' status and size in bytes, the two IP services' statuses, the two traces'.
// Whatever they say, the run ends, every score lies in 0 to 10, and only an address literal goes
// into a request.
#include "BrindleApp/NodeScore/NodeScoreMeasurementRun.h"
#include "BrindleApp/NodeScore/NodeScoreRequestThread.h"
#include "BrindleAppTests/ResetCalendar/LoopbackHttpServer.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "BrindleCore/NodeScore/NodeScoreJson.h"
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {
QCoreApplication &application() {
    static int argc = 1;
    static char name[] = "fuzz_node_score_answers";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The numbers of the last part; what is missing or unreadable keeps its ordinary answer.
QList<qint64> numbers(const QByteArray &line) {
    QList<qint64> values{401, 401, 401, 400, 400, 400, 200, 1'000'001, 200, 1'000'001, 200, 200, 200, 200};
    const QList<QByteArray> words = line.simplified().split(' ');
    for (qsizetype i = 0; i < words.size() && i < values.size(); ++i) {
        bool ok = false;
        const qint64 value = words[i].toLongLong(&ok);
        if (ok) values[i] = value;
    }
    return values;
}

int status(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, 200, 599)); }

void requireScore(const NodeMetric &metric) {
    if (metric.score)
        Fuzz::require(std::isfinite(*metric.score) && *metric.score >= 0 && *metric.score <= 10,
                      "a score outside 0 to 10");
}

bool isAddressLiteral(const QByteArray &text) {
    if (text.isEmpty()) return false;
    for (const char c : text)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':')) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    application();
    const QList<QByteArray> parts = Fuzz::parts(data, size, 5);
    const QList<qint64> n = numbers(parts.value(4));
    using Response = LoopbackHttpServer::Response;
    const auto answer = [](qint64 code, QByteArray body) { return Response{status(code), {}, std::move(body), true}; };
    // Downloads are only counted, so a body of zeros of the asked size is as good as any.
    const auto download = [&](qint64 code, qint64 bytes) {
        return answer(code, QByteArray(static_cast<qsizetype>(std::clamp<qint64>(bytes, 0, 1'100'000)), '\0'));
    };

    LoopbackHttpServer server;
    int traces = 0;
    int openAI = 0;
    int anthropic = 0;
    server.setResponder([&](const LoopbackHttpServer::Request &request) -> Response {
        const QByteArray &target = request.target;
        if (target == "/cdn-cgi/trace") {
            const int which = traces++;
            return answer(n[12 + std::min(which, 1)], parts.value(std::min(which, 1)));
        }
        if (target == "/v1/models") return answer(n[std::min(openAI++, 2)], "{}");
        if (target == "/v1/messages") return answer(n[3 + std::min(anthropic++, 2)], "{}");
        if (target == "/__down?bytes=5000000") return download(n[6], n[7]);
        if (target == "/typescript/-/typescript-5.9.2.tgz") return download(n[8], n[9]);
        if (target.startsWith("/?q=")) {
            Fuzz::require(isAddressLiteral(target.mid(4)), "an exit address that is no address literal");
            return answer(n[10], parts.value(2));
        }
        Fuzz::require(isAddressLiteral(target.mid(1)), "a request to an unexpected target");
        return answer(n[11], parts.value(3));
    });

    QtScheduler scheduler;
    const QString base = server.baseURL().toString();
    const NodeScoreEndpoints endpoints{base, base, base, base, base, base, base};
    const QString folder = Fuzz::freshScratchFolder();
    NodeScoreRequestThread network;
    auto model = std::make_unique<NodeScoreModel>(folder, scheduler, [&](NodeScoreModel &m) -> NodeScoreRun * {
        return new NodeScoreMeasurementRun(
            m, endpoints, [] { return nullptr; }, network.thread(), AppLanguage::simplifiedChinese, NodeScoreRoute{});
    });
    model->setName(QStringLiteral("节点 A"));
    model->start();
    QElapsedTimer waited;
    waited.start();
    while (model->running()) {
        Fuzz::require(waited.elapsed() < 8000, "a run that does not end");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    const auto record = model->current();
    Fuzz::require(record.has_value(), "a run that left no record");
    Fuzz::require(record->metrics.size() == NodeScore::metricCount, "a record without its seven items");
    for (const NodeMetric &metric : record->metrics)
        requireScore(metric);
    if (const auto total = record->total())
        Fuzz::require(std::isfinite(*total) && *total >= 0 && *total <= 10, "a total outside 0 to 10");
    if (record->downloadMB) Fuzz::require(std::isfinite(*record->downloadMB), "a download rate that is no number");

    QFile stored(model->file());
    Fuzz::require(stored.open(QIODevice::ReadOnly), "a run that stored nothing");
    const auto history = NodeScoreJson::decodeList(stored.readAll());
    Fuzz::require(history.isSuccess() && history.value().size() == 1, "a stored run that does not read back");
    model.reset();
    // The sockets and replies of this run go before the next one starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
