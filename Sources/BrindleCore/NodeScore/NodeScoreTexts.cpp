/*
 * Supplies the window's display strings and the small rules that choose among them. Formatting
 * helpers turn a record into cells for the history and ranking tables, showing a dash or a fixed
 * text for missing values. Evidence and failure helpers build the messages a run stores in a
 * record. The network error texts near the end pick Chinese or English from an AppLanguage
 * argument; every other text here has one fixed form.
 */
#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace NodeScoreTexts {

namespace {
// The shared detail text for an unmeasured item; metricDetail compares against it to hide it once
// the item has a score.
const QString notMeasured = u"未测"_s;

QString formatted(const QDateTime &local, const QLocale &locale, bool withTime) {
    // Qt has no skeleton formats, so the two shapes are written per locale family: Chinese puts
    // month and day first with its own marks; elsewhere the abbreviated month leads.
    if (locale.language() == QLocale::Chinese)
        return locale.toString(local, withTime ? u"M月d日 HH:mm"_s : u"yyyy年M月d日"_s);
    // Without a time, the year is shown; with a time, the year is left out.
    if (!withTime) return locale.toString(local, u"MMM d, yyyy"_s);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // A locale whose short time format has an am/pm marker gets a 12-hour clock with the month
    // first; any other locale gets a 24-hour clock with the day first.
    const bool twelveHour = shortTime.contains(u"ap"_s, Qt::CaseInsensitive);
    return locale.toString(local, twelveHour ? u"MMM d, h:mm AP"_s : u"d MMM, HH:mm"_s);
}
} // namespace

// Equal to distantPast means the date was not kept. Such records show a fixed text in the history
// and are left out of ranking run counts.
bool hasKeptDate(const NodeScore &record) { return record.date != distantPast; }

QString number(std::optional<double> value) {
    // None and NaN both show a dash; anything else shows one decimal, so 8.46 shows as 8.5.
    if (!value || std::isnan(*value)) return u"—"_s;
    return QString::asprintf("%.1f", *value);
}

QString statusLine(bool running, const QString &status, const std::optional<NodeScore> &result) {
    // While running, or with nothing on display, the live status is shown. A finished record shows
    // the stopped text if it was cancelled, and otherwise its source.
    if (running || !result) return status;
    if (result->cancelled) return u"已停止 / 结果不完整"_s;
    return result->source;
}

bool dotIsOrange(bool running, const std::optional<NodeScore> &result) {
    // The dot is orange during a run and for a cancelled record on display.
    return running || (result && result->cancelled);
}

QString shownName(const std::optional<NodeScore> &result) { return result ? result->name : u"尚未测试"_s; }

QString nothingAnswered() { return u"没有任何服务应答 · 本次未测得结果，未保存，不参与排行"_s; }

bool canStart(bool running, const QString &name) { return !running && !name.trimmed().isEmpty(); }

NodeMetric shownMetric(const std::optional<NodeScore> &result, int index) {
    // No record or an out-of-range index gives an unmeasured item, so every slot can be drawn even
    // for a short metric list.
    if (!result || index < 0 || index >= result->metrics.size()) return NodeMetric(std::nullopt, notMeasured);
    return result->metrics.at(index);
}

QString metricDetail(const NodeMetric &metric) {
    // A scored item whose detail is still the unmeasured placeholder shows no detail at all.
    if (metric.score && metric.detail == notMeasured) return QString();
    return metric.detail;
}

std::optional<double> overallScore(const std::optional<NodeScore> &result) {
    if (!result) return std::nullopt;
    const auto total = result->total();
    if (!total) return std::nullopt;
    // The overall score on display is clamped to 0..10, so 10.4 shows as 10; none stays none.
    return std::clamp(*total, 0.0, 10.0);
}

QString overallDetail(const std::optional<NodeScore> &result) {
    // Version 0 records show a fixed text instead of a coverage figure.
    if (result && result->version == 0) return u"旧口径 · 不混排"_s;
    const double coverage = result ? result->coverage() : 0.0;
    // Coverage is shown as a rounded whole percent: 0.666 gives 67. With no record it shows 0.
    return u"覆盖 "_s + QString::number(static_cast<int>(std::round(coverage * 100))) + u"%"_s;
}

