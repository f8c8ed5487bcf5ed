/*
 * Builds a fixed history of node-score records and saves it as JSON. record() makes a new score
 * from an id, a name and a date, and fills metric slots in order. history() then edits fields to
 * cover newest, older, undated, cancelled and version-0 imported records.
 */
#include "NodeScoreFixture.h"

#include "BrindleCore/NodeScore/NodeScoreJson.h"
#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace NodeScoreFixture {

namespace {
// Seconds since 2001 of a UTC day and time in December 2026.
double december2026(int day, int hour, int minute) {
    // Day 1 at midnight adds nothing to the base, so december2026(12, 9, 30) is 817776000 + 11 ×
    // 86400 + 9 × 3600 + 30 × 60 = 818760600.
    return 817776000.0 + (day - 1) * 86400.0 + hour * 3600.0 + minute * 60.0;
}

NodeScore record(const char *id, const QString &name, Date date,
                 const QList<std::pair<std::optional<double>, QString>> &metrics) {
    NodeScore score = NodeScore::makeNew(QUuid::fromString(QString::fromLatin1(id)), name, date);
    // Metrics fill slots from 0 upwards, and a pair without a value is stored with no score.
    for (qsizetype i = 0; i < metrics.size(); ++i)
        score.metrics[i] = NodeMetric::stored(metrics[i].first, metrics[i].second);
    return score;
}
} // namespace

QList<NodeScore> history() {
    const QString hk = u"香港 HK-01"_s;
    NodeScore hkNewest =
        record("{6F1C2A10-0000-4000-8000-000000000001}", hk, Date::fromSecondsSince2001(december2026(12, 9, 30)),
               {{9.2, u"401 · 0.42s"_s},
                {8.6, u"400 · 0.51s"_s},
                {std::nullopt, u"已移除"_s},
                {7.8, u"3.90 MB/s"_s},
                {8.9, u"4.45 MB/s"_s},
                {10, u"流畅 · hd1080"_s},
                {6.0, u"数据中心 IP"_s}});
    hkNewest.downloadMB = 3.9;
    hkNewest.evidence = u"出口：203.0.113.7 · 香港\nhttps://api.openai.com/v1/models：401 · 0.42s\n下载 3.90 MB/s\n"_s;

    NodeScore hkOlder =
        record("{6F1C2A10-0000-4000-8000-000000000002}", hk, Date::fromSecondsSince2001(december2026(8, 21, 5)),
               {{7.0, u"401 · 1.40s"_s},
                {6.4, u"400 · 1.62s"_s},
                {std::nullopt, u"已移除"_s},
                {5.1, u"2.55 MB/s"_s},
                {6.0, u"3.00 MB/s"_s},
                {std::nullopt, u"未评分"_s},
                {8.0, u"未命中"_s}});
    hkOlder.downloadMB = 2.55;

    // A copy of the older record with its own id and the distant-past date, so two records share a
    // name and their contents but not a date.
    NodeScore hkUndated = hkOlder;
    hkUndated.id = QUuid::fromString(u"{6F1C2A10-0000-4000-8000-000000000003}"_s);
    hkUndated.date = NodeScoreTexts::distantPast;

    NodeScore jpStopped =
        record("{6F1C2A10-0000-4000-8000-000000000004}", u"东京 JP-03"_s,
               Date::fromSecondsSince2001(december2026(11, 14, 2)), {{8.1, u"401 · 0.88s"_s}, {7.2, u"400 · 0.93s"_s}});
    jpStopped.cancelled = true;

    // Thirty days before December 1 at 08:00, which puts this record in November.
    NodeScore sgOld = record("{6F1C2A10-0000-4000-8000-000000000005}", u"新加坡 SG-02"_s,
                             Date::fromSecondsSince2001(december2026(1, 8, 0) - 30 * 86400.0),
                             {{7.5, u"旧会话"_s}, {6.0, u"旧会话"_s}});
    sgOld.version = 0;
    sgOld.historicalTotal = 7.3;
    sgOld.downloadMB = 6.25;
    sgOld.source = u"旧会话导入"_s;

    NodeScore laOld = record("{6F1C2A10-0000-4000-8000-000000000006}", u"洛杉矶 LA-07"_s, NodeScoreTexts::distantPast,
                             {{5.5, u"旧会话"_s}});
    laOld.version = 0;
    laOld.source = u"旧会话导入"_s;

    // The records are returned out of date order, with the undated one first and the newest last.
    return {hkUndated, hkOlder, sgOld, laOld, jpStopped, hkNewest};
}

void write(const QString &dataFolder, const QList<NodeScore> &records) {
    QDir().mkpath(dataFolder);
    QSaveFile file(dataFolder + u"/node-tests.json"_s);
    // QSaveFile replaces the file only on commit; a failure to open or to commit stops the
    // program.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the node-score fixture");
    file.write(NodeScoreJson::encodeList(records));
    if (!file.commit()) qFatal("cannot write the node-score fixture");
}

} // namespace NodeScoreFixture
