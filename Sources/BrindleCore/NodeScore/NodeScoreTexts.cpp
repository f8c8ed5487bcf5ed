#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace NodeScoreTexts {

namespace {
const QString notMeasured = u"未测"_s;

QString formatted(const QDateTime &local, const QLocale &locale, bool withTime) {
    // Qt has no skeleton formats, so the two shapes are written per locale family: Chinese puts
    // month and day first with its own marks; elsewhere the abbreviated month leads.
    if (locale.language() == QLocale::Chinese)
        return locale.toString(local, withTime ? u"M月d日 HH:mm"_s : u"yyyy年M月d日"_s);
    if (!withTime) return locale.toString(local, u"MMM d, yyyy"_s);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const bool twelveHour = shortTime.contains(u"ap"_s, Qt::CaseInsensitive);
    return locale.toString(local, twelveHour ? u"MMM d, h:mm AP"_s : u"d MMM, HH:mm"_s);
}
} // namespace

bool hasKeptDate(const NodeScore &record) { return record.date != distantPast; }

QString number(std::optional<double> value) {
    if (!value || std::isnan(*value)) return u"—"_s;
    return QString::asprintf("%.1f", *value);
}

QString statusLine(bool running, const QString &status, const std::optional<NodeScore> &result) {
    if (running || !result) return status;
    if (result->cancelled) return u"已停止 / 结果不完整"_s;
    return result->source;
}

bool dotIsOrange(bool running, const std::optional<NodeScore> &result) {
    return running || (result && result->cancelled);
}

QString shownName(const std::optional<NodeScore> &result) { return result ? result->name : u"尚未测试"_s; }

QString nothingAnswered() { return u"没有任何服务应答 · 本次未测得结果，未保存，不参与排行"_s; }

bool canStart(bool running, const QString &name) { return !running && !name.trimmed().isEmpty(); }

NodeMetric shownMetric(const std::optional<NodeScore> &result, int index) {
    if (!result || index < 0 || index >= result->metrics.size()) return NodeMetric(std::nullopt, notMeasured);
    return result->metrics.at(index);
}

QString metricDetail(const NodeMetric &metric) {
    if (metric.score && metric.detail == notMeasured) return QString();
    return metric.detail;
}

std::optional<double> overallScore(const std::optional<NodeScore> &result) {
    if (!result) return std::nullopt;
    const auto total = result->total();
    if (!total) return std::nullopt;
    return std::clamp(*total, 0.0, 10.0);
}

QString overallDetail(const std::optional<NodeScore> &result) {
    if (result && result->version == 0) return u"旧口径 · 不混排"_s;
    const double coverage = result ? result->coverage() : 0.0;
    return u"覆盖 "_s + QString::number(static_cast<int>(std::round(coverage * 100))) + u"%"_s;
}

QString historyDate(const NodeScore &record, const QLocale &locale) {
    if (!hasKeptDate(record)) return u"日期未留存"_s;
    const QDateTime when = record.date.toQDateTime();
    if (!when.isValid()) return u"日期未留存"_s;
    return formatted(when.toLocalTime(), locale, record.version != 0);
}

QString historyTotal(const NodeScore &record) { return record.version == 0 ? u"旧记录"_s : number(record.total()); }

QStringList sortTitles() { return {u"综合评分（Codex优先）"_s, u"Codex 评分"_s, u"下载速度"_s, u"风控友好度"_s}; }

QString rankingOverall(const NodeScore &record) {
    if (record.version != 0) return number(record.total());
    const auto stored = record.total();
    return stored ? u"旧 "_s + number(stored) : u"待复测"_s;
}

QString rankingCodex(const NodeScore &record) {
    return number(record.metrics.isEmpty() ? std::nullopt : record.metrics.first().score);
}

QString rankingDownload(const NodeScore &record) {
    if (!record.downloadMB) return notMeasured;
    return QString::asprintf("%.2f MB/s", *record.downloadMB);
}

int datedRunCount(const QList<NodeScore> &records, const QString &name) {
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&name](const NodeScore &record) {
        return record.name == name && hasKeptDate(record);
    }));
}

QString rankingCount(const QList<NodeScore> &records, const QString &name) {
    return QString::number(datedRunCount(records, name)) + u" 次"_s;
}

QString deleteMessage(const QList<NodeScore> &records, const QString &name) {
    const auto all =
        std::count_if(records.begin(), records.end(), [&name](const NodeScore &record) { return record.name == name; });
    return u"将删除“"_s + name + u"”的全部 "_s + QString::number(all) +
           u" 条记录，并移出排行榜。本地恢复备份会保留；不会更改 VPN。"_s;
}

QString detailsText(const std::optional<NodeScore> &result) {
    return u"当前评分规则v1.1：网页项已移除，不参与探测、评分或覆盖率。Codex、CC、下载、依赖、视频、信誉权重按45:10:15:10:5:5归一化（Codex占50%）。本机历史测次同口径重算；原始证据中的旧网页结果仅留档。"_s +
           u"\n\n"_s + (result ? result->evidence : u"暂无"_s) + u"\n\n"_s +
           u"缺项按覆盖权重归一化，旧会话导入不混排。基础网络可达不代表推理成功。下载5MB/s对应10分。视频未播放不推测清晰度。"_s;
}

QString windowTitle() { return u"节点评分"_s; }
QString nodeNameLabel() { return u"节点名称"_s; }
QString nodeNamePlaceholder() { return u"输入节点名称"_s; }
QString startTest() { return u"开始测试"_s; }
QString startTestHelp() { return u"测试当前网络并追加本地记录"_s; }
QString stopTest() { return u"停止"_s; }
QString stopTestHelp() { return u"停止测试并保留部分结果"_s; }
QString showDetails() { return u"查看检测详情"_s; }
QString showDetailsHelp() { return u"查看请求结果、来源与评分规则"_s; }
QString overallLabel() { return u"综合评分"_s; }
QString rankingTitle() { return u"节点历史排行"_s; }
QString sortLabel() { return u"排序方式"_s; }
QString footerNote() { return u"本地记录 · 评分规则 v1.1"_s; }
QString stopping() { return u"正在停止…"_s; }
QString deleteTitle() { return u"删除历史节点？"_s; }
QString cancel() { return u"取消"_s; }
QString deleteButton() { return u"删除"_s; }
QString detailsTitle() { return u"检测详情与评分依据"_s; }
QString closeDetails() { return u"关闭"_s; }
QString closeDetailsHelp() { return u"关闭检测详情"_s; }
QString historyTitle() { return u"本地历史"_s; }
QString historyDateColumn() { return u"日期"_s; }
QString historyRowHelp() { return u"查看这次测试的评分"_s; }
QString actionsColumn() { return u"操作"_s; }
QString testAgainHelp() { return u"请先切换到此节点，再测试当前网络"_s; }
QString deleteNodeHelp() { return u"删除此节点的全部历史记录"_s; }

QString testAgain(const QString &name) { return u"重新测试 "_s + name; }

QString deleteNode(const QString &name) { return u"删除 "_s + name; }

} // namespace NodeScoreTexts
