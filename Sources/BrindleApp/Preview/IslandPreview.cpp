/*
 * Runs the island on fixture data from the command line. It can be shown locked open, played
 * through a timed open and close cycle, recorded frame by frame into a folder, or snapshotted to a
 * picture. IslandPreview owns the panel model filled by PreviewFixtures, plus the actions, the
 * screens and the IslandController. Every delayed step goes through after, whose handles stay in
 * steps_ until the preview is destroyed. The state "claude-real" takes the real time and loads
 * Claude usage and sessions from this machine. Each path ends by calling quit_, with 0 on success
 * or 1 on failure.
 */
#include "BrindleApp/Preview/IslandPreview.h"

#include "BrindleApp/Claude/ClaudeCLIUsageClient.h"
#include "BrindleApp/Claude/ClaudeDesktopUsageStore.h"
#include "BrindleApp/Claude/ClaudeUsageController.h"
#include "BrindleApp/Island/IslandController.h"
#include "BrindleApp/Preview/PreviewFixtures.h"
#include "BrindleApp/Quota/QuotaRefreshTexts.h"
#include "BrindleApp/Spine/StartMode.h"
#include "BrindleApp/Tasks/ClaudeSessionScanner.h"
#include "BrindleCore/Foundation/DisplaySession.h"
#include "BrindleCore/Foundation/Environment.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleCore/Foundation/ProcessRunner.h"
#include "BrindleCore/Foundation/QtScheduler.h"
#include "BrindleCore/Tasks/TaskStatusSnapshot.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Island/IslandView.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/StatusPanelView.h"
#include "BrindleUI/Panel/SurfaceActions.h"
#include "BrindleUI/Rendering/OffscreenRender.h"
#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QWidget>
#include <cstdio>

// Each wait counts from the step before, so the opening frames land 60, 150 and 360 ms after the
// expand (60, 60+90, 150+210), matching their names.
const QList<IslandPreview::Frame> IslandPreview::openingFrames = {
    {QStringLiteral("open-060"), 60}, {QStringLiteral("open-150"), 90}, {QStringLiteral("open-360"), 210}};
// The collapse starts in the last opening step, so these frames land 80 and 320 ms after it (80,
// 80+240).
const QList<IslandPreview::Frame> IslandPreview::closingFrames = {{QStringLiteral("close-080"), 80},
                                                                  {QStringLiteral("close-320"), 240}};

namespace {

// The preview's clearing: nothing leaves it; it edits the fixture in place.
void clearFixture(StatusPanelModel &model) {
    // Only tasks with a clearable status are dropped; the rest keep their order.
    QList<TaskStatusSnapshot> kept;
    for (const TaskStatusSnapshot &task : model.tasks())
        if (!TaskExecutionStatuses::isClearable(task.status)) kept << task;
    // Announced only when something changed.
    if (kept == model.tasks() && model.desktopThreads().isEmpty() && model.desktopThreadGroups().isEmpty() &&
        model.cliProcesses().isEmpty() && !model.hasCompletedTasks())
        return;
    model.updateTasks(kept, {}, {}, {}, false);
}

} // namespace

IslandPreview::IslandPreview(const QString &state, const QStringList &arguments, SettingsStore &defaults,
                             Scheduler &scheduler, const Environment &environment, std::function<void(int)> quit,
                             QObject *parent)
    : QObject(parent), state_(PreviewFixtures::normalizedState(state)), scheduler_(scheduler), quit_(std::move(quit)) {
    // "claude-real" is the one state that reads live data. It uses the scheduler's current time
    // instead of the fixture's, and fetches real usage after the fixture is applied.
    const bool realClaude = state_ == QLatin1String("claude-real");
    date_ = realClaude ? scheduler_.now() : PreviewFixtures::fixtureTime(state_);
    model_ = std::make_unique<StatusPanelModel>(defaults, scheduler_);
    // The fixture is applied before the island controller is made.
    PreviewFixtures::apply(*model_, state_, arguments, scheduler_.now());
    if (realClaude) startRealClaude(environment);
    // The island's own texts are Chinese in the preview, whatever the desktop's language.
    screens_ = std::make_unique<IslandScreenList>(model_->displaySettings());
    // Nothing else leaves the preview, and every row's opener answers `unavailable`.
    actions_ = std::make_unique<SurfaceActions>();
    connect(actions_.get(), &SurfaceActions::clearCompletedTasksRequested, this,
            [model = model_.get()] { clearFixture(*model); });
    controller_ = std::make_unique<IslandController>(
        IslandController::Collaborators{.model = *model_,
                                        .text = AppText{AppLanguage::simplifiedChinese},
                                        .actions = *actions_,
                                        .scheduler = scheduler_,
                                        .screens = *screens_});
}

// The pending step handles go first and the controller next, ahead of the model, actions and
// screens it was built from.
IslandPreview::~IslandPreview() {
    steps_.clear();
    controller_.reset();
}

