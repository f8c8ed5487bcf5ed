#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/Scheduler.h"

#include "BrindleApp/Island/IslandScreenList.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClaudeUsageController;
class Environment;
class IslandController;
class SettingsStore;
class StatusPanelModel;
class SurfaceActions;

// The preview mode of "--notch-preview": the island over made-up, dated data in a settings suite
// of its own, never the user's. It shows the island, plays a short open-and-close cycle, records
// the opening and closing frame by frame, or writes a still picture of the island or of the
// drop-down panel. Main thread only.
class IslandPreview final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *settingsSuite = "local.tessmark.brindle.notch-preview";
    // Pictures are drawn at this many pixels per point.
    static constexpr qreal snapshotPixelRatio = 2.0;
    // How long a still picture waits for the island to settle (a real Claude reading, longer).
    static constexpr double snapshotDelaySeconds = 0.7;
    static constexpr double realClaudeSnapshotDelaySeconds = 15;

    struct Frame {
        QString name;
        // Milliseconds after the step before.
        int waitMs = 0;
    };
    static const QList<Frame> openingFrames;
    static const QList<Frame> closingFrames;

    // `defaults` and `scheduler` must outlive the preview; `arguments` may carry "--dual" and
    // "--claude-left". Ends the application through `quit` with an exit status.
    IslandPreview(const QString &state, const QStringList &arguments, SettingsStore &defaults, Scheduler &scheduler,
                  const Environment &environment, std::function<void(int)> quit, QObject *parent = nullptr);
    ~IslandPreview() override;

    // The island open, held open until the application is quit.
    void show();
    // Opens and closes twice on a timer, then quits.
    void demoCycle();
    // Writes one PNG per frame and "frames.json" into `folder`, then quits; the first file that
    // cannot be written ends the recording with status 1 and its reason on standard output.
    void recordAnimation(const QString &folder);
    // After the settling wait: the island's picture, or the drop-down panel's, to `path`; then
    // quits, with status 1 and a line on standard output when the file cannot be written.
    void scheduleSnapshot(const QString &path, bool statusPanel);
    // The drop-down panel over the fixture, as a PNG; false, with the reason in `error`, when it
    // cannot be written.
    bool snapshotStatusPanel(const QString &path, QString *error = nullptr);
    bool snapshotIsland(const QString &path, QString *error = nullptr);

    StatusPanelModel &model() { return *model_; }
    IslandController &controller() { return *controller_; }
    Date fixtureTime() const { return date_; }

private:
    void expandAsClicked();
    void after(double seconds, std::function<void()> step);
    void capture(const QString &folder, const QString &name);
    void runRecordingStep(qsizetype index);
    void failRecording(const QString &reason);
    void startRealClaude(const Environment &environment);

    QString state_;
    Scheduler &scheduler_;
    std::function<void(int)> quit_;
    std::unique_ptr<StatusPanelModel> model_;
    std::unique_ptr<IslandScreenList> screens_;
    std::unique_ptr<SurfaceActions> actions_;
    std::unique_ptr<IslandController> controller_;
    Date date_;
    std::unique_ptr<ClaudeUsageController> claudeUsage_;
    std::vector<std::unique_ptr<Timer>> steps_;
    QJsonArray frames_;
    struct RecordingStep {
        double wait;
        std::function<void()> run;
    };
    QList<RecordingStep> recording_;
    bool recordingFailed_ = false;
};

// The entry point's side of the preview mode.
namespace IslandPreviewCommand {
// Whether the command line asks only for files (pictures or a recording), which need no screen.
bool writesFilesOnly(const QStringList &arguments);
// Runs the preview for the command line (program path included) in the running application and
// returns the exit status.
int run(const QStringList &arguments);
} // namespace IslandPreviewCommand
