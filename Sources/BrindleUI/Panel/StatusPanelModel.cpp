/*
 * Holds the panel's state, which the application pushes in through the update methods and the
 * views read back. Each provider's quota snapshot, status and detail are kept apart, and snapshot_
 * mirrors the selected provider's, reset whenever the provider is chosen. Provider, island layout
 * and forecast switch live in the display settings; the model writes them there, and their changed
 * signals run its own handlers. Several updates return early when nothing differs; changes emit
 * changed at once and, through notifyContentChange, one queued contentChanged and
 * islandContentChanged per event-loop turn. Hidden Claude session ids are stored and pruned to
 * those still scanned.
 */
#include "BrindleUI/Panel/StatusPanelModel.h"

#include "BrindleCore/ClaudeSessions/ClaudeCodeSessionParser.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadTree.h"
#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleCore/Settings/SettingCodecs.h"

#include <QMetaObject>

namespace {

// Both providers show this reading text until their first status comes.
QString loadingStatus() { return StatusPanelTexts::readingQuota(); }

QuotaProvider otherProvider(QuotaProvider provider) {
    // Two providers: codex gives claude, any other gives codex.
    return provider == QuotaProvider::codex ? QuotaProvider::claude : QuotaProvider::codex;
}

} // namespace

StatusPanelModel::StatusPanelModel(SettingsStore &defaults, const Clock &clock, QObject *parent)
    : QObject(parent), codexLimitStatus_(loadingStatus()), claudeQuotaStatus_(loadingStatus()), display_(defaults),
      hiddenClaudeSessions_(defaults, hiddenClaudeSessionIDsKey, {}, SettingCodecs::textSet(),
                            SettingCodecs::sortedTexts(SettingCodecs::EmptySet::asEmptyList)),
      now_(clock.now()), store_(defaults) {
    // However they were chosen, here or on a settings page, the views follow.
    connect(&display_.quotaProvider, &SettingNotifier::changed, this, &StatusPanelModel::quotaProviderChosen);
    // Both island settings share one handler, so either change announces the whole layout.
    connect(&display_.islandDual, &SettingNotifier::changed, this, &StatusPanelModel::islandLayoutChosen);
    connect(&display_.islandDualLeft, &SettingNotifier::changed, this, &StatusPanelModel::islandLayoutChosen);
    // Picked once display_ exists, since the selected provider is read from its stored setting.
    snapshot_ = quotaSnapshot(selectedQuotaProvider());
    // The forecast switch has no state of its own here; its change only makes the views redraw.
    connect(&display_.showsResetForecast, &SettingNotifier::changed, this, [this] {
        Q_EMIT changed();
        notifyContentChange();
    });
}

QString StatusPanelModel::quotaStatus() const {
    return selectedQuotaProvider() == QuotaProvider::claude ? claudeQuotaStatus_ : codexLimitStatus_;
}

QString StatusPanelModel::quotaDetail() const {
    const QString &detail = selectedQuotaProvider() == QuotaProvider::claude ? claudeQuotaDetail_ : codexLimitDetail_;
    // An empty detail falls back to the status: detail "" with a reading status shows the reading
    // text.
    return detail.isEmpty() ? quotaStatus() : detail;
}

bool StatusPanelModel::quotaStale() const {
    // Only Claude's quota can be stale; Codex is never reported stale.
    return selectedQuotaProvider() == QuotaProvider::claude && claudeQuotaStale_;
}

std::optional<QuotaSnapshot> StatusPanelModel::quotaSnapshot(QuotaProvider provider) const {
    return provider == QuotaProvider::claude ? claudeSnapshot_ : codexSnapshot_;
}

bool StatusPanelModel::hasClearableDesktopThreads() const {
    // The tree helper takes a std::vector, so the list is copied; true once at least one thread id
    // is clearable given the hidden ids.
    return !CodexDesktopThreadTree::clearableThreadIDs(
                std::vector<CodexDesktopThreadSnapshot>(desktopThreads_.cbegin(), desktopThreads_.cend()),
                store_.hiddenDesktopThreadIDs.value())
                .isEmpty();
}

