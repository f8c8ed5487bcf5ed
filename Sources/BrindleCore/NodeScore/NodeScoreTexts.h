#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/NodeScore/NodeScore.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// What the node-score window says about a run, its history and the ranking, as plain functions of
// the model's values, so that every text and rule is checked without drawing a window. The window
// is Chinese only; the reasons a request failed, which the evidence quotes as a system would give
// them, follow the interface's language.
namespace NodeScoreTexts {

// The date a record has when none was kept: the first instant of year 1 in the Julian calendar,
// the value older histories hold.
inline constexpr Date distantPast = Date::fromSecondsSince2001(-63114076800.0);
bool hasKeptDate(const NodeScore &record);

// "—" without a value, else one decimal place with a point ("7.3").
QString number(std::optional<double> value);

// The line under the shown run's name.
QString statusLine(bool running, const QString &status, const std::optional<NodeScore> &result);
// Orange while a run is in progress or a stopped run is shown; green otherwise.
bool dotIsOrange(bool running, const std::optional<NodeScore> &result);
QString shownName(const std::optional<NodeScore> &result);
// The status of a finished run that no service answered: nothing was measured, nothing stored.
QString nothingAnswered();
// The start button is usable only with a name that is more than white space, and not while running.
bool canStart(bool running, const QString &name);

// Item `index` of the shown run, or an unmeasured item when nothing is shown.
NodeMetric shownMetric(const std::optional<NodeScore> &result, int index);
// A measured item never says it was not measured.
QString metricDetail(const NodeMetric &metric);
// The overall row: the total drawn within 0...10, and its coverage or old-rules note.
std::optional<double> overallScore(const std::optional<NodeScore> &result);
QString overallDetail(const std::optional<NodeScore> &result);

// History rows: the date in `locale` and local time, and the total.
QString historyDate(const NodeScore &record, const QLocale &locale);
QString historyTotal(const NodeScore &record);

// Ranking cells.
QStringList sortTitles();
QString rankingOverall(const NodeScore &record);
QString rankingCodex(const NodeScore &record);
QString rankingDownload(const NodeScore &record);
// Runs of `name` with a kept date, then the cell "N 次".
int datedRunCount(const QList<NodeScore> &records, const QString &name);
QString rankingCount(const QList<NodeScore> &records, const QString &name);

// The delete alert counts every run of the node, dated or not.
QString deleteMessage(const QList<NodeScore> &records, const QString &name);
// The details sheet: the rules around the shown run's evidence.
QString detailsText(const std::optional<NodeScore> &result);

// The window's fixed labels.
QString windowTitle();
QString nodeNameLabel();
QString nodeNamePlaceholder();
QString startTest();
QString startTestHelp();
QString stopTest();
QString stopTestHelp();
QString showDetails();
QString showDetailsHelp();
QString overallLabel();
QString rankingTitle();
QString sortLabel();
QString footerNote();
QString stopping();
QString deleteTitle();
QString cancel();
QString deleteButton();
QString detailsTitle();
QString closeDetails();
QString closeDetailsHelp();
QString historyTitle();
QString historyDateColumn();
QString historyRowHelp();
// The ranking's six text columns, left to right; the actions column follows.
QStringList rankingColumns();
QString actionsColumn();
QString testAgainHelp();
QString deleteNodeHelp();
// The accessible names of a ranking row's buttons.
QString testAgain(const QString &name);
QString deleteNode(const QString &name);

// What a run says while it measures, and the evidence it keeps with the record (the history file
// holds these lines, so they keep their wording).
QString stopped();
QString completed();
QString downloading(const QString &label);
QString videoSampling();
QString reputationQuery();
// `source`'s answer or failure, after a full-width colon.
QString sourced(const QString &source, const QString &text);
QString traceFailed(const QString &reason);
QString scoringRules();
QString apiEvidence(const QString &label, const QString &codes);
QString downloadEvidence(const QString &url, qint64 bytes, double seconds);
QString downloadFailed();
QString downloadFailedEvidence(const QString &reason);
// The video item's evidence; an item without a detail reads as not measured.
QString videoEvidence(const std::optional<QString> &detail);
QString videoUnavailable(const QString &reason);
// Why the video item cannot be measured on this machine, and what a probe reports when it ends
// without a sample.
QString videoProbeMissing(const QString &programName);
QString videoSandboxUnavailableAsRoot();
QString videoTimedOut();
QString videoStopped();
QString videoNotScored();
// A probe whose program crashed, left early or never started: the item's detail, the evidence
// line, and how the program ended, with the last line it wrote to its error output.
QString videoProbeFailed();
QString videoProbeFailedEvidence(const QString &reason);
QString videoProgramCrashed(int signal, const QString &lastErrorLine);
QString videoProgramExited(int code, const QString &lastErrorLine);
QString videoProgramNotStarted(const QString &error);
QString probeNotCreated();
QString reputationFailed();
QString reputationSourceUnavailable();
QString singleSource(bool datacenter);
QString ipInfoEvidence(const QString &label, const QString &answer);
QString ipQueryNoResult();
// The second source's verdict beside the first one's score, when there was one.
QString ipQueryDetail(std::optional<double> previous, double own);
QString exitChanged();

// Why one request of a run failed.
QString badServerResponse(AppLanguage language);
QString requestTimedOut(AppLanguage language);
QString answerTooLong(qint64 bound, AppLanguage language);
QString headerTooLong(qint64 bound, AppLanguage language);
QString notHttp(AppLanguage language);
// The connection ended inside the answer; `announced` is the length the answer said it had.
QString answerCut(qint64 received, std::optional<qint64> announced, AppLanguage language);
QString unsupportedAddress(const QString &url, AppLanguage language);
QString hostNotFound(const QString &host, AppLanguage language);
QString connectionRefused(AppLanguage language);
QString connectionClosed(AppLanguage language);
QString secureConnectionFailed(const QString &detail, AppLanguage language);
QString networkFailure(const QString &detail, AppLanguage language);
QString networkUnreachable(AppLanguage language);
// Why the secure connection failed (after secureConnectionFailed's lead); a handshake failure
// quotes the library after its own words.
QString certificateUntrusted(AppLanguage language);
QString certificateExpired(AppLanguage language);
QString certificateNotYetValid(AppLanguage language);
QString certificateHostMismatch(const QString &host, AppLanguage language);
QString handshakeFailed(const QString &library, AppLanguage language);
// The proxy the settings give: one no connection can speak (`given` without credentials, or
// empty when it cannot be read), and how the way through it failed.
QString proxyUnsupported(const QString &given, AppLanguage language);
QString proxyRefused(const QString &host, int port, AppLanguage language);
QString proxyClosed(AppLanguage language);
QString proxyTimedOut(AppLanguage language);
QString proxyNotFound(const QString &host, AppLanguage language);
QString proxyAuthenticationRequired(AppLanguage language);
QString proxyFailed(const QString &library, AppLanguage language);

} // namespace NodeScoreTexts