void IslandPreview::startRealClaude(const Environment &environment) {
    // One clock is shared by the CLI client and the usage controller.
    const auto clock = std::make_shared<SystemClock>();
    claudeUsage_ = std::make_unique<ClaudeUsageController>(
        ClaudeCLIUsageClient(std::make_shared<QProcessRunner>(), environment, clock),
        ClaudeDesktopUsageStore(ClaudeCLIUsageClient::homeFolder(environment)), clock);
    const QPointer<IslandPreview> self(this);
    // The guard drops a result that arrives after the preview is gone.
    claudeUsage_->check([self](ClaudeUsageSource::Result result) {
        if (!self) return;
        StatusPanelModel &model = *self->model_;
        // The same lines the running application shows for this result.
        const QuotaStatusTexts texts = QuotaRefreshTexts::claude(result);
        // A reading carries the snapshot and whether it is stale. Any other result leaves no
        // snapshot but still sets the status and detail lines.
        if (const auto *reading = std::get_if<ClaudeUsageSource::Snapshot>(&result))
            model.updateClaude(reading->snapshot, texts.status, texts.detail, reading->stale);
        else
            model.updateClaude(std::nullopt, texts.status, texts.detail, false);
        // The clock moves to the real time, so the fresh reading is shown as of now.
        model.updateNow(self->scheduler_.now());
    });
    // Sessions are scanned once, at start, with the scheduler's current time.
    model_->updateClaudeSessions(ClaudeSessionScanner(environment).scan(scheduler_.now()));
}

void IslandPreview::after(double seconds, std::function<void()> step) {
    // Handles are never removed before destruction, so every call grows steps_ and keeps its step
    // alive as long as the preview.
    steps_.push_back(scheduler_.singleShot(seconds, std::move(step)));
}

void IslandPreview::expandAsClicked() {
    // The island is opened as a click would open it, then the model's clock is set to date_.
    controller_->open();
    model_->updateNow(date_);
}

void IslandPreview::show() {
    controller_->setEnabled(true, true);
    controller_->setLockedOpen(true);
    model_->updateNow(date_);
}

void IslandPreview::demoCycle() {
    // Timeline, each wait counted from this call: expand at 1.5 s, collapse at 2.6, expand at 3.3,
    // collapse at 4.4, quit at 5.2. The recording's waits work differently.
    controller_->setEnabled(true, false);
    after(1.5, [this] { expandAsClicked(); });
    after(2.6, [this] { controller_->collapse(); });
    after(3.3, [this] { expandAsClicked(); });
    after(4.4, [this] { controller_->collapse(); });
    after(5.2, [this] { quit_(0); });
}

void IslandPreview::recordAnimation(const QString &folder) {
    controller_->setEnabled(true, false);
    // mkpath also succeeds for a folder that already exists; isWritable then checks that it can be
    // written to.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        // Said at once, from the event loop: a recording that writes nothing is no recording.
        recordingFailed_ = true;
        // Delayed by 0 seconds rather than run now: quit_ calls QCoreApplication::exit, which does
        // nothing before exec has started the event loop.
        after(0, [this, folder] {
            failRecording(QStringLiteral("Could not record into %1: the folder cannot be "
                                         "made or written to.")
                              .arg(folder));
        });
        return;
    }
    // Each wait starts when the step before it ends, as a camera would see the movement.
    recording_.clear();
    // The first step waits 0.1 s, captures the collapsed island as "closed", then expands it; the
    // opening waits count from that expand.
    recording_.append({0.1, [this, folder] {
                           capture(folder, QStringLiteral("closed"));
                           expandAsClicked();
                       }});
    for (qsizetype i = 0; i < openingFrames.size(); ++i) {
        const Frame frame = openingFrames[i];
        // The last opening step also starts the collapse, so the closing waits count from it.
        const bool last = i + 1 == openingFrames.size();
        recording_.append({frame.waitMs / 1000.0, [this, folder, frame, last] {
                               capture(folder, frame.name);
                               if (last) controller_->collapse();
                           }});
    }
    for (const Frame &frame : closingFrames)
        recording_.append({frame.waitMs / 1000.0, [this, folder, frame] { capture(folder, frame.name); }});
    // Runs right after the last frame and writes frames.json through QSaveFile, so a failed write
    // leaves no partial file; only then does the preview quit with 0.
    recording_.append({0, [this, folder] {
                           QSaveFile file(QDir(folder).filePath(QStringLiteral("frames.json")));
                           const QByteArray json = QJsonDocument(frames_).toJson(QJsonDocument::Indented);
                           if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
                               failRecording(
                                   QStringLiteral("Could not write %1: %2.").arg(file.fileName(), file.errorString()));
                               return;
                           }
                           quit_(0);
                       }});
    runRecordingStep(0);
}

void IslandPreview::runRecordingStep(qsizetype index) {
    // After a failure the chain stops: no later step is scheduled.
    if (recordingFailed_ || index >= recording_.size()) return;
    after(recording_[index].wait, [this, index] {
        // The next step is scheduled only once this one has run, which makes each wait relative to
        // the step before.
        recording_[index].run();
        runRecordingStep(index + 1);
    });
}

