#include "BrindleCore/NodeScore/NodeScore.h"
#include "BrindleCore/NodeScore/NodeScoreJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
NodeScore scored(std::initializer_list<std::optional<double>> scores) {
    NodeScore record = NodeScore::makeNew(QUuid::createUuid(), u"n"_s, Date::fromSecondsSince2001(0));
    int i = 0;
    for (const auto &score : scores)
        record.metrics[i++] = NodeMetric(score, u"x"_s);
    return record;
}
const std::optional<double> none = std::nullopt;
} // namespace

TEST(NodeScoreTests, MetricScoresAreLimitedWhenMadeButNotWhenRead) {
    EXPECT_EQ(NodeMetric(12.5, u"a"_s).score, 10.0);
    EXPECT_EQ(NodeMetric(-3.0, u"a"_s).score, 0.0);
    EXPECT_EQ(NodeMetric(std::numeric_limits<double>::quiet_NaN(), u"a"_s).score, 0.0);
    EXPECT_EQ(NodeMetric(std::nullopt, u"a"_s).score, std::nullopt);
    EXPECT_EQ(NodeMetric(7.25, u"a"_s).score, 7.25);

    const auto decoded = NodeScoreJson::decodeList(
        R"([{"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF","name":"n","date":1,"metrics":[{"score":12.5,"detail":"d"}],
             "source":"s","evidence":"","version":1,"cancelled":false}])");
    ASSERT_TRUE(decoded.isSuccess()) << decoded.error().toStdString();
    EXPECT_EQ(decoded.value()[0].metrics[0].score, 12.5);
}

