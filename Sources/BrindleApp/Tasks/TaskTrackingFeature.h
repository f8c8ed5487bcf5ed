#pragma once

#include "BrindleApp/Spine/Feature.h"
#include "BrindleApp/Tasks/TaskCompletionNotifier.h"
#include "BrindleApp/Tasks/TaskRefresh.h"
#include "BrindleApp/Tasks/TaskStatusController.h"

#include <QObject>
#include <functional>

class StatusPanelModel;

// The tasks, desktop threads, command-line processes and Claude Code sessions on show: scanned
// on each pass of the quota refresh, copied into the panel model when they change, and every
// finished task announced once. It owns the folders' controller and the sessions' scanner, both
// over the environment's home.
class TaskTrackingFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // Everything given must outlive the feature.
    struct Collaborators {
        Environment environment;
        SettingsStore &defaults;
        StatusPanelModel &model;
        NotificationCenter &center;
        AppText text;
        const Clock &clock;
        // Spares the listings of unchanged session folders; none: every pass walks them all.
        std::shared_ptr<FolderTreeWatch> sessionFolderWatch = nullptr;
    };

    explicit TaskTrackingFeature(Collaborators collaborators, QObject *parent = nullptr);

    // The first pass comes with the quota refresh's first reading.
    void start() override {}
    // Nothing in flight delivers afterwards.
    void stop() override;

    // One pass; the quota refresh asks for it between its Claude and Codex readings.
    void refresh();
    // What the rows ask of the folders and threads; the lists on show follow at once.
    void archiveCompletedTasks();
    void clearEndedDesktopThreads();
    void archiveTask(const TaskStatusSnapshot &task);

    TaskRefresh &taskRefresh() { return refresh_; }

Q_SIGNALS:
    // Each pass says whether any task runs, so that display sleep can hold the machine for them.
    void runningTasksReported(bool hasRunningTasks);

private:
    TaskStatusController controller_;
    TaskCompletionNotifier notifier_;
    TaskRefresh refresh_;
    bool stopped_ = false;
};
