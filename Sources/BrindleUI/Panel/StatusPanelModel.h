#pragma once

#include "BrindleCore/CLIProcesses/CodexCLIProcess.h"
#include "BrindleCore/ClaudeSessions/ClaudeCodeSession.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadGroup.h"
#include "BrindleCore/DesktopThreads/CodexDesktopThreadSnapshot.h"
#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/KeepAwake/ManualSleepState.h"
#include "BrindleCore/Quota/QuotaProvider.h"
#include "BrindleCore/Quota/QuotaSnapshot.h"
#include "BrindleCore/ResetCalendar/CodexResetCache.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Tasks/TaskStatusStore.h"
#include "BrindleUI/Display/DisplaySettings.h"
#include "BrindleUI/Display/PanelDisplayMode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// The one model behind the drop-down panel, the island and the tray picture. The application
// writes it; the views read it and change it only through the few user operations below. It keeps
// a few user choices under keys of its own, and turns a burst of content changes into one
// notification per turn of the event loop so that the panel and the island re-measure once.
// Main thread only.
class StatusPanelModel final : public QObject {
    Q_OBJECT
public:
    static inline const QString hiddenClaudeSessionIDsKey = QStringLiteral("hiddenClaudeSessionIDs");
    // The Claude list shows at most this many sessions.
    static constexpr qsizetype visibleClaudeSessionLimit = 10;

    // Reads the model's own keys and the task store's unfolded groups from `defaults`, which must
    // outlive the model; writes nothing. `clock` gives the first value of `now`.
    StatusPanelModel(SettingsStore &defaults, const Clock &clock, QObject *parent = nullptr);

    // Published state; `changed` follows every write of it.
    const std::optional<QuotaSnapshot> &snapshot() const { return snapshot_; }
    QuotaProvider selectedQuotaProvider() const { return display_.quotaProvider.value(); }
    const QString &codexLimitStatus() const { return codexLimitStatus_; }
    const QString &codexLimitDetail() const { return codexLimitDetail_; }
    const QString &claudeQuotaStatus() const { return claudeQuotaStatus_; }
    const QString &claudeQuotaDetail() const { return claudeQuotaDetail_; }
    bool claudeQuotaStale() const { return claudeQuotaStale_; }
    const std::optional<QuotaSnapshot> &codexSnapshot() const { return codexSnapshot_; }
    const std::optional<QuotaSnapshot> &claudeSnapshot() const { return claudeSnapshot_; }
    bool islandDual() const { return display_.islandDual.value(); }
    QuotaProvider islandDualLeft() const { return display_.islandDualLeft.value(); }
    const QList<TaskStatusSnapshot> &tasks() const { return tasks_; }
    const QList<CodexDesktopThreadSnapshot> &desktopThreads() const { return desktopThreads_; }
    const QList<CodexDesktopThreadGroup> &desktopThreadGroups() const { return desktopThreadGroups_; }
    const QHash<QString, CodexCLIProcess> &cliProcesses() const { return cliProcesses_; }
    const QList<ClaudeCodeSession> &claudeSessions() const { return claudeSessions_; }
    QSet<QString> expandedDesktopThreadGroupIDs() const { return store_.expandedDesktopThreadGroupIDs.value(); }
    bool hasCompletedTasks() const { return hasCompletedTasks_; }
    bool showsResetForecast() const { return display_.showsResetForecast.value(); }
    const std::optional<CodexResetCache> &resetCalendar() const { return resetCalendar_; }
    bool resetSyncFailed() const { return resetSyncFailed_; }
    Date now() const { return now_; }
    ManualSleepState sleepState() const { return sleepState_; }
    const QString &sleepDetail() const { return sleepDetail_; }
    PanelDisplayMode displayMode() const { return displayMode_; }
    // The display settings every surface and settings page shares: the model follows the ones it
    // reads through them (the provider, the dual island, the reset forecast) whoever changes them.
    DisplaySettings &displaySettings() { return display_; }
    bool scrollEnabled() const { return scrollEnabled_; }
    bool gesturesEnabled() const { return gesturesEnabled_; }
    qint64 keyMappingCount() const { return keyMappingCount_; }
    bool keyMappingEnabled() const { return keyMappingEnabled_; }

    // Kept but not published.
    const QList<ClaudeCodeSession> &scannedClaudeSessions() const { return scannedClaudeSessions_; }
    QSet<QString> hiddenClaudeSessionIDs() const { return hiddenClaudeSessions_.value(); }
    bool contentChangePending() const { return contentChangePending_; }
    // The tracker's store over the same settings; the panel reads the hidden threads from it.
    const TaskStatusStore &store() const { return store_; }