QString historyDate(const NodeScore &record, const QLocale &locale) {
    if (!hasKeptDate(record)) return u"日期未留存"_s;
    const QDateTime when = record.date.toQDateTime();
    // A kept date that still gives an invalid QDateTime shows the same not-kept text.
    if (!when.isValid()) return u"日期未留存"_s;
    // Version 0 records show a date without time; other versions show month, day and time.
    return formatted(when.toLocalTime(), locale, record.version != 0);
}

// Version 0 rows show a fixed text in place of a total.
QString historyTotal(const NodeScore &record) { return record.version == 0 ? u"旧记录"_s : number(record.total()); }

// The order matches RankingKey's values 0 to 3, so the picker's index can be passed straight on as
// the sort.
QStringList sortTitles() { return {u"综合评分（Codex优先）"_s, u"Codex 评分"_s, u"下载速度"_s, u"风控友好度"_s}; }

QString rankingOverall(const NodeScore &record) {
    // For version 0, total() returns the stored total. An old record shows that total with a
    // prefix, or a retest text when no total was stored.
    if (record.version != 0) return number(record.total());
    const auto stored = record.total();
    return stored ? u"旧 "_s + number(stored) : u"待复测"_s;
}

QString rankingCodex(const NodeScore &record) {
    // Shows item 0's score, or a dash when the list is empty or item 0 is unmeasured.
    return number(record.metrics.isEmpty() ? std::nullopt : record.metrics.first().score);
}

QString rankingDownload(const NodeScore &record) {
    if (!record.downloadMB) return notMeasured;
    // Two decimals with a unit: 3.5 shows as 3.50 MB/s.
    return QString::asprintf("%.2f MB/s", *record.downloadMB);
}

// Counts only runs with a kept date, so the ranking's count can be lower than the number
// deleteMessage reports.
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
    // This count includes undated runs, since deleteNode removes every run with the name.
    return u"将删除“"_s + name + u"”的全部 "_s + QString::number(all) +
           u" 条记录，并移出排行榜。本地恢复备份会保留；不会更改 VPN。"_s;
}

