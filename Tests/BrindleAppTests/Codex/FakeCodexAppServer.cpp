// A stand-in for "codex app-server" that follows a script, so that the client's tests talk to a
// real child process over real pipes.
//
// FAKE_CODEX_DIR names a folder. Each start takes the next launch number n and records there its
// arguments ("args-n", one a line), every line it reads ("received-n") and a SIGTERM
// ("terminated-n"). It follows "script-n", or "script" when there is none, one command a line:
//   read          read one line from standard input; $ID in later commands is that line's id
//   send TEXT     write TEXT and a line feed in one write
//   write TEXT    write TEXT as it stands, with each "\n" and "\r" written as a line feed and a return
//   pause MS      sleep, so that the next write arrives as a chunk of its own
//   flood BYTES   write that many bytes without a line feed
//   await NAME    wait (at most 20 s) until the test has made the file NAME in the folder
//   closein       close standard input, so that the client's next write fails
//   exit CODE     exit at once
// After the script it goes on reading (and recording) until its input ends. Its input ending,
// during the script or after it, does not end it: the client closes the input just before its
// SIGTERM, and a fake that left at once would race that signal. It then waits (at most 20 s)
// for the signal and exits with 0 if none comes.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

char terminatedMarker[4096];

void onTerminate(int) {
    const int fd = ::open(terminatedMarker, O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
    ::_exit(143);
}

bool writeAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes) {
    return writeAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}

class Recorder {
public:
    explicit Recorder(const QByteArray &path) : fd_(::open(path.constData(), O_CREAT | O_WRONLY | O_APPEND, 0644)) {}
    ~Recorder() {
        if (fd_ >= 0) ::close(fd_);
    }
    void record(const QByteArray &line) const {
        if (fd_ >= 0) writeAll(fd_, line + '\n');
    }

private:
    int fd_;
};

// One line of standard input without its line feed; none at the end of input.
bool readLine(QByteArray &line) {
    line.clear();
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return !line.isEmpty();
        if (byte == '\n') return true;
        line.append(byte);
    }
}

QByteArray idOf(const QByteArray &line) {
    const QJsonValue id = QJsonDocument::fromJson(line).object().value(QStringLiteral("id"));
    return id.isDouble() ? QByteArray::number(id.toInteger()) : QByteArrayLiteral("null");
}

int takeLaunchNumber(const QByteArray &folder) {
    for (int n = 1;; ++n) {
        const QByteArray path = folder + "/launch-" + QByteArray::number(n);
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd >= 0) {
            ::close(fd);
            return n;
        }
        if (errno != EEXIST) return -1;
    }
}

// Waits for SIGTERM, whose handler ends the process; gives up after 20 s.
int awaitTermination() {
    for (int i = 0; i < 2000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    ::signal(SIGPIPE, SIG_DFL);
    const QByteArray folder = qgetenv("FAKE_CODEX_DIR");
    if (folder.isEmpty()) return 2;
    const int launch = takeLaunchNumber(folder);
    if (launch < 0) return 2;
    const QByteArray suffix = "-" + QByteArray::number(launch);

    const QByteArray marker = folder + "/terminated" + suffix;
    std::strncpy(terminatedMarker, marker.constData(), sizeof terminatedMarker - 1);
    ::signal(SIGTERM, onTerminate);

    {
        QByteArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments += QByteArray(argv[i]) + '\n';
        QFile file(QString::fromLocal8Bit(folder + "/args" + suffix));
        if (file.open(QIODevice::WriteOnly)) file.write(arguments);
    }

    QFile scriptFile(QString::fromLocal8Bit(folder + "/script" + suffix));
    if (!scriptFile.exists()) scriptFile.setFileName(QString::fromLocal8Bit(folder + "/script"));
    const QList<QByteArray> script =
        scriptFile.open(QIODevice::ReadOnly) ? scriptFile.readAll().split('\n') : QList<QByteArray>{};

    const Recorder received(folder + "/received" + suffix);
    QByteArray lastID = "null";
    QByteArray line;
    for (const QByteArray &command : script) {
        const qsizetype space = command.indexOf(' ');
        const QByteArray verb = space < 0 ? command : command.left(space);
        QByteArray argument = space < 0 ? QByteArray() : command.mid(space + 1);
        argument.replace("$ID", lastID);
        if (verb == "read") {
            if (!readLine(line)) return awaitTermination();
            received.record(line);
            lastID = idOf(line);
        } else if (verb == "send") {
            if (!writeAll(STDOUT_FILENO, argument + '\n')) return 1;
        } else if (verb == "write") {
            if (!writeAll(STDOUT_FILENO, argument.replace("\\n", "\n").replace("\\r", "\r"))) return 1;
        } else if (verb == "pause") {
            std::this_thread::sleep_for(std::chrono::milliseconds(argument.toInt()));
        } else if (verb == "flood") {
            const QByteArray block(64 * 1024, 'x');
            for (qint64 left = argument.toLongLong(); left > 0; left -= block.size())
                if (!writeAll(STDOUT_FILENO, block.left(static_cast<qsizetype>(std::min<qint64>(left, block.size())))))
                    return 1;
        } else if (verb == "await") {
            const QString path = QString::fromLocal8Bit(folder + '/' + argument);
            for (int i = 0; i < 2000 && !QFile::exists(path); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (verb == "closein") {
            ::close(STDIN_FILENO);
        } else if (verb == "exit") {
            return argument.toInt();
        }
    }
    while (readLine(line))
        received.record(line);
    return awaitTermination();
}
