/*
 * Decodes the lines of the Codex session files and turns them into thread records. Each JSON line
 * is parsed once and read through Members, which treats a missing member as absent but makes the
 * whole line unreadable on a wrong type. Cheap byte searches run first, so most lines are never
 * parsed. fold turns event lines into an ActivitySummary, supportedSessionMeta checks the first
 * line, and makeSnapshot joins both with names taken from paths and the file name. Titles come
 * from the session index, and folder listings come from a FolderWalk with a name filter, sorted by
 * name or by change.
 */
#include "BrindleCore/DesktopThreads/CodexSessionFiles.h"

#include "BrindleCore/Foundation/FolderWalk.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace CodexSessionFiles {

namespace {

// Reads members by the rule of the session files: missing or null is absent, another JSON type
// spoils the line.
class Members {
public:
    // Each getter returns the member or none, and on a wrong type it also clears readable_.
    // Callers therefore read every member first and check isReadable once at the end.
    explicit Members(QJsonObject object) : object_(std::move(object)) {}
    bool isReadable() const { return readable_; }

    std::optional<QString> text(QLatin1String key) {
        const QJsonValue value = object_.value(key);
        if (isAbsent(value)) return std::nullopt;
        if (!value.isString()) return spoil<QString>();
        return value.toString();
    }
    // JSON keeps booleans apart from numbers, so true/false never pass as a number.
    std::optional<double> number(QLatin1String key) {
        const QJsonValue value = object_.value(key);
        if (isAbsent(value)) return std::nullopt;
        if (!value.isDouble()) return spoil<double>();
        return value.toDouble();
    }
    std::optional<QJsonObject> object(QLatin1String key) {
        const QJsonValue value = object_.value(key);
        if (isAbsent(value)) return std::nullopt;
        if (!value.isObject()) return spoil<QJsonObject>();
        return value.toObject();
    }

private:
    // JSON null counts the same as a missing key, so an explicit null never spoils a line.
    static bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }
    // Spoiling sticks: once readable_ is false, no later getter sets it back.
    template <typename T> std::optional<T> spoil() {
        readable_ = false;
        return std::nullopt;
    }
    QJsonObject object_;
    bool readable_ = true;
};

