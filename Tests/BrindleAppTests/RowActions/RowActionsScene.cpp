/*
 * Builds RowActions over a temporary home for tests and writes the scripts those tests run there.
 * The constructor creates the bin folder and the folders named in XDG_DATA_DIRS and
 * XDG_CONFIG_DIRS. make then builds an environment whose PATH is only that bin folder, a fresh
 * task controller and fresh row actions, and it wires the actions' archive and clear requests to
 * the controller. writeScript and writeRecorder put executables under the home, and waitForRecord
 * polls for the file a recorder writes.
 */
#include "RowActionsScene.h"

#include <QDir>
#include <QFile>
#include <QTest>

RowActionsScene::RowActionsScene() {
    QDir().mkpath(binFolder());
    QDir().mkpath(home.path() + "/system-data");
    QDir().mkpath(home.path() + "/system-config");
}

RowActionsScene::~RowActionsScene() = default;

// Each call replaces both the task controller and the actions, so a reference returned by an
// earlier call must not be used afterwards.
RowActions &RowActionsScene::make(const QHash<QString, QString> &extra, std::unique_ptr<RowActionPrompts> prompts) {
    QHash<QString, QString> variables{{"PATH", binFolder()},
                                      {"XDG_DATA_DIRS", home.path() + "/system-data"},
                                      {"XDG_CONFIG_DIRS", home.path() + "/system-config"}};
    // Entries in extra replace the defaults of the same name, so a test can set its own PATH.
    variables.insert(extra);
    const Environment environment = home.environment(variables);
    // The old actions are destroyed first, before the task controller their signals are connected
    // to is replaced.
    actions.reset();
    tasks = std::make_unique<TaskStatusController>(
        TaskStatusController::Collaborators{environment, &defaults, &scheduler, [] { return SessionOwnership{}; }, {}});
    // When the caller gives no prompts, the actions get prompts that record into the scene's
    // PromptLog member; this->prompts is needed because the parameter has the same name.
    RowActions::Collaborators collaborators{environment,
                                            &defaults,
                                            &model,
                                            [this] { return ownership; },
                                            &links,
                                            &windows,
                                            std::make_shared<QProcessRunner>(),
                                            prompts ? std::move(prompts)
                                                    : std::make_unique<RecordingPrompts>(this->prompts),
                                            AppText{AppLanguage::simplifiedChinese}};
    actions = std::make_unique<RowActions>(std::move(collaborators));
    // As the task tracker does.
    const auto completion = [this] { return [this](const TaskStatusController::Result &) { ++completions; }; };
    QObject::connect(actions.get(), &RowActions::archiveCompletedTasksRequested, tasks.get(),
                     [this, completion] { tasks->archiveCompletedTasks(completion()); });
    QObject::connect(actions.get(), &RowActions::clearEndedDesktopThreadsRequested, tasks.get(),
                     [this, completion] { tasks->clearEndedDesktopThreads(completion()); });
    QObject::connect(actions.get(), &RowActions::archiveTaskRequested, tasks.get(),
                     [this, completion](const TaskStatusSnapshot &task) { tasks->archiveTask(task, completion()); });
    return *actions;
}

QString RowActionsScene::writeScript(const QString &relativePath, const QByteArray &body) const {
    const QString path = home.writeFile(relativePath, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString RowActionsScene::writeRecorder(const QString &relativePath, const QString &recordName) const {
    const QByteArray record = (home.path() + "/" + recordName).toUtf8();
    // Written aside and moved into place, so that a reader never sees half of it.
    return writeScript(relativePath, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record +
                                         ".part'\n/bin/mv '" + record + ".part' '" + record + "'\n");
}

std::optional<QStringList> RowActionsScene::waitForRecord(const QString &recordName) const {
    const QString path = home.path() + "/" + recordName;
    // Polls for up to 20 seconds while letting events run; if the file is still missing by then,
    // the result is nullopt.
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 20000)) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Empty lines are dropped, so an empty argument leaves no entry in the list.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}
