/*
 * Asks gsettings for the desktop's animation switch in a child process and turns the answer into
 * the reduce-motion flag. refresh starts at most one process. Its exit, a failure to start, or a
 * kill (from the timer or from too much output) all lead to finish. finish reads the answer, drops
 * the process, emits changed only when the flag flips, then emits queryFinished.
 */
#include "BrindleApp/Panel/DesktopMotionPreference.h"

#include <QProcess>
#include <QTimer>

namespace {

// "true" or "false" and a line break; anything longer is not an answer.
constexpr qint64 outputLimit = 64;

} // namespace

DesktopMotionPreference::DesktopMotionPreference(std::optional<QString> gsettings, int timeoutMilliseconds,
                                                 QObject *parent)
    : MotionPreference(parent), gsettings_(std::move(gsettings)), timeoutMilliseconds_(timeoutMilliseconds),
      timeout_(new QTimer(this)) {
    timeout_->setSingleShot(true);
    // The timer only kills the process; the killed process then emits finished, which runs finish.
    connect(timeout_, &QTimer::timeout, this, [this] {
        if (process_) process_->kill();
    });
}

DesktopMotionPreference::~DesktopMotionPreference() {
    if (process_) {
        // Disconnected first, so the killed process's signals do not reach finish on an object
        // being destroyed.
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(1000);
    }
}

std::optional<bool> DesktopMotionPreference::reduceMotionFromOutput(const QByteArray &output) {
    const QByteArray answer = output.trimmed();
    // The switch says whether animations are on, so "false" means reduce motion; trimming lets
    // "false\n" count.
    if (answer == "false") return true;
    if (answer == "true") return false;
    return std::nullopt;
}

void DesktopMotionPreference::refresh() {
    if (!gsettings_ || process_) return;
    process_ = new QProcess(this);
    process_->setProgram(*gsettings_);
    process_->setArguments(
        {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")});
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    connect(process_, &QProcess::readyReadStandardOutput, this, [this] {
        // More output than an answer can be: the kill makes finish see a crash exit and ignore the
        // output.
        if (process_->bytesAvailable() > outputLimit) process_->kill();
    });
    connect(process_, &QProcess::finished, this, &DesktopMotionPreference::finish);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never started emits no finished signal, so finish is called here. Other
        // errors are followed by finished.
        if (error == QProcess::FailedToStart) finish();
    });
    timeout_->start(timeoutMilliseconds_);
    process_->start();
}

void DesktopMotionPreference::finish() {
    if (!process_) return;
    timeout_->stop();
    QProcess *process = std::exchange(process_, nullptr);
    const bool answered = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // Reading one byte past the limit lets the size check below tell a full-length answer from a
    // longer one.
    const QByteArray output = process->read(outputLimit + 1);
    process->disconnect(this);
    process->deleteLater();
    // Example: exit code 0 with "true\n" gives false; if reduceMotion_ is already false, nothing
    // but queryFinished is emitted.
    if (answered && output.size() <= outputLimit) {
        const std::optional<bool> reduce = reduceMotionFromOutput(output);
        if (reduce && *reduce != reduceMotion_) {
            reduceMotion_ = *reduce;
            Q_EMIT changed();
        }
    }
    Q_EMIT queryFinished();
}