std::optional<QJsonObject> parseLine(QByteArrayView line) {
    QJsonParseError error{};
    // fromRawData wraps the line's bytes without copying them. A line that parses to an array,
    // string or number is not an object and gives none.
    const auto document =
        QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), static_cast<qsizetype>(line.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// glibc's memmem outruns QByteArrayView::indexOf several times over on long lines.
qsizetype find(QByteArrayView bytes, QByteArrayView needle, qsizetype from = 0) {
    // A start at or past the end finds nothing, which also ends the escape search below.
    if (from >= bytes.size()) return -1;
    const void *found = ::memmem(bytes.data() + from, static_cast<size_t>(bytes.size() - from), needle.data(),
                                 static_cast<size_t>(needle.size()));
    return found ? static_cast<const char *>(found) - bytes.data() : -1;
}

// A line can only be a turn event when one of the three types stands in it literally, or when it
// holds an escape that could spell one of their letters or the underscore (\u005f, \u0061 to
// \u007a); every other line, terminal colours (\u001b) included, is skipped without parsing it.
bool mayHoldEscapedLetter(QByteArrayView bytes) {
    static constexpr QByteArrayView escape("\\u00");
    for (qsizetype at = find(bytes, escape); at >= 0 && at + 5 < bytes.size(); at = find(bytes, escape, at + 1)) {
        const char high = bytes[at + 4];
        if (high == '5' || high == '6' || high == '7') return true;
    }
    return false;
}

// A true result still needs decoding and a type check in fold, but a false one means the line
// cannot be a turn event. The quotes around each type keep longer words that contain it from
// matching.
bool mayBeTurnEvent(QByteArrayView line) {
    return find(line, "\"task_started\"") >= 0 || find(line, "\"task_complete\"") >= 0 ||
           find(line, "\"turn_aborted\"") >= 0 || mayHoldEscapedLetter(line);
}

// The same test cut down to turn starts, used for the widening search of a cold read.
bool mayHoldTaskStarted(QByteArrayView bytes) {
    return find(bytes, "\"task_started\"") >= 0 || mayHoldEscapedLetter(bytes);
}

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    // 0x0A to 0x0D are line feed, vertical tab, form feed and carriage return; 0x85, 0x2028 and
    // 0x2029 are the Unicode next-line, line and paragraph separators.
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

Date dateFromTimespec(const struct timespec &time) {
    // Nanoseconds become a fraction of a second: 5 s and 250,000,000 ns give 5.25 s.
    return Date::fromSecondsSince1970(static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9);
}

bool hasPrefix(QByteArrayView text, const char *prefix) { return text.startsWith(QByteArrayView(prefix)); }

// Dot components and doubled slashes are removed, and the path is encoded to the file system's
// 8-bit form for the walk.
QByteArray nativeFolder(const QString &folder) { return QFile::encodeName(QDir::cleanPath(folder)); }

// Session file names only, `maximumDepth` levels down at most; hidden names are never a session's.
FolderWalk::Options listingOptions(std::optional<int> maximumDepth) {
    FolderWalk::Options options;
    options.maximumDepth = maximumDepth;
    options.acceptsName = isSessionFileName;
    return options;
}

std::vector<ListedFile> listedFiles(const QString &folder, WatchedFolderWalk &walk) {
    // The walk's own list is kept from call to call, as the same tree is listed on every refresh.
    thread_local std::vector<FolderWalk::File> walked;
    walk.files(nativeFolder(folder), walked);
    std::vector<ListedFile> files;
    files.reserve(walked.size());
    for (const FolderWalk::File &file : walked)
        files.push_back({QFile::decodeName(file.path), dateFromTimespec(file.modified),
                         DesktopSessionFile::FileStamp{{file.device, file.inode}, static_cast<quint64>(file.size)}});
    // Emptied after use, so the next call on this thread starts with no entries but keeps the
    // space already allocated.
    walked.clear();
    return files;
}

std::vector<ListedFile> byName(std::vector<ListedFile> files) {
    // Paths compare by UTF-16 code units, so the order follows code points, not the locale.
    std::sort(files.begin(), files.end(), [](const ListedFile &a, const ListedFile &b) { return a.path < b.path; });
    return files;
}

// Oldest change first: the scan cache keeps read positions for the files it looked at last, and
// those should be the ones still being written.
std::vector<ListedFile> byChange(std::vector<ListedFile> files, std::optional<Date> since) {
    // A file modified exactly at since is kept; only strictly older ones are removed.
    if (since) std::erase_if(files, [&](const ListedFile &file) { return file.modified < *since; });
    std::sort(files.begin(), files.end(), [](const ListedFile &a, const ListedFile &b) {
        if (a.modified != b.modified) return a.modified < b.modified;
        // Equal times fall back to the path, so the result does not depend on the listing's order.
        return a.path < b.path;
    });
    return files;
}

} // namespace

// A payload that is missing or null leaves the envelope without one. A payload of another JSON
// type, or any payload field of the wrong type, makes the whole line none.
std::optional<SessionMetaEnvelope> decodeSessionMeta(QByteArrayView line) {
    const auto object = parseLine(line);
    if (!object) return std::nullopt;
    Members members(*object);
    SessionMetaEnvelope envelope;
    envelope.type = members.text(QLatin1String("type"));
    if (const auto payloadObject = members.object(QLatin1String("payload"))) {
        Members fields(*payloadObject);
        SessionMetaEnvelope::Payload payload;
        payload.originator = fields.text(QLatin1String("originator"));
        payload.threadSource = fields.text(QLatin1String("thread_source"));
        payload.id = fields.text(QLatin1String("id"));
        payload.parentThreadID = fields.text(QLatin1String("parent_thread_id"));
        payload.cwd = fields.text(QLatin1String("cwd"));
        payload.agentNickname = fields.text(QLatin1String("agent_nickname"));
        payload.agentPath = fields.text(QLatin1String("agent_path"));
        payload.source = fields.text(QLatin1String("source"));
        // The payload's own members are checked before it is taken, so one bad field rejects the
        // line even when the top level reads cleanly.
        if (!fields.isReadable()) return std::nullopt;
        envelope.payload = std::move(payload);
    }
    if (!members.isReadable()) return std::nullopt;
    return envelope;
}

std::optional<ActivityEnvelope> decodeActivity(QByteArrayView line) {
    const auto object = parseLine(line);
    if (!object) return std::nullopt;
    Members members(*object);
    ActivityEnvelope envelope;
    envelope.timestamp = members.text(QLatin1String("timestamp"));
    if (const auto payloadObject = members.object(QLatin1String("payload"))) {
        Members fields(*payloadObject);
        ActivityEnvelope::Payload payload;
        payload.type = fields.text(QLatin1String("type"));
        payload.turnID = fields.text(QLatin1String("turn_id"));
        // started_at must be a JSON number; a quoted number is a wrong type and spoils the line.
        payload.startedAt = fields.number(QLatin1String("started_at"));
        if (!fields.isReadable()) return std::nullopt;
        envelope.payload = std::move(payload);
    }
    if (!members.isReadable()) return std::nullopt;
    return envelope;
}

