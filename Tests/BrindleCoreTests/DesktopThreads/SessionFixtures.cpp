/*
 * Builds session lines as compact JSON objects that each end in a line feed, and writes or appends
 * files before stamping their modification time. CountingReader wraps each file the system reader
 * opens in a CountingFile. Both share one Counts block through a shared_ptr, so reads made through
 * a file still show in the reader's totals after the file is gone.
 */
#include "SessionFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace SessionFixtures {

namespace {
// Compact output keeps each object on one line, and the line feed makes it a complete JSONL line.
QByteArray line(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'; }

QJsonObject event(const QString &timestamp, const QJsonObject &payload) {
    return {{"timestamp", timestamp}, {"type", "event_msg"}, {"payload", payload}};
}

// Shared by completeLine and abortedLine; an absent turnID leaves turn_id out rather than writing
// null.
QByteArray ending(const char *type, const std::optional<QString> &turnID, const QString &timestamp) {
    QJsonObject payload{{"type", type}};
    if (turnID) payload.insert("turn_id", *turnID);
    return line(event(timestamp, payload));
}

// Passes every call to the wrapped file and records only reads that returned bytes, so the end of
// the file or a failed read leaves no trace.
class CountingFile final : public DesktopSessionFile {
public:
    CountingFile(std::unique_ptr<DesktopSessionFile> file, std::shared_ptr<CountingReader::Counts> counts, QString path)
        : file_(std::move(file)), counts_(std::move(counts)), path_(std::move(path)) {}
    std::optional<FileStamp> stamp() const override { return file_->stamp(); }
    Date modificationDate() const override { return file_->modificationDate(); }
    qint64 read(quint64 offset, char *into, qint64 maxCount) override {
        const qint64 count = file_->read(offset, into, maxCount);
        if (count > 0) {
            counts_->bytes[path_] += count;
            counts_->reads[path_].append({offset, count});
        }
        return count;
    }

private:
    std::unique_ptr<DesktopSessionFile> file_;
    std::shared_ptr<CountingReader::Counts> counts_;
    QString path_;
};
} // namespace

// A null override removes the member instead of writing null; tests that need a real null write
// the JSON by hand.
QByteArray metaLine(const QJsonObject &overrides) {
    QJsonObject payload{{"id", threadID},
                        {"timestamp", "2025-03-07T10:00:00.000Z"},
                        {"cwd", "/Users/me/work/app"},
                        {"originator", "codex_work_desktop"},
                        {"cli_version", "0.50.0"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().isNull())
            payload.remove(it.key());
        else
            payload.insert(it.key(), it.value());
    }
    return line({{"timestamp", "2025-03-07T10:00:00.000Z"}, {"type", "session_meta"}, {"payload", payload}});
}

QByteArray startedLine(const QString &turnID, const QString &timestamp, std::optional<double> startedAt) {
    QJsonObject payload{{"type", "task_started"}, {"turn_id", turnID}, {"model_context_window", 272000}};
    if (startedAt) payload.insert("started_at", *startedAt);
    return line(event(timestamp, payload));
}

QByteArray completeLine(const std::optional<QString> &turnID, const QString &timestamp) {
    return ending("task_complete", turnID, timestamp);
}

QByteArray abortedLine(const std::optional<QString> &turnID, const QString &timestamp) {
    return ending("turn_aborted", turnID, timestamp);
}

// The message takes size minus 100 dots, and at least one, so the length of the line follows size
// only roughly.
QByteArray otherLine(const QString &timestamp, int size) {
    QJsonObject payload{{"type", "agent_message"}, {"message", QString(std::max(size - 100, 1), u'.')}};
    return line(event(timestamp, payload));
}

// The 11 bytes are the fixed text around the dots plus the line feed, so size 20 gives 9 dots and
// a 20-byte line.
QByteArray paddingLine(qsizetype size) { return "{\"pad\":\"" + QByteArray(size - 11, '.') + "\"}\n"; }

// Dereferences the parse result, so only valid ISO 8601 text may be passed.
Date at(const char *iso8601) { return *Iso8601::parse(QString::fromLatin1(iso8601)); }

// UTIME_OMIT leaves the access time alone; the modification time is split into whole seconds and
// nanoseconds, so 10.25 becomes 10 s and 250000000 ns.
void setModified(const QString &path, Date modified) {
    const double whole = std::floor(modified.secondsSince1970);
    const struct timespec times[2] = {
        {0, UTIME_OMIT}, {static_cast<time_t>(whole), static_cast<long>((modified.secondsSince1970 - whole) * 1e9)}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Parent folders are created first, and the time is set after the file is closed, since writing
// would otherwise move it.
QString write(const QString &path, const QByteArray &contents, Date modified) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contents);
    file.close();
    setModified(path, modified);
    return path;
}

void append(const QString &path, const QByteArray &contents, Date modified) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(contents);
    file.close();
    setModified(path, modified);
}

// A failed open returns null and is not counted.
std::unique_ptr<DesktopSessionFile> CountingReader::open(const QString &path) const {
    auto file = DesktopSessionFileReader::system()->open(path);
    if (!file) return nullptr;
    counts_->opens[path] += 1;
    return std::make_unique<CountingFile>(std::move(file), counts_, path);
}

qint64 CountingReader::totalBytes() const {
    qint64 total = 0;
    for (const qint64 count : std::as_const(counts_->bytes))
        total += count;
    return total;
}

} // namespace SessionFixtures