    // Derived on every read.
    QString quotaStatus() const;
    // The selected provider's detail, or its status when the detail is empty.
    QString quotaDetail() const;
    bool quotaStale() const;
    std::optional<QuotaSnapshot> quotaSnapshot(QuotaProvider provider) const;
    bool canClearClaudeSessions() const;
    // Some ended desktop thread is not hidden yet: every thread on record counts, not only those
    // of the groups on show. The panel's eraser and the island's clear button both ask this.
    bool hasClearableDesktopThreads() const;

    // User operations.
    void selectQuotaProvider(QuotaProvider provider);
    void setIslandDualLeft(QuotaProvider provider);
    void swapIslandDualSides();
    void setIslandDual(bool dual);
    void toggleDesktopThreadGroup(const QString &id);
    // Hides the completed sessions on show (not those beyond the visible limit).
    void hideCompletedClaudeSessions();

    // Writer operations of the application.
    // None when there is no Codex reading to show.
    void updateCodexSnapshot(const std::optional<QuotaSnapshot> &codexSnapshot);
    // No notification: callers follow it with updateCodexSnapshot().
    void updateCodexStatus(const QString &status, const QString &detail);
    void updateClaude(const std::optional<QuotaSnapshot> &snapshot, const QString &status, const QString &detail,
                      bool stale);
    void updateResetCalendar(const std::optional<CodexResetCache> &resetCalendar, bool syncFailed);
    void updateSleep(ManualSleepState state, const QString &detail);
    void updateTasks(const QList<TaskStatusSnapshot> &tasks, const QList<CodexDesktopThreadSnapshot> &desktopThreads,
                     const QList<CodexDesktopThreadGroup> &desktopThreadGroups,
                     const QHash<QString, CodexCLIProcess> &cliProcesses, bool hasCompletedTasks);
    // A full scan: forgets hidden ids that no longer occur in it, then recomputes the list shown.
    void updateClaudeSessions(const QList<ClaudeCodeSession> &sessions);
    // Stored in the display settings, as the quota page's switch does.
    void setShowsResetForecast(bool shows);
    void updateNow(Date now);
    void updateInputTools(bool scrollEnabled, bool gesturesEnabled, qint64 keyMappingCount, bool keyMappingEnabled);
    // A mirror of the settings; requests no content-change notification.
    void setDisplayMode(PanelDisplayMode mode);

    // The island's quota card asks for the user's refresh.
    void requestQuotaRefresh() { Q_EMIT quotaRefreshRequested(); }

Q_SIGNALS:
    // A published value was written; views re-read what they show.
    void changed();
    // Content changed during this turn of the event loop: emitted once, on the next turn, for
    // the panel's views; islandContentChanged() follows at once, so the island re-measures after
    // the panel.
    void contentChanged();
    void islandContentChanged();
    // Right after their operation.
    void islandLayoutChanged();
    void quotaProviderChanged();
    void quotaRefreshRequested();

private:
    // The stored provider or island layout changed, here or on a settings page.
    void quotaProviderChosen();
    void islandLayoutChosen();
    void notifyContentChange();
    void recomputeVisibleClaudeSessions();

    std::optional<QuotaSnapshot> snapshot_;
    QString codexLimitStatus_;
    QString codexLimitDetail_;
    QString claudeQuotaStatus_;
    QString claudeQuotaDetail_;
    bool claudeQuotaStale_ = false;
    std::optional<QuotaSnapshot> codexSnapshot_;
    std::optional<QuotaSnapshot> claudeSnapshot_;
    DisplaySettings display_;
    // Kept as an ascending text list, the empty set as an empty list.
    Setting<QSet<QString>> hiddenClaudeSessions_;
    QList<TaskStatusSnapshot> tasks_;
    QList<CodexDesktopThreadSnapshot> desktopThreads_;
    QList<CodexDesktopThreadGroup> desktopThreadGroups_;
    QHash<QString, CodexCLIProcess> cliProcesses_;
    QList<ClaudeCodeSession> claudeSessions_;
    QList<ClaudeCodeSession> scannedClaudeSessions_;
    bool hasCompletedTasks_ = false;
    std::optional<CodexResetCache> resetCalendar_;
    bool resetSyncFailed_ = false;
    Date now_;
    ManualSleepState sleepState_ = ManualSleepState::off;
    QString sleepDetail_;
    PanelDisplayMode displayMode_ = PanelDisplayMode::menuBar;
    bool scrollEnabled_ = false;
    bool gesturesEnabled_ = false;
    qint64 keyMappingCount_ = 0;
    bool keyMappingEnabled_ = false;
    bool contentChangePending_ = false;
    TaskStatusStore store_;
};