std::optional<Entry> decodeEntry(QByteArrayView line) {
    const auto object = parseLine(line);
    if (!object) return std::nullopt;
    Members members(*object);
    // Both members are read before the single readability check, so a wrong type in either one
    // rejects the entry.
    Entry entry{members.text(QLatin1String("id")), members.text(QLatin1String("thread_name"))};
    if (!members.isReadable()) return std::nullopt;
    return entry;
}

// Only the last activity is set, so makeSnapshot shows such a file with unknown status.
ActivitySummary fallbackSummary(Date modificationDate) {
    ActivitySummary summary;
    summary.lastActiveAt = modificationDate;
    return summary;
}

void fold(QByteArrayView line, ActivitySummary &summary, Date modificationDate) {
    if (!mayBeTurnEvent(line)) return;
    const auto envelope = decodeActivity(line);
    // A line with no payload, or no type in its payload, is not an event.
    if (!envelope || !envelope->payload || !envelope->payload->type) return;
    const ActivityEnvelope::Payload &payload = *envelope->payload;
    const QString &type = *payload.type;
    const bool started = type == QLatin1String("task_started");
    const bool ended = type == QLatin1String("task_complete") || type == QLatin1String("turn_aborted");
    if (!started && !ended) return;

    // A start's own started_at wins. Otherwise the line's ISO 8601 timestamp is used, and if that
    // is missing or fails to parse, the modification date is used. An end never uses started_at.
    Date eventTime = modificationDate;
    if (started && payload.startedAt) {
        eventTime = Date::fromSecondsSince1970(*payload.startedAt);
    } else if (envelope->timestamp) {
        if (const auto parsed = Iso8601::parse(*envelope->timestamp)) eventTime = *parsed;
    }
    // lastActiveAt only moves forward, so lines out of time order cannot pull it back.
    if (!summary.lastActiveAt || *summary.lastActiveAt < eventTime) summary.lastActiveAt = eventTime;

    if (started) {
        // A start without a turn id still counts for lastActiveAt but changes no turn.
        if (!payload.turnID) return;
        summary.latestTurnID = payload.turnID;
        summary.latestTurnStartedAt = eventTime;
        summary.latestTurnIsActive = true;
        return;
    }
    // An end names its turn; an end of an older turn leaves the latest one open.
    if (payload.turnID && payload.turnID != summary.latestTurnID) return;
    // Example: start A, start B, end A. A differs from the latest turn B, so B stays active. A
    // later end naming B, or naming no turn, closes B and marks a completion. An end that names a
    // turn before any start is ignored.
    summary.latestTurnIsActive = false;
    summary.hasExplicitCompletion = true;
}

bool containsTaskStarted(QByteArrayView bytes, bool skippingFirstLine) {
    // The whole window is tested first, so a window with no candidate is never split into lines.
    if (!mayHoldTaskStarted(bytes)) return false;
    bool skipping = skippingFirstLine;
    qsizetype start = 0;
    // start runs up to size inclusive, so a last line without a line feed is still checked. A
    // trailing line feed yields a final empty line, which is passed over.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        const QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        // Empty lines are passed over before the skip is used, so the skip falls on the first
        // non-empty line.
        if (line.isEmpty()) continue;
        if (skipping) {
            skipping = false;
            continue;
        }
        if (!mayHoldTaskStarted(line)) continue;
        const auto envelope = decodeActivity(line);
        if (!envelope || !envelope->payload) continue;
        // A start counts only when its turn id has something besides white space.
        if (envelope->payload->type == QLatin1String("task_started") && normalized(envelope->payload->turnID))
            return true;
    }
    return false;
}

