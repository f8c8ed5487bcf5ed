/*
 * Runs at most one automatic update at a time, from download to handover. install checks the
 * release and this copy, makes a private working folder and starts a chain: archive download,
 * signature download, package check on the serial queue, then handOver, which starts the user's
 * waiter or runs the root installer through the privileged runner. job_ marks the running install:
 * each asynchronous step captures its job and returns as soon as job_ no longer points to it, so
 * fail and invalidate, which both reset job_, silence late callbacks. fail also deletes the
 * working folder and runs the completion with the reason.
 */
#include "BrindleApp/Updates/AutomaticUpdateInstaller.h"

#include "BrindleApp/Updates/UpdateLeftovers.h"
#include "BrindleApp/Updates/UpdateTexts.h"
#include "BrindleCore/Foundation/MainThread.h"
#include "BrindleCore/Updates/ReleaseRequests.h"
#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/PrivilegedInstall.h"
#include "BrindleUpdate/UpdateLog.h"
#include "BrindleUpdate/UpdateOutcome.h"
#include "BrindleUpdate/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

// One install's state, shared between the installer and its callbacks and queued work. The
// signature is written beside the archive file, at the same name with ".sig" appended.
struct AutomaticUpdateInstaller::Job {
    GitHubRelease release;
    GitHubReleaseAsset archive;
    SemanticVersion version;
    ReleaseRequest signatureRequest;
    QString workingDirectory;
    std::unique_ptr<QFile> file;
    std::function<void(Result)> completion;
    // Set when the install is dropped: a password prompt still open is closed.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

// The prefix is the parent of the folder that holds the resolved program, for example
// "/opt/brindle/bin/BrindleApp" gives "/opt/brindle" and the waiter
// "/opt/brindle/lib/brindle/BrindleUpdateInstaller". Links are resolved first, so the prefix is
// the real install folder.
UpdateInstallLocations UpdateInstallLocations::of(const QString &program, const QString &temporaryFolder,
                                                  const QString &dataFolder) {
    const QString canonical = QFileInfo(program).canonicalFilePath();
    const QString prefix = QFileInfo(QFileInfo(canonical).path()).path();
    return UpdateInstallLocations{canonical, prefix, prefix + QStringLiteral("/lib/brindle/BrindleUpdateInstaller"),
                                  temporaryFolder, dataFolder + QStringLiteral("/update-outcome.json")};
}

AutomaticUpdateInstaller::AutomaticUpdateInstaller(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)), fetcher_(new ReleaseFetcher(this)) {}

// Only the shared cancel flag is set here; the privileged request holds the same flag, so a
// password prompt still open is ended even while queued work keeps the job alive.
AutomaticUpdateInstaller::~AutomaticUpdateInstaller() {
    if (job_) job_->cancelled->store(true);
}

