/*
 * Keeps one running instance per user. `claim` takes an exclusive flock on a file beside the
 * socket path. The holder then listens on a local socket, where it reads one line of switches from
 * each peer of the same user, answers "ok" and emits `requested`. A start that finds the lock held
 * connects to that socket instead, sends its switches and waits for the answer. It uses one
 * deadline for all of this. The lock descriptor stays open for the guard's whole life, so the lock
 * lasts as long as the guard.
 */
#include "BrindleApp/Shell/InstanceGuard.h"

#include "BrindleCore/Foundation/AppIdentity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole reply: handOver reads no more than these three bytes and accepts nothing else.
const QByteArray answer = QByteArrayLiteral("ok\n");

// A folder owned by this user that no one else may write to (the runtime folder is even 0700).
bool isPrivateFolder(const QString &folder, QString *why) {
    struct stat info {};
    // lstat rather than stat: a symbolic link to a folder is not itself a directory and is
    // refused.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        *why = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // E.g. a folder of mode 0755 owned by this user passes; 0775 or 0757 fails on the write bits.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *why = QStringLiteral("%1 is not a folder of this user's that only this user may write to").arg(folder);
        return false;
    }
    return true;
}

// The user on the other end of a local socket; none when the system does not say.
std::optional<uid_t> peerUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // A negative descriptor or a failing call gives none.
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

// None never equals a uid, so a peer whose user is unknown counts as another user.
bool isSameUser(const QLocalSocket &socket) { return peerUser(socket.socketDescriptor()) == ::geteuid(); }

} // namespace

// This order is the order of the switches in a request that handOver writes.
const QStringList &InstanceGuard::handedSwitches() {
    static const QStringList switches{QStringLiteral("--show-island"), QStringLiteral("--show-panel"),
                                      QStringLiteral("--show-quick-tools"), QStringLiteral("--show-node-scores")};
    return switches;
}

std::optional<QString> InstanceGuard::folderFor(const Environment &environment, QString *error) {
    QString why;
    // An unset variable reads as empty and falls through to the settings folder.
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR")).value_or(QString());
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, &why))
        return QDir::cleanPath(runtime);
    // No runtime folder (a bare session, a test): the settings folder is this user's as well.
    const QString settings = environment.settingsFolder();
    if (QDir::isAbsolutePath(settings)) {
        // A folder that could not be made fails the lstat below, which sets `why`.
        QDir().mkpath(settings);
        if (isPrivateFolder(settings, &why)) return QDir::cleanPath(settings);
    }
    // `why` holds the last check that failed; it stays empty when both paths were relative or
    // unset.
    if (error) *error = why;
    return std::nullopt;
}

InstanceGuard::InstanceGuard(QString folder, QObject *parent) : QObject(parent), folder_(std::move(folder)) {}

InstanceGuard::~InstanceGuard() {
    if (server_) server_->close();
    // Closing the descriptor lets go of the flock, so the next start can become first.
    if (lockDescriptor_ >= 0) ::close(lockDescriptor_);
}

QString InstanceGuard::socketPath() const {
    return folder_ + u'/' + AppIdentity::bundleIdentifier() + QStringLiteral(".instance");
}

QString InstanceGuard::lockPath() const { return socketPath() + QStringLiteral(".lock"); }

InstanceGuard::Outcome InstanceGuard::claim(const QStringList &arguments, QString *error) {
    // O_NOFOLLOW refuses a symbolic link at the lock path, and O_CLOEXEC keeps started children
    // from inheriting the descriptor and the lock with it.
    const int descriptor =
        ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        // Nothing to tell another instance by: better one more instance than none at all.
        if (error) *error = QStringLiteral("%1: %2").arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno)));
        return Outcome::first;
    }
    // LOCK_NB: a held lock fails at once with EWOULDBLOCK instead of blocking the start.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may change errno.
        const int reason = errno;
        ::close(descriptor);
        if (reason == EWOULDBLOCK) return handOver(arguments, error);
        if (error) *error = QStringLiteral("%1: %2").arg(lockPath(), QString::fromLocal8Bit(std::strerror(reason)));
        return Outcome::first;
    }
    lockDescriptor_ = descriptor;

    // Whatever socket is there was left by an instance that no longer holds the lock.
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::accept);
    // A failed listen still returns `first`: the application runs, and only later starts cannot
    // reach it.
    if (!server_->listen(socketPath()) && error)
        *error = QStringLiteral("%1: %2").arg(socketPath(), server_->errorString());
    return Outcome::first;
}