QString detailsText(const std::optional<NodeScore> &result) {
    // The shown record's evidence sits between two fixed rule texts; with no record, a placeholder
    // stands in.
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
QStringList rankingColumns() {
    return {u"#"_s, u"节点名称"_s, u"综合评分"_s, u"Codex 评分"_s, u"下载吞吐"_s, u"测试次数"_s};
}
QString actionsColumn() { return u"操作"_s; }
QString testAgainHelp() { return u"请先切换到此节点，再测试当前网络"_s; }
QString deleteNodeHelp() { return u"删除此节点的全部历史记录"_s; }

QString testAgain(const QString &name) { return u"重新测试 "_s + name; }

QString deleteNode(const QString &name) { return u"删除 "_s + name; }

QString stopped() { return u"已停止 · 部分结果已保存"_s; }
QString completed() { return u"测试完成 · 已保存本地"_s; }
QString downloading(const QString &label) { return label + u" · 下载中"_s; }
QString videoSampling() { return u"YouTube · 实际播放采样"_s; }
QString reputationQuery() { return u"查询 IP 信誉…"_s; }
QString sourced(const QString &source, const QString &text) { return source + u"："_s + text; }
QString traceFailed(const QString &reason) { return u"出口查询失败："_s + reason; }
QString scoringRules() { return u"评分规则v1.1：已移除ChatGPT网页探测；六项按45:10:15:10:5:5归一化。"_s; }

QString apiEvidence(const QString &label, const QString &codes) {
    return label + u" HTTP "_s + codes + u"；仅基础网络，未验证推理"_s;
}

// Seconds use the shortest form that reads back to the same value, so 0.5 shows as 0.5 and not
// with trailing zeros.
QString downloadEvidence(const QString &url, qint64 bytes, double seconds) {
    return url + u"："_s + QString::number(bytes) + u"字节 / "_s +
           QString::number(seconds, 'g', QLocale::FloatingPointShortest) + u"秒；单次完整下载"_s;
}

QString downloadFailed() { return u"失败 / 未评分"_s; }
QString downloadFailedEvidence(const QString &reason) { return u"下载失败："_s + reason; }

QString videoEvidence(const std::optional<QString> &detail) {
    // A missing detail shows the unmeasured placeholder.
    return u"YouTube IFrame官方示例视频M7lc1UVf-VE："_s + detail.value_or(notMeasured) +
           u"；15秒播放进度/墙钟时间计流畅度，清晰度为本次自动档，不代表最高支持档。"_s;
}

QString videoUnavailable(const QString &reason) { return u"视频探测不可用："_s + reason; }
QString probeNotCreated() { return u"未能创建探测"_s; }
QString reputationFailed() { return u"查询失败"_s; }
QString reputationSourceUnavailable() { return u"来源不可用"_s; }
QString singleSource(bool datacenter) { return u"单来源 · "_s + (datacenter ? u"机房"_s : u"非机房"_s); }

QString ipInfoEvidence(const QString &label, const QString &answer) {
    return sourced(label, answer) + u'\n' + u"信誉为单来源启发式，不代表封号概率或VPN服务商安全。"_s;
}

QString ipQueryNoResult() { return u"IPQuery未取得有效结果"_s; }

QString ipQueryDetail(std::optional<double> previous, double own) {
    if (!previous) return u"单来源 · IPQuery"_s;
    // No earlier value means a single source. Otherwise the two values are compared exactly, and
    // any difference gives the disagreement text.
    return *previous == own ? u"双来源一致"_s : u"来源分歧 · 保守分"_s;
}

QString exitChanged() { return u"警告：测试前后出口变化，本次不参与综合排行。"_s; }

QString videoProbeMissing(const QString &programName) {
    return u"未找到视频探测程序 %1，无法实际播放视频"_s.arg(programName);
}
QString videoSandboxUnavailableAsRoot() { return u"以 root 身份运行时 Chromium 沙箱无法启用，不进行视频播放"_s; }
QString videoTimedOut() { return u"播放超时 / 未评分"_s; }
QString videoStopped() { return u"已停止"_s; }
QString videoNotScored() { return u"未评分"_s; }
QString videoProbeFailed() { return u"探测失败 / 未评分"_s; }
QString videoProbeFailedEvidence(const QString &reason) { return u"视频探测失败："_s + reason; }

namespace {
// An empty last error line adds nothing; otherwise it follows the text after a colon.
QString withLine(const QString &text, const QString &lastErrorLine) {
    return lastErrorLine.isEmpty() ? text : text + u"："_s + lastErrorLine;
}
} // namespace

QString videoProgramCrashed(int signal, const QString &lastErrorLine) {
    return withLine(u"视频探测程序因信号 %1 异常退出"_s.arg(signal), lastErrorLine);
}

QString videoProgramExited(int code, const QString &lastErrorLine) {
    return withLine(u"视频探测程序提前退出，退出码 %1"_s.arg(code), lastErrorLine);
}

QString videoProgramNotStarted(const QString &error) { return u"视频探测程序无法启动："_s + error; }

namespace {
QString pick(AppLanguage language, const QString &chinese, const QString &english) {
    // Any language other than english gets the Chinese text.
    return language == AppLanguage::english ? english : chinese;
}
} // namespace

QString badServerResponse(AppLanguage language) {
    return pick(language, u"服务器应答无效"_s, u"bad server response"_s);
}
QString requestTimedOut(AppLanguage language) { return pick(language, u"请求超时。"_s, u"The request timed out."_s); }

QString answerTooLong(qint64 bound, AppLanguage language) {
    // The bound is filled in after the language is chosen, so both texts share one placeholder.
    return pick(language, u"应答超过 %1 字节。"_s, u"The answer was longer than %1 bytes."_s).arg(bound);
}

QString headerTooLong(qint64 bound, AppLanguage language) {
    return pick(language, u"应答头超过 %1 字节。"_s, u"The answer's header was longer than %1 bytes."_s).arg(bound);
}

QString notHttp(AppLanguage language) {
    return pick(language, u"应答不是有效的 HTTP。"_s, u"The answer is not valid HTTP."_s);
}

QString answerCut(qint64 received, std::optional<qint64> announced, AppLanguage language) {
    // Without an announced length, the message cannot say how much of the answer arrived.
    if (!announced)
        return pick(language, u"连接在应答完整之前结束。"_s, u"The connection ended before the answer was complete."_s);
    return pick(language, u"连接在收到 %1 / %2 字节后结束。"_s, u"The connection ended after %1 of %2 bytes."_s)
        .arg(received)
        .arg(*announced);
}

QString unsupportedAddress(const QString &url, AppLanguage language) {
    return pick(language, u"不支持的地址：%1"_s, u"The address is not supported: %1"_s).arg(url);
}

QString hostNotFound(const QString &host, AppLanguage language) {
    return pick(language, u"找不到主机 %1。"_s, u"The host %1 was not found."_s).arg(host);
}

QString connectionRefused(AppLanguage language) {
    return pick(language, u"连接被拒绝。"_s, u"The connection was refused."_s);
}

QString connectionClosed(AppLanguage language) {
    return pick(language, u"服务器在应答之前关闭了连接。"_s, u"The server closed the connection before answering."_s);
}

QString secureConnectionFailed(const QString &detail, AppLanguage language) {
    return pick(language, u"安全连接失败：%1"_s, u"The secure connection failed: %1"_s).arg(detail);
}

QString networkFailure(const QString &detail, AppLanguage language) {
    return pick(language, u"网络错误：%1"_s, u"Network error: %1"_s).arg(detail);
}

QString networkUnreachable(AppLanguage language) {
    return pick(language, u"网络不可达。"_s, u"The network is unreachable."_s);
}

QString certificateUntrusted(AppLanguage language) {
    return pick(language, u"服务器证书不受信任。"_s, u"The server's certificate is not trusted."_s);
}

QString certificateExpired(AppLanguage language) {
    return pick(language, u"服务器证书已过期。"_s, u"The server's certificate has expired."_s);
}

QString certificateNotYetValid(AppLanguage language) {
    return pick(language, u"服务器证书尚未生效。"_s, u"The server's certificate is not valid yet."_s);
}

QString certificateHostMismatch(const QString &host, AppLanguage language) {
    return pick(language, u"服务器证书与主机名 %1 不符。"_s, u"The server's certificate does not match the host %1."_s)
        .arg(host);
}

QString handshakeFailed(const QString &library, AppLanguage language) {
    return pick(language, u"TLS 握手失败（%1）"_s, u"The TLS handshake failed (%1)"_s).arg(library);
}

QString proxyUnsupported(const QString &given, AppLanguage language) {
    // An empty proxy string gives the generic text, with no name in it.
    if (given.isEmpty()) return pick(language, u"无法使用代理设置。"_s, u"The proxy setting cannot be used."_s);
    return pick(language, u"无法使用代理 %1。"_s, u"The proxy %1 cannot be used."_s).arg(given);
}

QString proxyRefused(const QString &host, int port, AppLanguage language) {
    // Host and port go into one arg call, which fills %1 and %2 in one pass, so a % in the host
    // cannot shift where the port lands.
    return pick(language, u"代理 %1:%2 拒绝连接。"_s, u"The proxy %1:%2 refused the connection."_s)
        .arg(host, QString::number(port));
}

QString proxyClosed(AppLanguage language) {
    return pick(language, u"代理意外关闭了连接。"_s, u"The proxy closed the connection unexpectedly."_s);
}

QString proxyTimedOut(AppLanguage language) {
    return pick(language, u"连接代理超时。"_s, u"The connection to the proxy timed out."_s);
}

QString proxyNotFound(const QString &host, AppLanguage language) {
    return pick(language, u"找不到代理 %1。"_s, u"The proxy %1 was not found."_s).arg(host);
}

QString proxyAuthenticationRequired(AppLanguage language) {
    return pick(language, u"代理要求身份验证。"_s, u"The proxy requires authentication."_s);
}

QString proxyFailed(const QString &library, AppLanguage language) {
    return pick(language, u"代理未能连通服务器（%1）"_s, u"The proxy did not get through to the server (%1)"_s)
        .arg(library);
}

} // namespace NodeScoreTexts