bool StatusPanelModel::canClearClaudeSessions() const {
    // True at the first completed session; claudeSessions_ holds only visible sessions, so hidden
    // ones never count.
    for (const ClaudeCodeSession &session : claudeSessions_) {
        if (session.status == ClaudeCodeSession::Status::completed) return true;
    }
    return false;
}

void StatusPanelModel::selectQuotaProvider(QuotaProvider provider) {
    // Re-choosing the current provider writes nothing but still runs the handler, so the views
    // refresh; another provider is stored and its changed signal, connected in the constructor,
    // runs the handler.
    if (provider == selectedQuotaProvider())
        quotaProviderChosen();
    else
        display_.quotaProvider.set(provider);
}

void StatusPanelModel::quotaProviderChosen() {
    // Set before the signals so any listener reads the new provider's snapshot.
    snapshot_ = quotaSnapshot(selectedQuotaProvider());
    Q_EMIT changed();
    notifyContentChange();
    Q_EMIT quotaProviderChanged();
}

void StatusPanelModel::setIslandDualLeft(QuotaProvider provider) {
    // Same pattern as the provider: an unchanged side still announces the layout.
    if (provider == islandDualLeft())
        islandLayoutChosen();
    else
        display_.islandDualLeft.set(provider);
}

// Swapping means moving the other provider to the left.
void StatusPanelModel::swapIslandDualSides() { setIslandDualLeft(otherProvider(islandDualLeft())); }

void StatusPanelModel::setIslandDual(bool dual) {
    if (dual == islandDual())
        islandLayoutChosen();
    else
        display_.islandDual.set(dual);
}

// A layout change only emits changed and islandLayoutChanged; no content change is queued.
void StatusPanelModel::islandLayoutChosen() {
    Q_EMIT changed();
    Q_EMIT islandLayoutChanged();
}