InstanceGuard::Outcome InstanceGuard::handOver(const QStringList &arguments, QString *error) const {
    QStringList switches;
    for (const QString &name : handedSwitches())
        if (arguments.contains(name)) switches << name;
    // E.g. {"app", "--show-panel", "--show-island"} gives "--show-island --show-panel\n"; with no
    // switches the request is "\n" alone, a plain start.
    const QByteArray request = switches.join(u' ').toUtf8() + '\n';

    // One deadline covers connecting, retrying and reading the answer.
    const QDeadlineTimer deadline(answerMilliseconds);
    QLocalSocket socket;
    // The holder may have taken the lock a moment ago and not listen yet.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        if (deadline.hasExpired()) {
            if (error)
                *error = QStringLiteral("%1 is running but does not answer at %2: %3")
                             .arg(AppIdentity::brandName(), socketPath(), socket.errorString());
            return Outcome::failed;
        }
        // abort resets the socket so it can connect again; the retry comes after 50 ms.
        socket.abort();
        QThread::msleep(50);
    }
    // The peer's user is checked before anything is written, so the switches never go to another
    // user's socket.
    if (!isSameUser(socket)) {
        if (error) *error = QStringLiteral("%1 is held by another user").arg(socketPath());
        return Outcome::failed;
    }
    socket.write(request);
    QByteArray reply;
    // Stops at a newline, at three bytes, at the deadline, or when a wait for data fails.
    while (!reply.contains('\n') && reply.size() < answer.size() && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
        reply += socket.read(answer.size() - reply.size());
    }
    // A short, long or different reply fails, as does a holder that closed without answering.
    if (reply != answer) {
        if (error)
            *error = QStringLiteral("%1 is running but did not take the request: %2")
                         .arg(AppIdentity::brandName(), socket.errorString());
        return Outcome::failed;
    }
    return Outcome::handedOver;
}

void InstanceGuard::accept() {
    // Takes every pending connection, since one signal can stand for several.
    while (QLocalSocket *peer = server_->nextPendingConnection()) {
        // This also deletes an answered peer once disconnectFromServer has finished.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!isSameUser(*peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        // A peer that connects and says nothing is let go, not waited for.
        auto *patience = new QTimer(peer);
        patience->setSingleShot(true);
        connect(patience, &QTimer::timeout, peer, [peer] {
            peer->abort();
            peer->deleteLater();
        });
        patience->start(answerMilliseconds);
        // Caps what is buffered, so that a full buffer without a newline shows an over-long line.
        peer->setReadBufferSize(requestLimit);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(peer); });
        // Bytes that came before the connect above raise no new readyRead.
        if (peer->bytesAvailable() > 0) read(peer);
    }
}

void InstanceGuard::read(QLocalSocket *peer) {
    // A partial line waits for more data.
    if (!peer->canReadLine()) {
        // The socket buffers no more than a request may be: one that fills it is not ours.
        if (peer->bytesAvailable() >= requestLimit) {
            peer->abort();
            peer->deleteLater();
        }
        return;
    }
    const QString line = QString::fromUtf8(peer->readLine(requestLimit)).trimmed();
    QStringList switches;
    for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
        if (handedSwitches().contains(word) && !switches.contains(word)) switches << word;
    // Bytes that come after this do not make a second request.
    disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
    peer->write(answer);
    peer->disconnectFromServer();
    // An empty list means the other start had no handed switches.
    Q_EMIT requested(switches);
}
