#pragma once

#include "BrindleCore/Foundation/Clock.h"
#include "BrindleCore/NodeScore/NodeScore.h"
#include "BrindleCore/NodeScore/NodeScoreHistoryFile.h"
#include "BrindleCore/NodeScore/NodeScoreRun.h"
#include "BrindleCore/NodeScore/NodeVideoProbe.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

// The node-score window's model: the stored runs, what is on display, the ranking, and the run in
// progress. A history file that cannot be read makes it read-only for its whole life, so the file
// is never overwritten. Main thread only; every change emits changed().
class NodeScoreModel : public QObject {
    Q_OBJECT
public:
    // Makes the run for the model's current record; the model owns it and starts it itself.
    using RunFactory = std::function<NodeScoreRun *(NodeScoreModel &model)>;

    static constexpr const char *idleStatus = "选择历史节点或输入新节点名称";

    NodeScoreModel(QString dataFolder, const Clock &clock, RunFactory runFactory, QObject *parent = nullptr);
    ~NodeScoreModel() override;

    const QList<NodeScore> &records() const { return records_; }
    std::optional<QUuid> selected() const { return selected_; }
    const QString &name() const { return name_; }
    bool running() const { return running_; }
    const QString &status() const { return status_; }
    double progress() const { return progress_; }
    int sort() const { return sort_; }
    const std::optional<NodeScore> &current() const { return current_; }
    NodeVideoProbe *video() const { return video_; }
    NodeScoreRun *task() const { return task_; }
    bool writable() const { return writable_; }
    QString file() const { return file_.path(); }
    // The record on display is a finished run that was not stored (see discardRun).
    bool unsaved() const { return unsaved_; }

    void setName(const QString &name);
    void setSort(int sort);

    // The run on display: the current run, else the selected stored run.
    std::optional<NodeScore> result() const;
    // The stored runs of the node on display, newest first.
    QList<NodeScore> history() const;
    // The newest run of each node, best first by `sort`.
    QList<NodeScore> ranking() const;

    void choose(const NodeScore &record);
    void deleteNode(const QString &name);
    void save();
    void start();
    // Cancels the run in progress, if any (the window's stop control).
    void stop();

    // What the run writes. Each is skipped when no run record is current, where that applies.
    void setStatus(const QString &status);
    void setProgress(double progress);
    void setVideo(NodeVideoProbe *probe);
    void updateCurrent(const std::function<void(NodeScore &)> &change);
    // Stores the run's record and ends the run: appended, selected, saved; then not running.
    void finishRun();
    // Ends the run without storing its record: it measured nothing. The record stays on display
    // with `status` as the reason, outside the history and the ranking.
    void discardRun(const QString &status);

Q_SIGNALS:
    void changed();

private:
    void load();
    void selectNewest(const QList<NodeScore> &records);
    void endRun();

    const Clock &clock_;
    RunFactory runFactory_;
    NodeScoreHistoryFile file_;
    QList<NodeScore> records_;
    std::optional<QUuid> selected_;
    QString name_;
    bool running_ = false;
    QString status_;
    double progress_ = 0;
    int sort_ = 0;
    std::optional<NodeScore> current_;
    QPointer<NodeVideoProbe> video_;
    QPointer<NodeScoreRun> task_;
    bool writable_ = true;
    bool unsaved_ = false;
};