void StatusPanelModel::toggleDesktopThreadGroup(const QString &id) {
    QSet<QString> expanded = store_.expandedDesktopThreadGroupIDs.value();
    // remove returns false when the id was absent, so one call opens a closed group and closes an
    // open one.
    if (!expanded.remove(id)) expanded.insert(id);
    // What a group shows is the panel's own state, not a setting: one the file does not take
    // still holds for this run, and nobody is asked about it.
    store_.expandedDesktopThreadGroupIDs.keep(expanded);
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::hideCompletedClaudeSessions() {
    QSet<QString> hidden = hiddenClaudeSessions_.value();
    for (const ClaudeCodeSession &session : claudeSessions_) {
        // Hides every completed session visible now, adding to ids already hidden.
        if (session.status == ClaudeCodeSession::Status::completed) hidden.insert(session.id);
    }
    hiddenClaudeSessions_.set(hidden);
    // Recomputes at once, so the cleared sessions drop out without waiting for a scan.
    recomputeVisibleClaudeSessions();
}

void StatusPanelModel::updateCodexSnapshot(const std::optional<QuotaSnapshot> &codexSnapshot) {
    codexSnapshot_ = codexSnapshot;
    // Stored even while Claude is selected, so a later switch finds it; nothing is compared, so
    // every call notifies.
    if (selectedQuotaProvider() == QuotaProvider::codex) snapshot_ = codexSnapshot;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::updateCodexStatus(const QString &status, const QString &detail) {
    // A status change alone emits only changed, with no content change queued.
    if (status == codexLimitStatus_ && detail == codexLimitDetail_) return;
    codexLimitStatus_ = status;
    codexLimitDetail_ = detail;
    Q_EMIT changed();
}

void StatusPanelModel::updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status,
                                    const QString &detail, bool stale) {
    claudeSnapshot_ = snapshot;
    claudeQuotaStatus_ = status;
    claudeQuotaDetail_ = detail;
    claudeQuotaStale_ = stale;
    // All four are replaced together, and snapshot_ follows only while Claude is selected.
    if (selectedQuotaProvider() == QuotaProvider::claude) snapshot_ = snapshot;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::updateResetCalendar(const std::optional<CodexResetCache> &resetCalendar, bool syncFailed) {
    // A call with the same calendar and sync result sends nothing.
    if (resetCalendar == resetCalendar_ && syncFailed == resetSyncFailed_) return;
    resetCalendar_ = resetCalendar;
    resetSyncFailed_ = syncFailed;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::updateSleep(ManualSleepState state, const QString &detail) {
    if (state == sleepState_ && detail == sleepDetail_) return;
    sleepState_ = state;
    sleepDetail_ = detail;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::updateTasks(const QList<TaskStatusSnapshot> &tasks,
                                   const QList<CodexDesktopThreadSnapshot> &desktopThreads,
                                   const QList<CodexDesktopThreadGroup> &desktopThreadGroups,
                                   const QHash<QString, CodexCLIProcess> &cliProcesses, bool hasCompletedTasks) {
    // All five are compared; any one that differs replaces them all with a single round of
    // signals.
    if (tasks == tasks_ && desktopThreads == desktopThreads_ && desktopThreadGroups == desktopThreadGroups_ &&
        cliProcesses == cliProcesses_ && hasCompletedTasks == hasCompletedTasks_)
        return;
    tasks_ = tasks;
    desktopThreads_ = desktopThreads;
    desktopThreadGroups_ = desktopThreadGroups;
    cliProcesses_ = cliProcesses;
    hasCompletedTasks_ = hasCompletedTasks;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::updateClaudeSessions(const QList<ClaudeCodeSession> &sessions) {
    scannedClaudeSessions_ = sessions;
    QSet<QString> scannedIDs;
    for (const ClaudeCodeSession &session : sessions)
        scannedIDs.insert(session.id);
    // A session that left the scan is forgotten, so it shows again should it ever come back.
    const QSet<QString> hidden = hiddenClaudeSessions_.value();
    const QSet<QString> pruned = QSet<QString>(hidden).intersect(scannedIDs);
    // Hidden {a, b} with a scan of {b, c} keeps {b}; nothing is written when nothing was pruned.
    if (pruned != hidden) hiddenClaudeSessions_.keep(pruned);
    recomputeVisibleClaudeSessions();
}

void StatusPanelModel::setShowsResetForecast(bool shows) {
    // The switch's own value is no change, whatever form it is stored in.
    if (shows != showsResetForecast()) display_.showsResetForecast.set(shows);
}

void StatusPanelModel::updateNow(Date now) {
    // No comparison: each call counts as a change, since relative times shift.
    now_ = now;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::updateInputTools(bool scrollEnabled, bool gesturesEnabled, qint64 keyMappingCount,
                                        bool keyMappingEnabled) {
    if (scrollEnabled == scrollEnabled_ && gesturesEnabled == gesturesEnabled_ && keyMappingCount == keyMappingCount_ &&
        keyMappingEnabled == keyMappingEnabled_)
        return;
    scrollEnabled_ = scrollEnabled;
    gesturesEnabled_ = gesturesEnabled;
    keyMappingCount_ = keyMappingCount;
    keyMappingEnabled_ = keyMappingEnabled;
    Q_EMIT changed();
    notifyContentChange();
}

void StatusPanelModel::setDisplayMode(PanelDisplayMode mode) {
    // The mode emits only changed, with no comparison and no content change.
    displayMode_ = mode;
    Q_EMIT changed();
}

void StatusPanelModel::notifyContentChange() {
    // Many updates in one turn give one pair of signals: updateTasks then updateNow emit changed
    // twice but contentChanged once.
    if (contentChangePending_) return;
    contentChangePending_ = true;
    // Queued on the model itself: a model destroyed before the turn ends drops the delivery.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so an update made by a listener queues a fresh delivery.
            contentChangePending_ = false;
            Q_EMIT contentChanged();
            Q_EMIT islandContentChanged();
        },
        Qt::QueuedConnection);
}

void StatusPanelModel::recomputeVisibleClaudeSessions() {
    // At most visibleClaudeSessionLimit sessions that are not hidden; an equal result emits
    // nothing.
    QList<ClaudeCodeSession> visible = ClaudeCodeSessionParser::visible(
        scannedClaudeSessions_, hiddenClaudeSessions_.value(), visibleClaudeSessionLimit);
    if (visible == claudeSessions_) return;
    claudeSessions_ = std::move(visible);
    Q_EMIT changed();
    notifyContentChange();
}
