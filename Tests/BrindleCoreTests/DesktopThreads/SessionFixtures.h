#pragma once

#include "BrindleCore/DesktopThreads/DesktopSessionFileReader.h"
#include "BrindleCore/Foundation/Date.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// Small hand-made lines in the shapes the Codex tools write, and files written with a chosen
// modification time.
namespace SessionFixtures {

inline const QString threadID = QStringLiteral("019a0000-0000-7000-8000-000000000001");

// A session-meta line of the desktop app; `payload` members replace or add to the defaults
// (originator "codex_work_desktop", id `threadID`, cwd "/Users/me/work/app"); a null member removes one.
QByteArray metaLine(const QJsonObject &payload = {});
QByteArray startedLine(const QString &turnID, const QString &timestamp, std::optional<double> startedAt = std::nullopt);
// `turnID` none leaves the member out.
QByteArray completeLine(const std::optional<QString> &turnID, const QString &timestamp);
QByteArray abortedLine(const std::optional<QString> &turnID, const QString &timestamp);
// An event line of another kind, padded to about `size` bytes.
QByteArray otherLine(const QString &timestamp, int size = 120);
// A line of exactly `size` bytes (at least 11), line feed included, that is no turn event.
QByteArray paddingLine(qsizetype size);

Date at(const char *iso8601);

// Writes (or replaces in place) a file and sets its modification time; gives the absolute path.
QString write(const QString &path, const QByteArray &contents, Date modified);
void append(const QString &path, const QByteArray &contents, Date modified);
void setModified(const QString &path, Date modified);

// Counts, per file, the bytes the scanner reads and the times it opens the file.
class CountingReader final : public DesktopSessionFileReader {
public:
    struct Counts {
        QHash<QString, qint64> bytes;
        QHash<QString, int> opens;
        // Every read that returned bytes: its offset and count.
        QHash<QString, QList<std::pair<quint64, qint64>>> reads;
    };
    std::unique_ptr<DesktopSessionFile> open(const QString &path) const override;
    qint64 bytes(const QString &path) const { return counts_->bytes.value(path); }
    int opens(const QString &path) const { return counts_->opens.value(path); }
    QList<std::pair<quint64, qint64>> reads(const QString &path) const { return counts_->reads.value(path); }
    qint64 totalBytes() const;
    void reset() const { *counts_ = {}; }

private:
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

} // namespace SessionFixtures