void IslandPreview::capture(const QString &folder, const QString &name) {
    // After a failure nothing more is written, even by the rest of a step that is already running.
    if (recordingFailed_) return;
    // Rendered offscreen at snapshotPixelRatio from the controller's hosting widget, not grabbed
    // from the screen.
    const QImage image = OffscreenRender::render(*controller_->hosting(), snapshotPixelRatio);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (QString error; !OffscreenRender::writePng(image, path, &error)) {
        failRecording(QStringLiteral("Could not write the frame %1: %2.").arg(path, error));
        return;
    }
    // frames.json gets the window's geometry on screen, not the rendered image's size.
    const QRect frame = controller_->window()->geometry();
    // JSON objects keep their keys sorted.
    frames_.append(QJsonObject{{QStringLiteral("name"), name},
                               {QStringLiteral("width"), frame.width()},
                               {QStringLiteral("height"), frame.height()},
                               {QStringLiteral("top"), frame.top()}});
}

void IslandPreview::failRecording(const QString &reason) {
    recordingFailed_ = true;
    // The reason goes to stdout with an immediate flush, so it is out before the event loop ends.
    std::fprintf(stdout, "%s\n", qPrintable(reason));
    std::fflush(stdout);
    quit_(1);
}

bool IslandPreview::snapshotIsland(const QString &path, QString *error) {
    return OffscreenRender::writePng(OffscreenRender::render(*controller_->hosting(), snapshotPixelRatio), path, error);
}

bool IslandPreview::snapshotStatusPanel(const QString &path, QString *error) {
    // Always Chinese and dark; every action does nothing and no task offers to resume.
    SurfaceActions none;
    // Made on the stack for this one picture and sized to its size hint, since it is never shown
    // in a window.
    StatusPanelView view(*model_, AppText{AppLanguage::simplifiedChinese}, none, PanelTheme{true});
    view.resize(view.sizeHint());
    return OffscreenRender::writePng(OffscreenRender::render(view, snapshotPixelRatio), path, error);
}

void IslandPreview::scheduleSnapshot(const QString &path, bool statusPanel) {
    // "claude-real" waits its own, separate delay, so the real usage check can answer before the
    // picture is taken.
    const double wait = state_ == QLatin1String("claude-real") ? realClaudeSnapshotDelaySeconds : snapshotDelaySeconds;
    after(wait, [this, path, statusPanel] {
        QString error;
        const bool written = statusPanel ? snapshotStatusPanel(path, &error) : snapshotIsland(path, &error);
        if (!written) {
            std::fprintf(stdout, "Could not write the picture to %s: %s.\n", qPrintable(path), qPrintable(error));
            std::fflush(stdout);
        }
        // The preview quits after the picture either way: 0 when it was written, 1 when not.
        quit_(written ? 0 : 1);
    });
}

// The command line.

namespace IslandPreviewCommand {

bool writesFilesOnly(const QStringList &arguments) {
    // Either flag means the run only writes files, so the Wayland placement warning is left out.
    return CommandLine::value(arguments, QStringLiteral("--snapshot")).has_value() ||
           CommandLine::value(arguments, QStringLiteral("--animation-dir")).has_value();
}

int run(const QStringList &arguments) {
    // The preview's windows may close or never show, so only quit_ ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Without --state, the "tasks" fixture is shown.
    const QString state = CommandLine::value(arguments, QStringLiteral("--state")).value_or(QStringLiteral("tasks"));
    const Environment environment = Environment::fromProcess();
    JsonFileSettingsStore defaults(environment.settingsFilePath(QString::fromLatin1(IslandPreview::settingsSuite)));
    QtScheduler scheduler;
    const DisplaySession display = DisplaySession::of(environment, QGuiApplication::platformName());
    ButtonHelpPresenter help(scheduler, ButtonHelpPresenter::systemPointer(display));
    help.makeCurrent();
    if (!writesFilesOnly(arguments) && !display.placesOwnWindows())
        std::fputs("The island cannot be placed on Wayland; the compositor decides where it shows.\n", stderr);

    IslandPreview preview(state, arguments, defaults, scheduler, environment,
                          [](int status) { QCoreApplication::exit(status); });
    // The fixture's writes are delivered before anything is drawn.
    QCoreApplication::processEvents();

    // --animation-dir wins over --demo-cycle, and either replaces the plain locked-open show.
    if (const auto folder = CommandLine::value(arguments, QStringLiteral("--animation-dir")))
        preview.recordAnimation(*folder);
    else if (CommandLine::contains(arguments, QStringLiteral("--demo-cycle")))
        preview.demoCycle();
    else
        preview.show();
    // A snapshot can be added to any mode; whichever calls quit_ first ends the run.
    if (const auto path = CommandLine::value(arguments, QStringLiteral("--snapshot")))
        preview.scheduleSnapshot(*path, CommandLine::contains(arguments, QStringLiteral("--status-panel")));
    // Returns the status that quit_ passed to QCoreApplication::exit.
    return QApplication::exec();
}

} // namespace IslandPreviewCommand
