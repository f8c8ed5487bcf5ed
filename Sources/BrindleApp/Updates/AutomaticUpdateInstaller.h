#pragma once

#include "BrindleApp/Updates/ReleaseFetcher.h"
#include "BrindleApp/Updates/UpdateFailure.h"
#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Foundation/PrivilegedRunner.h"
#include "BrindleCore/Foundation/SerialQueue.h"
#include "BrindleCore/Updates/GitHubRelease.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Where this copy of the program lives and what finishes an update after it quits.
struct UpdateInstallLocations {
    QString program;         // the running <prefix>/bin/BrindleApp
    QString prefix;          // the install folder that holds it
    QString waiter;          // <prefix>/lib/brindle/BrindleUpdateInstaller
    QString temporaryFolder; // where working folders are made
    QString outcomeFile;     // read at the next launch

    static UpdateInstallLocations of(const QString &program, const QString &temporaryFolder, const QString &dataFolder);
};

// Downloads a release's archive and its signature, has them checked and unpacked off the main
// thread, and starts the waiter that swaps the files in once the application has quit. It never
// shows anything; a failure says why. Main thread only.
class AutomaticUpdateInstaller : public QObject {
    Q_OBJECT
public:
    struct Result {
        Result(std::optional<UpdateFailure> failure = std::nullopt, QString detail = {})
            : failure(failure), detail(std::move(detail)) {}

        std::optional<UpdateFailure> failure; // none: the waiter has started, so quit now
        QString detail;                       // the root installer's own last words, for the log

        bool restarting() const { return !failure; }
        bool operator==(const Result &) const = default;
    };
    static constexpr int privilegedTimeoutMilliseconds = 10 * 60 * 1000;
    struct Collaborators {
        ReleaseSettings settings;
        QByteArray publicKey; // empty: this build installs nothing
        UpdateInstallLocations locations;
        qint64 applicationPid = 0;
        // Starts the waiter detached with a fixed argument list; false when it could not start.
        std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
        // For a prefix only root may write: runs the root-owned installer as root, off the main
        // thread.
        std::shared_ptr<PrivilegedRunner> privileged;
        // Whether a program may be run as root: owned by root and writable by nobody else, up
        // to "/".
        std::function<bool(const QString &program)> isRootOwned;
        // Whether this user may write a folder; none asks the system (access(2)).
        std::function<bool(const QString &folder)> isWritable;
    };

    explicit AutomaticUpdateInstaller(Collaborators collaborators, QObject *parent = nullptr);
    ~AutomaticUpdateInstaller() override;

    // `completion` runs once on the main thread; a second install while one runs fails at once.
    void install(const GitHubRelease &release, const SemanticVersion &currentVersion,
                 std::function<void(Result)> completion);
    bool isInstalling() const { return static_cast<bool>(job_); }
    // At launch, off the main thread: removes what updates of earlier runs that were killed left
    // in the temporary folder (see UpdateLeftovers).
    void sweepLeftovers(Date now);
    // Drops the running install: its transfers and its password prompt end, and its completion
    // never runs.
    void invalidate();

private:
    struct Job;
    void downloadSignature();
    void check();
    void fail(UpdateFailure failure, const QString &detail = {});
    void handOver(const QString &packageRoot);
    bool isUserWritable() const;

    Collaborators collaborators_;
    ReleaseFetcher *fetcher_;
    std::shared_ptr<Job> job_;
    // Last: at the end it waits for a package check under way, never for a password prompt,
    // which the job's cancel ends.
    SerialQueue queue_{QStringLiteral("Brindle.update")};
};
