#pragma once

#include "BrindleCore/Foundation/Environment.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One tray application per user: the first start holds a lock and listens on a local socket
// beside it; a later start hands its launch switches to the first over that socket and ends.
// The lock is an flock(2) on a file, which the kernel lets go when its holder dies, so a crashed
// instance leaves nothing that blocks the next start. Only a process of the same user may
// speak to the socket. Main thread only.
class InstanceGuard final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        first,      // this process holds the lock and listens: run the application
        handedOver, // another instance took the request: end with status 0
        failed,     // another instance holds the lock but took nothing: end with an error
    };

    // The launch switches a later start hands over; anything else on its command line stays with it.
    static const QStringList &handedSwitches();
    // A request is one line of switches; anything longer is no request of ours.
    static constexpr qint64 requestLimit = 1024;
    // How long a later start waits for the first to take its request, and how long the first
    // waits for a connected peer to say it.
    static constexpr int answerMilliseconds = 5000;

    // The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is ours and private, else
    // the settings folder. None, with `error` set, when neither is safe to use.
    static std::optional<QString> folderFor(const Environment &environment, QString *error);

    explicit InstanceGuard(QString folder, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // Takes the lock and listens; or, when another instance holds it, hands it the switches of
    // `arguments` and waits (blocking) for its answer. `error` tells why when the outcome is
    // `failed`, or why the guard could not listen although it holds the lock.
    Outcome claim(const QStringList &arguments, QString *error);

    QString socketPath() const;
    QString lockPath() const;

Q_SIGNALS:
    // Another start asked for these switches (none: it was started plainly).
    void requested(const QStringList &switches);

private:
    Outcome handOver(const QStringList &arguments, QString *error) const;
    void accept();
    void read(QLocalSocket *peer);

    QString folder_;
    int lockDescriptor_ = -1;
    QLocalServer *server_ = nullptr;
};
