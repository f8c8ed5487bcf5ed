#include "BrindleApp/Updates/AutomaticUpdateInstaller.h"

#include "BrindleCore/Updates/ReleaseRequests.h"
#include "BrindleUpdate/ElfMachine.h"
#include "BrindleUpdate/UpdatePackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

struct AutomaticUpdateInstaller::Job {
    GitHubRelease release;
    GitHubReleaseAsset archive;
    SemanticVersion version;
    ReleaseRequest signatureRequest;
    QString workingDirectory;
    std::unique_ptr<QFile> file;
    std::function<void(Result)> completion;
};

UpdateInstallLocations UpdateInstallLocations::of(const QString &program, const QString &temporaryFolder,
                                                  const QString &dataFolder) {
    const QString canonical = QFileInfo(program).canonicalFilePath();
    const QString prefix = QFileInfo(QFileInfo(canonical).path()).path();
    return UpdateInstallLocations{canonical, prefix, prefix + QStringLiteral("/lib/brindle/BrindleUpdateInstaller"),
                                  temporaryFolder, dataFolder + QStringLiteral("/update-outcome.json")};
}

AutomaticUpdateInstaller::AutomaticUpdateInstaller(Collaborators collaborators, QObject *parent)
    : QObject(parent), collaborators_(std::move(collaborators)), fetcher_(new ReleaseFetcher(this)) {}

AutomaticUpdateInstaller::~AutomaticUpdateInstaller() = default;

namespace {
bool writableByUser(const QString &path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }
} // namespace

void AutomaticUpdateInstaller::install(const GitHubRelease &release, const SemanticVersion &currentVersion,
                                       std::function<void(Result)> completion) {
    if (job_) return completion(Result::failure);
    const ReleaseSettings &settings = collaborators_.settings;
    const auto version = release.eligibleVersion(settings);
    const auto archive = release.eligibleUpdateAsset(settings);
    const auto signature = release.signatureAsset(settings);
    if (!version || !archive || !signature || collaborators_.publicKey.isEmpty()) return completion(Result::failure);
    const auto archiveRequest = ReleaseRequests::download(*archive, currentVersion);
    const auto signatureRequest = ReleaseRequests::download(*signature, currentVersion);
    if (!archiveRequest || !signatureRequest) return completion(Result::failure);

    // Only a copy laid out as installed can be updated. Where the user may write, the user's own
    // waiter swaps the files; elsewhere only a root-owned installer may, through pkexec.
    const UpdateInstallLocations &where = collaborators_.locations;
    if (!where.program.endsWith(QStringLiteral("/bin/BrindleApp")) || !QFileInfo(where.waiter).isExecutable())
        return completion(Result::failure);
    if (!isUserWritable() &&
        (!collaborators_.privileged || !collaborators_.isRootOwned || !collaborators_.isRootOwned(where.waiter)))
        return completion(Result::failure);

    const QString working = where.temporaryFolder + QStringLiteral("/BrindleUpdate-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdir(QFile::encodeName(working).constData(), 0700) != 0) return completion(Result::failure);

    auto job = std::make_shared<Job>();
    job->release = release;
    job->archive = *archive;
    job->version = *version;
    job->signatureRequest = *signatureRequest;
    job->workingDirectory = working;
    job->completion = std::move(completion);
    job->file = std::make_unique<QFile>(working + u'/' + settings.archiveName);
    job_ = job;
    if (!job->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) return finish(Result::failure);

    QPointer<AutomaticUpdateInstaller> self(this);
    fetcher_->fetchToFile(*archiveRequest, archive->size, job->file.get(), [self, job](bool ok) {
        if (!self || self->job_ != job) return;
        job->file->close();
        if (!ok) return self->finish(Result::failure);
        self->downloadSignature();
    });
}

void AutomaticUpdateInstaller::downloadSignature() {
    QPointer<AutomaticUpdateInstaller> self(this);
    const auto job = job_;
    fetcher_->fetch(job->signatureRequest, GitHubReleaseAsset::signatureSize,
                    [self, job](std::optional<QByteArray> signature) {
                        if (!self || self->job_ != job) return;
                        QFile file(job->file->fileName() + QStringLiteral(".sig"));
                        if (!signature || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                            file.write(*signature) != signature->size() || !file.flush())
                            return self->finish(Result::failure);
                        file.close();
                        self->check();
                    });
}

void AutomaticUpdateInstaller::check() {
    const auto job = job_;
    const UpdatePackageInputs inputs{job->file->fileName(),
                                     job->file->fileName() + QStringLiteral(".sig"),
                                     job->archive,
                                     job->version,
                                     job->workingDirectory,
                                     collaborators_.publicKey,
                                     ElfMachine::ofThisProgram().value_or(0)};
    QPointer<AutomaticUpdateInstaller> self(this);
    // Hashing up to 100 MiB and unpacking block; the answer hops back to the main thread.
    QThreadPool::globalInstance()->start([self, job, inputs] {
        auto prepared = UpdatePackage::prepare(inputs);
        QMetaObject::invokeMethod(
            qApp,
            [self, job, prepared = std::move(prepared)] {
                if (!self || self->job_ != job) return;
                if (prepared.isFailure()) return self->finish(Result::failure);
                self->handOver(prepared.value().packageRoot);
            },
            Qt::QueuedConnection);
    });
}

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
    auto started = [this, job](bool ok) {
        if (!ok) return finish(Result::failure);
        job_.reset(); // the waiter owns the working folder now
        job->completion(Result::restarting);
    };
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
    request.outputLimit = 64 * 1024;
    QPointer<AutomaticUpdateInstaller> self(this);
    QThreadPool::globalInstance()->start(
        [self, job, started, where, pid, version, request, privileged = collaborators_.privileged] {
            const bool succeeded = privileged->run(request).succeeded();
            QMetaObject::invokeMethod(
                qApp,
                [self, job, started, where, pid, version, succeeded] {
                    if (!self || self->job_ != job) return;
                    if (!succeeded) return self->finish(Result::failure); // refused, cancelled or failed
                    started(self->collaborators_.startDetached(where.waiter,
                                                               {QStringLiteral("--restart-after"), pid, where.prefix,
                                                                job->workingDirectory, version, where.outcomeFile}));
                },
                Qt::QueuedConnection);
        });
}

void AutomaticUpdateInstaller::finish(Result result) {
    const auto job = std::move(job_);
    job_.reset();
    if (job->file) job->file->close();
    QDir(job->workingDirectory).removeRecursively();
    job->completion(result);
}

void AutomaticUpdateInstaller::invalidate() {
    // Forgotten first: the transfers that the cancel ends must find no install to complete.
    const auto job = std::move(job_);
    job_.reset();
    fetcher_->cancelAll();
    if (job) QDir(job->workingDirectory).removeRecursively();
}
