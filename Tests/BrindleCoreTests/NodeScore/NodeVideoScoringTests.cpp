#include "BrindleCore/NodeScore/NodeVideoScoring.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QJsonObject sample(double elapsed, double advanced, const QString &quality) {
    return QJsonObject{{u"elapsed"_s, elapsed}, {u"advanced"_s, advanced}, {u"quality"_s, quality}};
}
} // namespace

TEST(NodeVideoScoringTests, SamplesScoreByQualityAndFluency) {
    struct Case {
        const char *name;
        QJsonObject message;
        std::optional<double> score;
        QString detail;
    };
    const std::vector<Case> cases{
        {"1080 fluent", sample(15.02, 14.95, u"hd1080"_s), 14.95 / 15.02 * 8, u"1080P · 流畅"_s},
        {"720 stalls", sample(15.0, 12.0, u"hd720"_s), 4.8, u"720P · 卡顿"_s},
        {"0.9 counts as fluent", sample(15.0, 13.5, u"large"_s), 3.6, u"480P · 流畅"_s},
        {"ratio limited to 1", sample(15.0, 30.0, u"hd2160"_s), 10.0, u"4K · 流畅"_s},
        {"negative advance", sample(15.0, -2.0, u"medium"_s), 0.0, u"360P · 卡顿"_s},
        {"2K", sample(15.0, 15.0, u"hd1440"_s), 9.0, u"2K · 流畅"_s},
        {"240P", sample(15.0, 15.0, u"small"_s), 2.0, u"240P · 流畅"_s},
        {"unknown quality", sample(15.0, 15.0, u"tiny"_s), std::nullopt, u"tiny · 流畅"_s},
        {"unknown quality stalls", sample(15.0, 1.0, u"tiny"_s), std::nullopt, u"tiny · 卡顿"_s},
        {"exactly 14 s", sample(14.0, 14.0, u"hd720"_s), 6.0, u"720P · 流畅"_s},
        {"player error", QJsonObject{{u"error"_s, 150}}, std::nullopt, u"播放器错误 150"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto metric = NodeVideoScoring::evaluate(c.message);
        ASSERT_TRUE(metric);
        EXPECT_EQ(metric->detail, c.detail);
        ASSERT_EQ(metric->score.has_value(), c.score.has_value());
        if (c.score) {
            EXPECT_NEAR(*metric->score, *c.score, 1e-9);
        }
    }
}

TEST(NodeVideoScoringTests, ShortOrMalformedSamplesAreIgnored) {
    const std::vector<QJsonObject> ignored{
        sample(13.9, 13.9, u"hd1080"_s),
        QJsonObject{{u"elapsed"_s, 15}, {u"advanced"_s, 15}},
        QJsonObject{{u"elapsed"_s, u"15"_s}, {u"advanced"_s, 15}, {u"quality"_s, u"hd720"_s}},
        QJsonObject{{u"elapsed"_s, 15}, {u"advanced"_s, 15}, {u"quality"_s, 7}},
        QJsonObject{},
    };
    for (const QJsonObject &message : ignored)
        EXPECT_FALSE(NodeVideoScoring::evaluate(message));
}