std::optional<QString> firstLine(DesktopSessionFile &file) {
    QByteArray collected;
    char piece[firstLinePieceSize];
    quint64 offset = 0;
    // The limit is checked before each read, so reading stops once at least 65,536 bytes are held
    // without a line feed.
    while (collected.size() < firstLineLimit) {
        const qint64 count = file.read(offset, piece, firstLinePieceSize);
        // A failed read or the end of the file stops reading with whatever was collected.
        if (count <= 0) break;
        offset += static_cast<quint64>(count);
        const QByteArrayView view(piece, count);
        const qsizetype lineFeed = view.indexOf('\n');
        if (lineFeed >= 0) {
            // Only the part before the line feed is kept; the rest of the piece is dropped.
            collected.append(view.first(lineFeed));
            break;
        }
        collected.append(view);
    }
    // An empty file, or one that starts with a line feed, gives none.
    if (collected.isEmpty()) return std::nullopt;
    QString text = QString::fromUtf8(collected);
    qsizetype begin = 0, end = text.size();
    // Line breaks are stripped from both ends, including a carriage return before the line feed,
    // but spaces and tabs stay.
    while (begin < end && isLineBreak(text[begin]))
        ++begin;
    while (end > begin && isLineBreak(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isFromTerminal(const SessionMetaEnvelope::Payload &payload) {
    // The terminal interface's sessions are written by its own background app-server, which names
    // its source "vscode"; older versions wrote "cli".
    return payload.originator == QLatin1String("codex-tui") &&
           (payload.source == QLatin1String("cli") || payload.source == QLatin1String("vscode"));
}

std::optional<SessionMetaEnvelope::Payload> supportedSessionMeta(const QString &line) {
    const auto envelope = decodeSessionMeta(line.toUtf8());
    // The envelope type must be session_meta and a payload must be present.
    if (!envelope || envelope->type != QLatin1String("session_meta") || !envelope->payload) return std::nullopt;
    const SessionMetaEnvelope::Payload &payload = *envelope->payload;
    const bool fromDesktop = payload.originator == QLatin1String("codex_work_desktop");
    if (!fromDesktop && !isFromTerminal(payload)) return std::nullopt;
    // The id must contain something besides white space, but it is returned untrimmed;
    // makeSnapshot trims it.
    if (!normalized(payload.id)) return std::nullopt;
    return payload;
}

std::optional<Date> rolloutFilenameDate(const QString &fileName, const QTimeZone &timeZone) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The stem is the text before the last dot. A name whose only dot is its first character keeps
    // the whole name.
    const QString stem = dot > 0 ? fileName.first(dot) : fileName;
    static const QString prefix = QStringLiteral("rollout-");
    // 27 is the 8 characters of the prefix plus the 19 of the time; anything after those 19
    // characters is ignored.
    if (!stem.startsWith(prefix) || stem.size() < 27) return std::nullopt;
    const QStringView text = QStringView(stem).sliced(prefix.size(), 19);
    // yyyy-MM-ddTHH-mm-ss, strictly: every digit where one belongs and nothing else.
    static constexpr const char *shape = "dddd-dd-ddTdd-dd-dd";
    for (int i = 0; i < 19; ++i) {
        const char16_t c = text[i].unicode();
        if (shape[i] == 'd' ? (c < u'0' || c > u'9') : c != static_cast<char16_t>(shape[i])) return std::nullopt;
    }
    // Fields sit at fixed places: year at 0 to 3, month 5 to 6, day 8 to 9, hour 11 to 12, minute
    // 14 to 15 and second 17 to 18. The shape check makes each toInt read only digits.
    const auto number = [&](int from, int count) { return text.sliced(from, count).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // Well-formed digits can still name no real day or time, such as month 13 or hour 24; those
    // give none.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // The time is read as wall-clock time in timeZone; if that zone gives no valid instant for it,
    // the result is none.
    const QDateTime local(date, time, timeZone);
    if (!local.isValid()) return std::nullopt;
    return Date::fromQDateTime(local);
}

std::optional<QString> normalized(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

std::optional<QString> pathComponent(const std::optional<QString> &text) {
    const auto path = normalized(text);
    if (!path) return std::nullopt;
    // A relative path is joined to the process's current folder before cleaning, so dot-dot is
    // resolved against that folder: "a/.." from /x/p ends in "p".
    const QString absolute = QDir::isAbsolutePath(*path) ? *path : QDir::currentPath() + u'/' + *path;
    const QString clean = QDir::cleanPath(absolute);
    // A path that cleans to the root has no last component.
    if (clean == QLatin1String("/")) return std::nullopt;
    // Cleaning removes a trailing slash, so "/x/proj/" gives "proj". The piece is trimmed again,
    // and a blank piece gives none.
    return normalized(clean.sliced(clean.lastIndexOf(u'/') + 1));
}

QString displayName(CodexDesktopThreadSource source, const std::optional<QString> &cwd,
                    const std::optional<QString> &agentNickname, const std::optional<QString> &agentPath) {
    // Without a usable cwd, the name falls back to "Codex".
    const QString base = pathComponent(cwd).value_or(QStringLiteral("Codex"));
    if (source == CodexDesktopThreadSource::user) return base;
    QStringList parts;
    if (const auto nickname = normalized(agentNickname)) parts << *nickname;
    if (const auto agent = pathComponent(agentPath)) parts << *agent;
    if (parts.isEmpty()) return base;
    // A subagent shows its nickname and its agent path's last component joined by a middle dot, or
    // either one alone. With neither, it shows the folder name like a user thread.
    return parts.join(QStringLiteral(" \u00B7 "));
}

CodexDesktopThreadSnapshot makeSnapshot(const SessionMetaEnvelope::Payload &payload, const QString &fileName,
                                        Date modificationDate, const ActivitySummary &summary,
                                        const QTimeZone &timeZone) {
    CodexDesktopThreadSnapshot snapshot;
    snapshot.id = normalized(payload.id).value_or(QString());
    snapshot.parentThreadID = normalized(payload.parentThreadID);
    // Only the exact text "subagent" makes a subagent; any other or missing thread source counts
    // as user.
    snapshot.source = payload.threadSource == QLatin1String("subagent") ? CodexDesktopThreadSource::subagent
                                                                        : CodexDesktopThreadSource::user;
    snapshot.title = displayName(snapshot.source, payload.cwd, payload.agentNickname, payload.agentPath);
    // The start time prefers the latest turn's start, then the time in the file name, then the
    // modification date.
    if (summary.latestTurnStartedAt)
        snapshot.startedAt = *summary.latestTurnStartedAt;
    else
        snapshot.startedAt = rolloutFilenameDate(fileName, timeZone).value_or(modificationDate);
    snapshot.lastActiveAt = summary.lastActiveAt.value_or(modificationDate);
    // An open latest turn outranks an earlier completion: running, else ended if any turn ended,
    // else unknown.
    if (summary.latestTurnIsActive)
        snapshot.status = CodexDesktopThreadStatus::running;
    else if (summary.hasExplicitCompletion)
        snapshot.status = CodexDesktopThreadStatus::ended;
    else
        snapshot.status = CodexDesktopThreadStatus::unknown;
    snapshot.createdByCLI = isFromTerminal(payload);
    return snapshot;
}

QHash<QString, QString> sessionTitles(const QString &codexFolder) {
    QFile file(codexFolder + QStringLiteral("/session_index.jsonl"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError) return {};
    // The whole contents are decoded only to check that they are valid UTF-8. The lines are then
    // decoded from the raw bytes, and one invalid byte anywhere gives no titles at all.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(contents);
    if (utf8.hasError()) return {};
    Q_UNUSED(text);

    QHash<QString, QString> titles;
    const QByteArrayView all(contents);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0) end = all.size();
        const QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        if (line.isEmpty()) continue;
        const auto entry = decodeEntry(line);
        // Entries without an id, or with a blank name, are skipped.
        if (!entry || !entry->id) continue;
        const auto title = normalized(entry->threadName);
        if (!title) continue;
        // A later line for the same id replaces an earlier one, so the index's last name wins. The
        // id is kept as written, not trimmed.
        titles.insert(*entry->id, *title);
    }
    return titles;
}

bool isSessionFileName(QByteArrayView name) {
    return !name.startsWith('.') && hasPrefix(name, "rollout-") && name.endsWith(QByteArrayView(".jsonl"));
}

std::vector<ListedFile> folderSessionFiles(const QString &folder) {
    // A walk made for this call only, at depth 0 and with no watch, lists the folder once.
    WatchedFolderWalk walk(listingOptions(0), nullptr);
    return folderSessionFiles(folder, walk);
}

std::vector<ListedFile> folderSessionFiles(const QString &folder, WatchedFolderWalk &walk) {
    return byName(listedFiles(folder, walk));
}

std::unique_ptr<WatchedFolderWalk> folderWalk(std::shared_ptr<FolderTreeWatch> watch) {
    return std::make_unique<WatchedFolderWalk>(listingOptions(0), std::move(watch));
}

std::vector<ListedFile> sessionFiles(const QString &sessionsFolder, std::optional<Date> since) {
    // No depth limit, so every level under the sessions folder is walked.
    WatchedFolderWalk walk(listingOptions(std::nullopt), nullptr);
    return sessionFiles(sessionsFolder, since, walk);
}

std::vector<ListedFile> sessionFiles(const QString &sessionsFolder, std::optional<Date> since,
                                     WatchedFolderWalk &walk) {
    return byChange(listedFiles(sessionsFolder, walk), since);
}

std::unique_ptr<WatchedFolderWalk> treeWalk(std::shared_ptr<FolderTreeWatch> watch) {
    return std::make_unique<WatchedFolderWalk>(listingOptions(std::nullopt), std::move(watch));
}

} // namespace CodexSessionFiles
