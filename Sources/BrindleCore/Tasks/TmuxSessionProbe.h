#pragma once

#include "BrindleCore/Foundation/ProcessRunner.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Which tmux server to ask: the user's own, or one on a named or explicit socket.
struct TmuxSocket {
    enum class Kind { standard, name, path };
    Kind kind = Kind::standard;
    QString value;

    static TmuxSocket standard() { return {}; }
    static TmuxSocket named(QString name) { return {Kind::name, std::move(name)}; }
    static TmuxSocket atPath(QString path) { return {Kind::path, std::move(path)}; }
    // The options that go before the command ("-L name", "-S path", or none).
    QStringList arguments() const;
};

// Asks tmux whether a session of exactly the given name exists. Blocking: for worker threads.
class TmuxSessionProbe {
public:
    static QStringList defaultExecutableCandidates();

    explicit TmuxSessionProbe(std::shared_ptr<ProcessRunner> runner = std::make_shared<QProcessRunner>(),
                              QStringList executableCandidates = defaultExecutableCandidates(),
                              TmuxSocket socket = TmuxSocket::standard());

    // The first candidate that is an executable file.
    std::optional<QString> executablePath() const;
    // False when no tmux is found, it cannot be run, or it denies the session.
    bool sessionExists(const QString &sessionName) const;
    TmuxStatusProvider provider() const;

private:
    std::shared_ptr<ProcessRunner> runner_;
    QStringList executableCandidates_;
    TmuxSocket socket_;
};
