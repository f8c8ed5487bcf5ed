#include "BrindleApp/NodeScore/ProcessNodeVideoPage.h"

#include "BrindleApp/NodeScore/NodeVideoPageDocument.h"
#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Time the program has to leave on its own once told to, before it is killed.
constexpr int leaveMilliseconds = 5000;
// What the app's quitting waits for a killed program to be gone.
constexpr int quitWaitMilliseconds = 500;
} // namespace

ProcessNodeVideoPage::ProcessNodeVideoPage(QString program, bool isRoot, ProxyFor proxyFor, QObject *parent)
    : NodeVideoPage(parent), program_(std::move(program)), isRoot_(isRoot), proxyFor_(std::move(proxyFor)) {}

QJsonObject ProcessNodeVideoPage::proxyJson(const ProxyChoice &choice) {
    if (choice.kind != ProxyChoice::Kind::http && choice.kind != ProxyChoice::Kind::socks5)
        return {{u"kind"_s, u"direct"_s}};
    return {{u"kind"_s, choice.kind == ProxyChoice::Kind::http ? u"http"_s : u"socks5"_s},
            {u"host"_s, choice.host},
            {u"port"_s, choice.port},
            {u"user"_s, choice.user},
            {u"password"_s, choice.password}};
}

ProcessNodeVideoPage::~ProcessNodeVideoPage() {
    if (process_) {
        QObject::disconnect(process_, nullptr, this, nullptr);
        process_->kill();
        process_->waitForFinished(1000);
        delete process_;
    }
}

QString ProcessNodeVideoPage::locate(const QString &applicationFilePath) {
    const QString folder = QFileInfo(applicationFilePath).absolutePath();
    const QString name = QString::fromLatin1(programName);
    for (const QString &candidate : {folder + u'/' + name, QDir::cleanPath(folder + u"/../lib/brindle/"_s + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return {};
}

std::optional<QString> ProcessNodeVideoPage::unavailableReason() const {
    if (program_.isEmpty()) return NodeScoreTexts::videoProbeMissing(QString::fromLatin1(programName));
    // Chromium refuses to sandbox its renderers for root, and the sandbox stays on.
    if (isRoot_) return NodeScoreTexts::videoSandboxUnavailableAsRoot();
    return std::nullopt;
}

void ProcessNodeVideoPage::load(const QString &html, const QUrl &origin, const QString &token) {
    if (unavailableReason() || process_) return;
    // The player, and the video with it, come the way the settings give for the player's host;
    // another way would measure another path.
    const ProxyChoice proxy = proxyFor_ ? proxyFor_(NodeVideoPageDocument::playerScript()) : ProxyChoice::direct();
    if (proxy.kind == ProxyChoice::Kind::unsupported) {
        const QString reason = NodeScoreTexts::proxyUnsupported(proxy.given, AppLanguage::simplifiedChinese);
        QMetaObject::invokeMethod(
            this, [this, reason] { Q_EMIT failed(reason); }, Qt::QueuedConnection);
        return;
    }
    auto *process = new QProcess(this);
    process_ = process;
    errors_.clear();
    lastErrorLine_.clear();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Chromium pauses the media of a page nobody shows: the program shows its page, on a display
    // of its own that no one sees.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process->setProcessEnvironment(environment);
    // Killed with the app however the app ends, even by a crash: a program left over would play on.
    process->setChildProcessModifier([app = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != app) ::_exit(127);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &ProcessNodeVideoPage::readLines);
    connect(process, &QProcess::readyReadStandardError, this, &ProcessNodeVideoPage::readErrors);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        programEnded(process, [this, code, status] {
            return status == QProcess::CrashExit ? NodeScoreTexts::videoProgramCrashed(code, lastErrorLine_)
                                                 : NodeScoreTexts::videoProgramExited(code, lastErrorLine_);
        });
    });
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            programEnded(process,
                         [error = process->errorString()] { return NodeScoreTexts::videoProgramNotStarted(error); });
    });
    process->start(program_, {});
    if (process != process_) return; // it could not start
    const QJsonObject request{
        {u"html"_s, html}, {u"origin"_s, origin.toString()}, {u"token"_s, token}, {u"proxy"_s, proxyJson(proxy)}};
    process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

void ProcessNodeVideoPage::programEnded(QProcess *process, const std::function<QString()> &how) {
    if (process != process_) return; // cleared before it ended: nobody waits for it
    // What it wrote last may still be a sample, or say why it ended.
    readLines();
    if (process != process_) return;
    readErrors();
    // A last line without its line feed counts as well.
    if (const QString rest = QString::fromUtf8(errors_).trimmed(); !rest.isEmpty())
        lastErrorLine_ = rest.left(longestErrorLine);
    const QString reason = how();
    end();
    Q_EMIT failed(reason);
}

void ProcessNodeVideoPage::readErrors() {
    if (!process_) return;
    errors_ += process_->readAllStandardError();
    qsizetype newline = 0;
    while ((newline = errors_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(errors_.left(newline)).trimmed();
        errors_.remove(0, newline + 1);
        if (!line.isEmpty()) lastErrorLine_ = line.left(longestErrorLine);
    }
    // An unfinished line is kept only as far as it can be quoted.
    if (errors_.size() > longestLine) errors_ = errors_.right(longestErrorLine * 4);
}

void ProcessNodeVideoPage::readLines() {
    if (!process_) return;
    pending_ += process_->readAllStandardOutput();
    qsizetype newline = 0;
    while ((newline = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(newline);
        pending_.remove(0, newline + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject()) Q_EMIT posted(document.object());
        if (!process_) return; // a receiver cleared the page
    }
    if (pending_.size() > longestLine) {
        pending_.clear();
        end();
    }
}

void ProcessNodeVideoPage::clear() { end(); }

void ProcessNodeVideoPage::end() {
    pending_.clear();
    QProcess *process = process_;
    process_ = nullptr;
    if (!process) return;
    QObject::disconnect(process, nullptr, this, nullptr);
    // Whatever it still writes on its way out is read and dropped, so that it never blocks on a
    // full pipe.
    connect(process, &QProcess::readyReadStandardOutput, process, [process] { process->readAllStandardOutput(); });
    connect(process, &QProcess::readyReadStandardError, process, [process] { process->readAllStandardError(); });
    if (process->state() == QProcess::NotRunning) return process->deleteLater();
    // The end of its input tells the program to stop playing and leave; it may outlive this page
    // while it does, never the app: it is killed if it takes too long or the app quits first.
    QCoreApplication *application = QCoreApplication::instance();
    process->setParent(application);
    if (application)
        connect(application, &QCoreApplication::aboutToQuit, process, [process] {
            process->kill();
            process->waitForFinished(quitWaitMilliseconds);
        });
    process->closeWriteChannel();
    QTimer::singleShot(leaveMilliseconds, process, [process] { process->kill(); });
}