TEST(NodeScoreTests, TotalsAndCoverage) {
    struct Case {
        const char *name;
        NodeScore record;
        std::optional<double> total;
        double coverage;
    };
    NodeScore allTen = scored({10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0});
    NodeScore openAIOnly = scored({6.0, none, none, none, none, none, none});
    NodeScore withoutOpenAI = scored({none, 8.0, none, 8.0, 8.0, 8.0, 8.0});
    NodeScore stopped = scored({6.0, 8.0, none, none, none, none, none});
    stopped.cancelled = true;
    NodeScore mixed = scored({9.0, 5.0, none, 4.0, none, 0.0, none}); // (405 + 50 + 60 + 0) / 75
    NodeScore legacy = scored({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    legacy.version = 0;
    legacy.historicalTotal = 7.3;
    NodeScore legacyWithout = legacy;
    legacyWithout.historicalTotal.reset();
    NodeScore sixMetrics = scored({10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0});
    sixMetrics.metrics.removeLast();
    NodeScore eightMetrics = allTen;
    eightMetrics.metrics.append(NodeMetric(0.0, u"x"_s));

    const std::vector<Case> cases{
        {"all ten", allTen, 10.0, 1.0},
        {"only OpenAI", openAIOnly, 6.0, 0.5},
        {"OpenAI missing", withoutOpenAI, none, 45.0 / 90},
        {"stopped", stopped, none, 55.0 / 90},
        {"weighted mean of scored", mixed, 515.0 / 75, 75.0 / 90},
        {"version 0 keeps its total", legacy, 7.3, 1.0},
        {"version 0 without total", legacyWithout, none, 1.0},
        {"six metrics", sixMetrics, none, 85.0 / 90},
        {"eight metrics", eightMetrics, none, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.record.total().has_value(), c.total.has_value());
        if (c.total) {
            EXPECT_NEAR(*c.record.total(), *c.total, 1e-12);
        }
        EXPECT_NEAR(c.record.coverage(), c.coverage, 1e-12);
    }
}

TEST(NodeScoreTests, ConnectionScore) {
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(3, 3, 0.4), 10);
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(3, 3, 2.0), 8);
    EXPECT_NEAR(NodeScore::connectionScore(2, 3, 1.0), 6.6667, 1e-4);
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(3, 3, 9), 1);
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(3, 3, 5.5), 1);
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(0, 0, 0.1), 0);
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(3, 3, std::numeric_limits<double>::infinity()), 0);
    EXPECT_DOUBLE_EQ(NodeScore::connectionScore(3, 3, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(NodeScoreTests, TablesHoldSevenItems) {
    EXPECT_EQ(NodeScore::labels().size(), 7);
    EXPECT_EQ(NodeScore::labels()[6], u"风控友好度"_s);
    double sum = 0;
    for (double w : NodeScore::weights())
        sum += w;
    EXPECT_EQ(sum, 90);
    EXPECT_EQ(NodeScore::activeMetricIndices(), (QList<int>{0, 1, 3, 4, 5, 6}));
}

TEST(NodeScoreTests, JsonRoundTripKeepsEveryField) {
    NodeScore full = scored({9.123456789012345, none, none, 3.5, 10.0, 0.0, 6.0});
    full.id = QUuid::fromString(u"6f9619ff-8b86-d011-b42d-00cf4fc964ff"_s);
    full.name = u"东京 · 节点"_s;
    full.date = Date::fromSecondsSince2001(-63114076800.0); // the distant past
    full.evidence = u"ip=1.2.3.4\n评分\n"_s;
    full.version = 0;
    full.downloadMB = 12.345678901234567;
    full.historicalTotal = 7.3;
    full.cancelled = true;
    NodeScore plain = scored({5.0, 5.0, none, 5.0, 5.0, 5.0, 5.0});
    plain.date = Date::fromSecondsSince2001(791234567.890123);

    const QByteArray bytes = NodeScoreJson::encodeList({full, plain});
    const auto decoded = NodeScoreJson::decodeList(bytes);
    ASSERT_TRUE(decoded.isSuccess()) << decoded.error().toStdString();
    EXPECT_EQ(decoded.value(), (QList<NodeScore>{full, plain}));

    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    const QJsonObject first = array[0].toObject();
    EXPECT_EQ(first[u"id"].toString(), u"6F9619FF-8B86-D011-B42D-00CF4FC964FF"_s);
    EXPECT_EQ(first[u"date"].toDouble(), -63114076800.0);
    const QJsonObject second = array[1].toObject();
    EXPECT_FALSE(second.contains(u"downloadMB"));
    EXPECT_FALSE(second.contains(u"historicalTotal"));
    EXPECT_FALSE(second[u"metrics"].toArray()[2].toObject().contains(u"score"));
    EXPECT_FALSE(bytes.contains('\n'));
}

TEST(NodeScoreTests, StrictDecodingRefusesMissingOrMistypedMembers) {
    const QJsonObject valid = NodeScoreJson::encode(scored({5.0, none, none, none, none, none, none}));
    ASSERT_TRUE(NodeScoreJson::decode(valid).isSuccess());

    struct Case {
        const char *name;
        QString key;
        QJsonValue value; // undefined: removed
    };
    const std::vector<Case> cases{
        {"no cancelled", u"cancelled"_s, QJsonValue::Undefined},
        {"no id", u"id"_s, QJsonValue::Undefined},
        {"id not a UUID", u"id"_s, u"not-a-uuid-not-a-uuid-not-a-uuid-xxxx"_s},
        {"id with braces", u"id"_s, u"{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"_s},
        {"date as text", u"date"_s, u"2026-01-01"_s},
        {"version with fraction", u"version"_s, 1.5},
        {"version as bool", u"version"_s, true},
        {"name as number", u"name"_s, 3},
        {"evidence missing", u"evidence"_s, QJsonValue::Undefined},
        {"downloadMB as text", u"downloadMB"_s, u"3"_s},
        {"metrics not array", u"metrics"_s, QJsonObject{}},
        {"metric without detail", u"metrics"_s, QJsonArray{QJsonObject{{u"score"_s, 3}}}},
        {"metric score as text", u"metrics"_s, QJsonArray{QJsonObject{{u"score"_s, u"3"_s}, {u"detail"_s, u"d"_s}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject broken = valid;
        if (c.value.isUndefined())
            broken.remove(c.key);
        else
            broken.insert(c.key, c.value);
        EXPECT_TRUE(NodeScoreJson::decode(broken).isFailure());
    }

    QJsonObject lenient = valid;
    lenient.insert(u"downloadMB"_s, QJsonValue::Null);
    lenient.insert(u"extra"_s, u"ignored"_s);
    lenient.insert(u"id"_s, valid[u"id"].toString().toLower());
    const auto decoded = NodeScoreJson::decode(lenient);
    ASSERT_TRUE(decoded.isSuccess());
    EXPECT_EQ(decoded.value().downloadMB, std::nullopt);
}
