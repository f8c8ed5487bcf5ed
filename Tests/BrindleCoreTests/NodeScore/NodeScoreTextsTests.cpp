#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
namespace T = NodeScoreTexts;

namespace {

NodeScore run(const QString &name, double secondsSince2001, std::initializer_list<std::optional<double>> scores = {},
              int version = 1) {
    NodeScore record = NodeScore::makeNew(QUuid::createUuid(), name, Date::fromSecondsSince2001(secondsSince2001));
    int i = 0;
    for (const auto &score : scores)
        record.metrics[i++] = NodeMetric::stored(score, u"x"_s);
    record.version = version;
    return record;
}

NodeScore measuredEverywhere(double score) {
    return run(u"A"_s, 0, {score, score, std::nullopt, score, score, score, score});
}

TEST(NodeScoreTextsTests, NumberHasOneDecimalPlaceOrADash) {
    const std::pair<std::optional<double>, const char *> cases[] = {
        {std::nullopt, "—"}, {0.0, "0.0"},   {7.24, "7.2"},
        {7.25, "7.3"},       {10.0, "10.0"}, {std::numeric_limits<double>::quiet_NaN(), "—"},
        {1234.56, "1234.6"}, // never grouped
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(T::number(value), QString::fromUtf8(text));
    }
}

TEST(NodeScoreTextsTests, StatusLineDotAndNameFollowTheShownRun) {
    NodeScore stopped = measuredEverywhere(5);
    stopped.cancelled = true;
    NodeScore imported = measuredEverywhere(5);
    imported.source = u"旧会话导入"_s;
    struct Case {
        const char *label;
        bool running;
        std::optional<NodeScore> result;
        QString line;
        bool orange;
    };
    const Case cases[] = {
        {"running wins", true, stopped, u"识别出口…"_s, true},
        {"stopped run", false, stopped, u"已停止 / 结果不完整"_s, true},
        {"complete run", false, measuredEverywhere(5), u"本机实测"_s, false},
        {"source kept", false, imported, u"旧会话导入"_s, false},
        {"nothing shown", false, std::nullopt, u"识别出口…"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(T::statusLine(c.running, u"识别出口…"_s, c.result), c.line);
        EXPECT_EQ(T::dotIsOrange(c.running, c.result), c.orange);
    }
    EXPECT_EQ(T::shownName(std::nullopt), u"尚未测试"_s);
    EXPECT_EQ(T::shownName(stopped), u"A"_s);
}

TEST(NodeScoreTextsTests, StartNeedsANameThatIsMoreThanWhiteSpace) {
    EXPECT_FALSE(T::canStart(false, u""_s));
    EXPECT_FALSE(T::canStart(false, u" \n\t \r\n"_s));
    EXPECT_TRUE(T::canStart(false, u" \nx\t"_s));
    EXPECT_FALSE(T::canStart(true, u"HK 01"_s));
}

TEST(NodeScoreTextsTests, RowsAndOverallRow) {
    // An unmeasured item says so only while it has no score.
    EXPECT_EQ(T::metricDetail(NodeMetric(std::nullopt, u"未测"_s)), u"未测"_s);
    EXPECT_EQ(T::metricDetail(NodeMetric::stored(6, u"未测"_s)), QString());
    EXPECT_EQ(T::metricDetail(NodeMetric::stored(6, u"401 · 0.31s"_s)), u"401 · 0.31s"_s);
    EXPECT_EQ(T::shownMetric(std::nullopt, 0), NodeMetric(std::nullopt, u"未测"_s));

    // Totals outside 0...10 (old stored values) are drawn at the ends.
    NodeScore high = run(u"A"_s, 0, {}, 0);
    high.historicalTotal = 12.5;
    NodeScore low = high;
    low.historicalTotal = -3;
    EXPECT_EQ(T::overallScore(high), 10.0);
    EXPECT_EQ(T::overallScore(low), 0.0);
    EXPECT_EQ(T::overallScore(std::nullopt), std::nullopt);
    EXPECT_EQ(T::overallDetail(high), u"旧口径 · 不混排"_s);

    // Items 0, 1 and 3 measured: 70 of 90, 77.8 %, shown as 78.
    struct Case {
        std::optional<NodeScore> result;
        const char *detail;
    };
    const Case cases[] = {
        {std::nullopt, "覆盖 0%"},
        {run(u"A"_s, 0, {8, 8, std::nullopt, 8}), "覆盖 78%"},
        {measuredEverywhere(9), "覆盖 100%"},
        {run(u"A"_s, 0, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1}), "覆盖 6%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(T::overallDetail(c.result), QString::fromUtf8(c.detail));
    }
}

TEST(NodeScoreTextsTests, HistoryDatesAndTotals) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    qputenv("TZ", "UTC"); // the tests' zone, pinned again for clarity
    // 2026-03-05 14:07:00 UTC.
    const double march = 794412420;
    NodeScore recent = measuredEverywhere(7.3);
    recent.date = Date::fromSecondsSince2001(march);
    NodeScore old = recent;
    old.version = 0;
    old.historicalTotal = 6;
    NodeScore undated = recent;
    undated.date = T::distantPast;

    EXPECT_EQ(T::historyDate(recent, english), u"Mar 5, 2:07 PM"_s);
    EXPECT_EQ(T::historyDate(recent, chinese), u"3月5日 14:07"_s);
    EXPECT_EQ(T::historyDate(old, english), u"Mar 5, 2026"_s);
    EXPECT_EQ(T::historyDate(old, chinese), u"2026年3月5日"_s);
    EXPECT_EQ(T::historyDate(undated, chinese), u"日期未留存"_s);
    EXPECT_EQ(T::distantPast.secondsSince2001(), -63114076800.0);

    EXPECT_EQ(T::historyTotal(recent), u"7.3"_s);
    EXPECT_EQ(T::historyTotal(old), u"旧记录"_s);
    NodeScore stopped = recent;
    stopped.cancelled = true;
    EXPECT_EQ(T::historyTotal(stopped), u"—"_s);
}

TEST(NodeScoreTextsTests, RankingCells) {
    NodeScore retest = run(u"A"_s, 0, {7.0}, 0);
    NodeScore old = retest;
    old.historicalTotal = 7.25;
    NodeScore stopped = measuredEverywhere(8);
    stopped.cancelled = true;
    NodeScore complete = measuredEverywhere(8);
    complete.downloadMB = 12.345;
    struct Case {
        const char *label;
        NodeScore record;
        QString overall;
        QString codex;
        QString download;
    };
    const Case cases[] = {
        {"old without total", retest, u"待复测"_s, u"7.0"_s, u"未测"_s},
        {"old with total", old, u"旧 7.3"_s, u"7.0"_s, u"未测"_s},
        {"stopped run", stopped, u"—"_s, u"8.0"_s, u"未测"_s},
        {"complete run", complete, u"8.0"_s, u"8.0"_s, u"12.35 MB/s"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(T::rankingOverall(c.record), c.overall);
        EXPECT_EQ(T::rankingCodex(c.record), c.codex);
        EXPECT_EQ(T::rankingDownload(c.record), c.download);
    }
    EXPECT_EQ(T::sortTitles(),
              (QStringList{u"综合评分（Codex优先）"_s, u"Codex 评分"_s, u"下载速度"_s, u"风控友好度"_s}));
}

TEST(NodeScoreTextsTests, TheCountLeavesOutUndatedRunsButTheDeleteAlertCountsThemAll) {
    NodeScore undated = run(u"HK"_s, 0);
    undated.date = T::distantPast;
    const QList<NodeScore> records{undated, undated, run(u"JP"_s, 10), run(u"HK"_s, 20), run(u"HKG"_s, 30)};
    EXPECT_EQ(T::rankingCount(records, u"HK"_s), u"1 次"_s);
    EXPECT_EQ(T::rankingCount({undated}, u"HK"_s), u"0 次"_s);
    EXPECT_EQ(T::deleteMessage(records, u"HK"_s),
              u"将删除“HK”的全部 3 条记录，并移出排行榜。本地恢复备份会保留；不会更改 VPN。"_s);
}

TEST(NodeScoreTextsTests, DetailsPutTheEvidenceBetweenTheRules) {
    const QString empty = T::detailsText(std::nullopt);
    EXPECT_TRUE(empty.startsWith(u"当前评分规则v1.1："_s));
    EXPECT_TRUE(empty.contains(u"仅留档。\n\n暂无\n\n缺项按覆盖权重归一化"_s)) << empty.toStdString();
    EXPECT_TRUE(empty.endsWith(u"视频未播放不推测清晰度。"_s));
    NodeScore shown = measuredEverywhere(5);
    shown.evidence = u"出口：1.2.3.4\n下载 2.00 MB/s\n"_s;
    EXPECT_TRUE(T::detailsText(shown).contains(u"仅留档。\n\n出口：1.2.3.4\n下载 2.00 MB/s\n\n\n缺项"_s));
}

} // namespace