namespace {
// access(2) with W_OK answers for the real user id; 0 means the write is permitted.
bool writableByUser(const QString &path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

// An exit status the failure table knows is kept, an unknown one becomes rootUnavailable, and a
// timeout or cancel counts as declined authorization.
UpdateFailure rootFailure(const ProcessOutcome &outcome) {
    switch (outcome.status) {
    case ProcessOutcome::Status::exited:
        return UpdateFailures::fromRootStatus(outcome.exitCode).value_or(UpdateFailure::rootUnavailable);
    case ProcessOutcome::Status::timedOut:
    case ProcessOutcome::Status::cancelled:
        return UpdateFailure::authorizationDeclined; // the password prompt was left open
    default:
        return UpdateFailure::rootUnavailable;
    }
}

// The last line the root installer (or pkexec) wrote on standard error.
QString lastLineSaid(const ProcessOutcome &outcome) {
    // Trimming first drops the final newline, so the last element is the last text written; split
    // always returns at least one element, so constLast is valid on empty output. The result is
    // capped at 500 characters.
    const QList<QByteArray> lines = outcome.standardError.trimmed().split('\n');
    return QString::fromUtf8(lines.constLast()).trimmed().left(500);
}

// What the root installer (or pkexec) said, or how it ended.
QString rootDetail(const ProcessOutcome &outcome) {
    // For an exit, UpdateFailures formats the status with the line; otherwise the line wins over a
    // fixed account of how the run ended. The 10 minutes match privilegedTimeoutMilliseconds.
    const QString said = lastLineSaid(outcome);
    if (outcome.status == ProcessOutcome::Status::exited) return UpdateFailures::rootDetail(outcome.exitCode, said);
    if (!said.isEmpty()) return said;
    if (outcome.status == ProcessOutcome::Status::failedToStart) return QStringLiteral("pkexec could not be started");
    if (outcome.status == ProcessOutcome::Status::crashed) return QStringLiteral("it crashed");
    if (outcome.status == ProcessOutcome::Status::timedOut) return QStringLiteral("no answer within 10 minutes");
    return {};
}
// Root refused the update after the application began to quit, with nobody left to tell: the
// next launch is told instead, as of a waiter's outcome. A prompt that the quit itself ended
// (pkexec stopped, or its own 126 or 127 after it) is no refusal.
void keepRootRefusal(const ProcessOutcome &outcome, const QString &version, const QString &outcomeFile) {
    // Only a positive status can map to a failure, so 0 or a negative code returns quietly, as do
    // unknown statuses and a declined authorization.
    const int status = outcome.exitCode;
    const auto failure = status > 0 ? UpdateFailures::fromRootStatus(status) : std::nullopt;
    if (!failure || failure == UpdateFailure::authorizationDeclined) return;
    const QString said = lastLineSaid(outcome);
    qCWarning(updateLog).noquote() << "Automatic update failed while quitting:"
                                   << UpdateTexts::failureReason(*failure, AppLanguage::english)
                                   << QStringLiteral("(%1)").arg(UpdateFailures::rootDetail(status, said));
    // The outcome file is what the next launch reads; a failed write is only logged.
    if (!UpdateOutcome::write(outcomeFile, UpdateOutcome::refusedByRoot(version, status, said)))
        qCWarning(updateLog).noquote() << "Could not keep the update's outcome in" << outcomeFile;
}
} // namespace

void AutomaticUpdateInstaller::install(const GitHubRelease &release, const SemanticVersion &currentVersion,
                                       std::function<void(Result)> completion) {
    // Refusals run the completion at once, before any job or folder exists, so there is nothing to
    // clean up.
    const auto refuse = [&completion](UpdateFailure failure) { completion(Result{failure}); };
    // A second request fails with installRunning and leaves the running job untouched.
    if (job_) return refuse(UpdateFailure::installRunning);
    if (collaborators_.publicKey.isEmpty()) return refuse(UpdateFailure::noSigningKey);
    const ReleaseSettings &settings = collaborators_.settings;
    const auto version = release.eligibleVersion(settings);
    const auto archive = release.eligibleUpdateAsset(settings);
    const auto signature = release.signatureAsset(settings);
    // The version, archive and signature must all be eligible under the release settings.
    if (!version || !archive || !signature) return refuse(UpdateFailure::notInstallable);
    const auto archiveRequest = ReleaseRequests::download(*archive, currentVersion);
    const auto signatureRequest = ReleaseRequests::download(*signature, currentVersion);
    if (!archiveRequest || !signatureRequest) return refuse(UpdateFailure::notInstallable);

    // Only a copy laid out as installed can be updated. Where the user may write, the user's own
    // waiter swaps the files; elsewhere only a root-owned installer may, through pkexec.
    const UpdateInstallLocations &where = collaborators_.locations;
    // The running program must sit at <prefix>/bin/BrindleApp and the waiter must be executable.
    if (!where.program.endsWith(QStringLiteral("/bin/BrindleApp")) || !QFileInfo(where.waiter).isExecutable())
        return refuse(UpdateFailure::notInstalledCopy);
    // When bin or lib/brindle is not writable, the update needs a privileged runner, an ownership
    // check and a waiter that check accepts as root-owned.
    if (!isUserWritable() &&
        (!collaborators_.privileged || !collaborators_.isRootOwned || !collaborators_.isRootOwned(where.waiter)))
        return refuse(UpdateFailure::noRootInstaller);

    // The folder name is "BrindleUpdate-" plus an upper-case UUID without braces; mode 0700 keeps
    // it private, and mkdir fails if the name already exists.
    const QString working = where.temporaryFolder + QStringLiteral("/BrindleUpdate-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdir(QFile::encodeName(working).constData(), 0700) != 0) return refuse(UpdateFailure::workingFolder);

    auto job = std::make_shared<Job>();
    job->release = release;
    job->archive = *archive;
    job->version = *version;
    job->signatureRequest = *signatureRequest;
    job->workingDirectory = working;
    job->completion = std::move(completion);
    job->file = std::make_unique<QFile>(working + u'/' + settings.archiveName);
    // job_ is set before the file opens because fail reads job_ to close the file and remove the
    // folder.
    job_ = job;
    // NewOnly refuses to reuse a file already at that path.
    if (!job->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(UpdateFailure::workingFolder);

    QPointer<AutomaticUpdateInstaller> self(this);
    // The file is closed before ok is looked at, so a failed download also leaves no open handle.
    fetcher_->fetchToFile(*archiveRequest, archive->size, job->file.get(), [self, job](bool ok) {
        if (!self || self->job_ != job) return;
        job->file->close();
        if (!ok) return self->fail(UpdateFailure::downloadFailed);
        self->downloadSignature();
    });
}

void AutomaticUpdateInstaller::downloadSignature() {
    QPointer<AutomaticUpdateInstaller> self(this);
    const auto job = job_;
    // The fetch is limited to signatureSize bytes.
    fetcher_->fetch(job->signatureRequest, GitHubReleaseAsset::signatureSize,
                    [self, job](const ReleaseFetcher::Fetched &fetched) {
                        if (!self || self->job_ != job) return;
                        if (fetched.isFailure()) return self->fail(UpdateFailure::downloadFailed);
                        const QByteArray &signature = fetched.value();
                        QFile file(job->file->fileName() + QStringLiteral(".sig"));
                        // The whole signature must be written and flushed; a short write fails as
                        // workingFolder.
                        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                            file.write(signature) != signature.size() || !file.flush())
                            return self->fail(UpdateFailure::workingFolder);
                        file.close();
                        self->check();
                    });
}

void AutomaticUpdateInstaller::check() {
    const auto job = job_;
    // The machine of this running program is passed so the package can be matched to it; 0 when it
    // cannot be determined.
    const UpdatePackageInputs inputs{job->file->fileName(),
                                     job->file->fileName() + QStringLiteral(".sig"),
                                     job->archive,
                                     job->version,
                                     job->workingDirectory,
                                     collaborators_.publicKey,
                                     ElfMachine::ofThisProgram().value_or(0)};
    // Hashing up to 100 MiB and unpacking block; the answer hops back to the main thread.
    queue_.async([this, job, inputs] {
        auto prepared = UpdatePackage::prepare(inputs);
        // Back on this object's thread; job_ differs from job when the install failed or was
        // dropped during the check.
        runOnContextThread(this, [this, job, prepared = std::move(prepared)] {
            if (job_ != job) return;
            if (prepared.isFailure()) return fail(UpdateFailures::fromPackage(prepared.error()));
            handOver(prepared.value().packageRoot);
        });
    });
}

// Both prefix/bin and prefix/lib/brindle must be writable; the collaborator's test is used when
// given, access(2) otherwise.
bool AutomaticUpdateInstaller::isUserWritable() const {
    const QString &prefix = collaborators_.locations.prefix;
    const auto writable = collaborators_.isWritable ? collaborators_.isWritable : writableByUser;
    return writable(prefix + QStringLiteral("/bin")) && writable(prefix + QStringLiteral("/lib/brindle"));
}

void AutomaticUpdateInstaller::handOver(const QString &packageRoot) {
    const auto job = job_;
    const UpdateInstallLocations &where = collaborators_.locations;
    const QString pid = QString::number(collaborators_.applicationPid);
    const QString version = ReleaseRequests::versionText(job->version);
    // On success job_ is reset before the completion, so the working folder is kept for the waiter
    // and isInstalling is already false; a failure goes through fail, which deletes the folder.
    auto started = [this, job](bool ok) {
        if (!ok) return fail(UpdateFailure::waiterNotStarted);
        job_.reset(); // the waiter owns the working folder now
        job->completion(Result{});
    };
    // The waiter gets --wait with the pid, package root, prefix, working folder, version and
    // outcome file.
    if (isUserWritable())
        return started(
            collaborators_.startDetached(where.waiter, {QStringLiteral("--wait"), pid, packageRoot, where.prefix,
                                                        job->workingDirectory, version, where.outcomeFile}));

    // Root verifies its own copy of the download; the user's waiter only starts the result.
    const QString archive = job->file->fileName();
    ProcessRequest request;
    request.program = where.waiter;
    request.arguments = {QStringLiteral("--install-as-root"), archive, archive + QStringLiteral(".sig"), version, pid};
    // The user may take a while over the password; a prompt left open is not waited on for ever.
    request.timeoutMilliseconds = privilegedTimeoutMilliseconds;
    // Caps the output kept from the root run at 64 KiB.
    request.outputLimit = 64 * 1024;
    request.keepStandardError = true; // root's reason for a refusal
    request.cancelled = job->cancelled;
    // The runner and starter are captured by value so the worker can still use them after the
    // installer has gone.
    queue_.async([this, job, started, where, pid, version, request, privileged = collaborators_.privileged,
                  startDetached = collaborators_.startDetached] {
        // Blocks the queue's thread until the root run exits, times out or is cancelled through
        // job->cancelled.
        const ProcessOutcome outcome = privileged->run(request);
        if (job->cancelled->load()) {
            // The application quit once the password was given: root has staged the update and
            // swaps it in now that the application is gone. Its outcome is left for the next
            // launch, and nothing is started behind the user's back.
            if (outcome.exitCode == 0)
                startDetached(where.waiter, {QStringLiteral("--report-after"), pid, where.prefix, job->workingDirectory,
                                             version, where.outcomeFile});
            else
                keepRootRefusal(outcome, version, where.outcomeFile);
            return;
        }
        // On the main thread, a root run that did not succeed fails with its mapped reason and
        // root's own words; success starts the waiter with --restart-after.
        runOnContextThread(this, [this, job, started, where, pid, version, outcome] {
            if (job_ != job) return;
            if (!outcome.succeeded()) return fail(rootFailure(outcome), rootDetail(outcome));
            started(collaborators_.startDetached(where.waiter, {QStringLiteral("--restart-after"), pid, where.prefix,
                                                                job->workingDirectory, version, where.outcomeFile}));
        });
    });
}

void AutomaticUpdateInstaller::fail(UpdateFailure failure, const QString &detail) {
    // Expects a current job. job_ is empty before the completion runs, so the completion may start
    // a new install.
    const auto job = std::move(job_);
    job_.reset();
    if (job->file) job->file->close();
    // Removes the archive, the signature and anything unpacked.
    QDir(job->workingDirectory).removeRecursively();
    job->completion(Result{failure, detail});
}

void AutomaticUpdateInstaller::sweepLeftovers(Date now) {
    queue_.async([folder = collaborators_.locations.temporaryFolder, now] {
        // The effective user id is passed along so the sweep can tell this user's leftovers apart.
        const QStringList removed = UpdateLeftovers::sweep(folder, now, ::geteuid());
        for (const QString &path : removed)
            qCInfo(updateLog).noquote() << "Removed the working folder of an update that never finished:" << path;
    });
}

void AutomaticUpdateInstaller::invalidate() {
    // Forgotten first: the transfers that the cancel ends must find no install to complete.
    const auto job = std::move(job_);
    job_.reset();
    fetcher_->cancelAll();
    // With no install running, only the transfers are cancelled.
    if (!job) return;
    // Ends a password prompt still open; the queued root work then sees the flag and reports to
    // the next launch instead of delivering.
    job->cancelled->store(true);
    QDir(job->workingDirectory).removeRecursively();
}
