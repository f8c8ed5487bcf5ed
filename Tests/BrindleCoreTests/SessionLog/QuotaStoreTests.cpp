#include "BrindleCore/SessionLog/QuotaStore.h"

#include "BrindleCore/SessionLog/PlainLogFileReader.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 baseTime = 1772359200; // 2026-03-01T10:00:00Z

QByteArray recordLine(qint64 timestamp, int usedPercent, const char *limitId = "codex") {
    return QByteArray(R"({"timestamp":")") + Iso8601::format(Date::fromSecondsSince1970(timestamp)).toUtf8() +
           R"(","type":"event_msg","payload":{"type":"token_count","rate_limits":{"limit_id":")" + limitId +
           R"(","primary":{"used_percent":)" + QByteArray::number(usedPercent) + "}}}}";
}

// Lines that are no record, `length` bytes in all (at least 2), the last ending in a line feed.
QByteArray filler(qint64 length) {
    QByteArray text;
    const QByteArray lineText = R"({"type":"response_item","payload":{"text":")";
    while (length - text.size() > 200)
        text += lineText + QByteArray(120, 'x') + "\"}}\n";
    text += QByteArray(length - text.size() - 1, 'y') + '\n';
    return text;
}

void setModified(const QString &path, qint64 seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Plain reads, with every open and read written down.
class CountingReader final : public LogFileReader {
public:
    struct Read {
        qint64 offset;
        qint64 length;
    };
    struct Log {
        int opens = 0;
        qint64 size = -1;
        std::vector<Read> reads;
    };

    std::unique_ptr<File> open(const QByteArray &nativePath) const override {
        Log &log = logs[QFile::decodeName(nativePath)];
        ++log.opens;
        auto file = plain_.open(nativePath);
        if (!file) return nullptr;
        return std::make_unique<CountingFile>(std::move(file), log);
    }

    mutable std::map<QString, Log> logs;

private:
    class CountingFile final : public File {
    public:
        CountingFile(std::unique_ptr<File> file, Log &log) : file_(std::move(file)), log_(log) {}
        std::optional<qint64> size() override {
            const auto size = file_->size();
            log_.size = size.value_or(-1);
            return size;
        }
        std::optional<qint64> read(qint64 offset, char *buffer, qint64 length) override {
            log_.reads.push_back({offset, length});
            return file_->read(offset, buffer, length);
        }

    private:
        std::unique_ptr<File> file_;
        Log &log_;
    };

    PlainLogFileReader plain_;
};

class QuotaStoreTests : public ::testing::Test {
protected:
    QString folder() const { return QuotaStore::codexSessionsFolder(home.environment()); }
    QString write(const QString &relativePath, const QByteArray &contents, qint64 modified = baseTime) {
        const QString path = home.writeFile(QStringLiteral(".codex/sessions/") + relativePath, contents);
        setModified(path, modified);
        return path;
    }
    std::optional<QuotaSnapshot> latest() const { return QuotaStore().latestSnapshot(folder()); }
    std::optional<QuotaSnapshot> latest(const CountingReader &reader) const {
        return QuotaStore(reader).latestSnapshot(folder());
    }

    TemporaryHome home;
};

} // namespace

TEST_F(QuotaStoreTests, LatestTimestampWinsAcrossLogsAndTiesGoToTheNewerLog) {
    write(QStringLiteral("2026/03/01/new.jsonl"), recordLine(baseTime, 10) + '\n', baseTime + 100);
    write(QStringLiteral("2026/02/28/old.jsonl"), recordLine(baseTime + 5, 20) + '\n', baseTime);
    auto snapshot = latest();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 80);

    // Equal timestamps: the more recently modified log wins; equal times too: the lower path.
    write(QStringLiteral("2026/03/01/new.jsonl"), recordLine(baseTime + 5, 10) + '\n', baseTime + 100);
    snapshot = latest();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 90);

    write(QStringLiteral("b.jsonl"), recordLine(baseTime + 9, 30) + '\n', baseTime + 200);
    write(QStringLiteral("a.jsonl"), recordLine(baseTime + 9, 40) + '\n', baseTime + 200);
    snapshot = latest();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 60);
}

TEST_F(QuotaStoreTests, WithinALogTheLastRecordLineWins) {
    write(QStringLiteral("a.jsonl"), recordLine(baseTime + 60, 10) + '\n' + recordLine(baseTime, 20) + '\n' +
                                         recordLine(baseTime + 120, 30, "other") + '\n' +
                                         R"({"timestamp":"2026-03-01T11:00:00Z","type":"event_msg",)"
                                         R"("payload":{"type":"agent_message","rate_limits":{"limit_id":"codex",)"
                                         R"("primary":{"used_percent":50}}}})"
                                         "\n\n");
    auto snapshot = latest();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 80);
    EXPECT_EQ(snapshot->observedAt, Date::fromSecondsSince1970(baseTime));

    // A record whose text is written with escapes is still a record.
    QByteArray escaped = recordLine(baseTime, 35);
    escaped.replace("token_count", "\\u0074oken_count");
    write(QStringLiteral("a.jsonl"), recordLine(baseTime + 60, 10) + '\n' + escaped + '\n');
    snapshot = latest();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 65);
}

TEST_F(QuotaStoreTests, ReadsOnlyRegularJsonlFilesAnywhereBelowTheFolder) {
    struct Case {
        const char *path;
        bool found;
    };
    const Case cases[] = {
        {"2026/03/01/rollout.jsonl", true}, {".hidden/rollout.jsonl", true},
        {"rollout.JSONL", false},           {"rollout.json", false},
        {"rollout.jsonl.tmp", false},       {"rollout", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        TemporaryHome caseHome;
        caseHome.writeFile(QStringLiteral(".codex/sessions/") + QString::fromUtf8(c.path), recordLine(baseTime, 1));
        EXPECT_EQ(QuotaStore().latestSnapshot(QuotaStore::codexSessionsFolder(caseHome.environment())).has_value(),
                  c.found);
    }

    // Links are not followed, neither to logs nor to folders; a folder named like a log is no log.
    const QString outside = home.writeFile(QStringLiteral("elsewhere/rollout.jsonl"), recordLine(baseTime, 1));
    QDir().mkpath(folder() + QStringLiteral("/folder.jsonl"));
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("/link.jsonl")));
    ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("/elsewhere"), folder() + QStringLiteral("/linked")));
    EXPECT_FALSE(latest());

    EXPECT_FALSE(QuotaStore().latestSnapshot(home.path() + QStringLiteral("/missing")));
    write(QStringLiteral("empty.jsonl"), {});
    EXPECT_FALSE(latest());
}

TEST_F(QuotaStoreTests, SplitsLinesAtEveryKindOfLineBreak) {
    struct Case {
        const char *name;
        QByteArray lineBreak;
        bool found;
    };
    const Case cases[] = {
        {"LF", "\n", true},           {"CR", "\r", true},           {"CRLF", "\r\n", true},
        {"VT", "\v", true},           {"FF", "\f", true},           {"NEL", "\xC2\x85", true},
        {"LS", "\xE2\x80\xA8", true}, {"PS", "\xE2\x80\xA9", true}, {"tab is no line break", "\t", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Breaks on both sides of the record line, which must be cut out exactly to parse.
        const QByteArray other = R"({"type":"turn_context"})";
        write(QStringLiteral("a.jsonl"),
              other + c.lineBreak + recordLine(baseTime, 1) + c.lineBreak + other + c.lineBreak + c.lineBreak);
        EXPECT_EQ(latest().has_value(), c.found);
    }
}

TEST_F(QuotaStoreTests, ATailThatIsNotValidUtf8GivesNothing) {
    struct Case {
        const char *name;
        QByteArray bytes;
        bool found;
    };
    const Case cases[] = {
        {"valid", "caf\xC3\xA9 \xF0\x9F\x98\x80", true},
        {"stray byte", "\xFF", false},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut off at the end", "\xE2\x82", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("a.jsonl"), recordLine(baseTime, 1) + "\n{\"text\":\"" + c.bytes + "\"}\n");
        EXPECT_EQ(latest().has_value(), c.found);
    }
}

TEST_F(QuotaStoreTests, TailsGrowFrom64KiBAndStartAtALineFeed) {
    struct Case {
        const char *name;
        qint64 recordFromEnd;  // bytes from the record line's start to the end of the log
        char byteBeforeRecord; // what ends the line before the record
        std::size_t reads;     // reads until the record is found, or until the log is given up
        bool found;
    };
    const Case cases[] = {
        {"first tail begins at the record after a line feed", 64 * KiB, '\n', 1, true},
        {"first tail begins at the record after a carriage return", 64 * KiB, '\r', 2, true},
        {"first tail begins one byte into the record", 64 * KiB + 1, '\n', 2, true},
        {"100 KiB from the end", 100 * KiB, '\n', 2, true},
        {"just within 4 MiB", 4 * MiB, '\n', 7, true},
        {"more than 4 MiB from the end", 4 * MiB + 1, '\n', 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray record = recordLine(baseTime, 25) + '\n';
        const QByteArray log = filler(300) + c.byteBeforeRecord + record + filler(c.recordFromEnd - record.size());
        const QString path = write(QStringLiteral("a.jsonl"), log);
        const CountingReader reader;
        EXPECT_EQ(latest(reader).has_value(), c.found);
        EXPECT_EQ(reader.logs.at(path).reads.size(), c.reads);
    }
}

TEST_F(QuotaStoreTests, ReadsAreBoundedPerLogAndTheFiftyFirstLogIsNeverOpened) {
    // A sparse 6 MiB log without a record: every tail up to the cap is read, and no more.
    const QString large = write(QStringLiteral("large.jsonl"), {}, baseTime + 1000);
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(6 * MiB));
        ASSERT_TRUE(file.seek(6 * MiB));
        file.write(filler(10 * KiB));
    }
    setModified(large, baseTime + 1000);
    for (int i = 0; i < 49; ++i)
        write(QStringLiteral("day/%1.jsonl").arg(i, 2, 10, QChar(u'0')), recordLine(baseTime + i, i) + '\n',
              baseTime + 100 + i);
    // The oldest log holds the latest record, which is not reached.
    const QString oldest = write(QStringLiteral("oldest.jsonl"), recordLine(baseTime + 5000, 99) + '\n', baseTime);

    const CountingReader reader;
    const auto snapshot = latest(reader);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->remainingPercent, 52);

    EXPECT_EQ(reader.logs.count(oldest), 0u);
    EXPECT_EQ(reader.logs.size(), 50u);
    for (const auto &[path, log] : reader.logs) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(log.opens, 1);
        EXPECT_LE(log.reads.size(), 7u);
        for (const auto &read : log.reads) {
            // The last 4 MiB and the one byte before them that tells whether the first line is whole.
            EXPECT_GE(read.offset, log.size - 4 * MiB - 1);
            EXPECT_LE(read.offset + read.length, log.size);
            EXPECT_LE(read.length, 4 * MiB + 1);
        }
    }
    // Each wider tail reads only the part in front of the last one: 4 MiB and one byte in all,
    // in seven reads that meet end to end.
    std::vector<qint64> lengths;
    const CountingReader::Log &log = reader.logs.at(large);
    qint64 next = log.size;
    for (auto read = log.reads.begin(); read != log.reads.end(); ++read) {
        lengths.push_back(read->length);
        EXPECT_EQ(read->offset + read->length, next);
        next = read->offset;
    }
    const std::vector<qint64> growing = {64 * KiB + 1, 64 * KiB, 128 * KiB, 256 * KiB, 512 * KiB, 1 * MiB, 2 * MiB};
    EXPECT_EQ(lengths, growing);
    EXPECT_EQ(next, log.size - 4 * MiB - 1);
}

TEST_F(QuotaStoreTests, AWiderTailLooksOnlyAtLinesThatWereNotWholeBefore) {
    struct Case {
        const char *name;
        QByteArray log;
        std::optional<int> remaining;
        std::size_t reads;
    };
    const QByteArray older = recordLine(baseTime, 10) + '\n';
    const QByteArray newer = recordLine(baseTime + 60, 20) + '\n';
    const Case cases[] = {
        // The record is cut by the first tail and whole in the second.
        {"a record across the first tail's start", filler(300) + older + filler(64 * KiB - older.size() / 2), 90, 2},
        // The newer record is found by the first tail, although the older one lies later in the file.
        {"the last record in the file wins", filler(300) + older + filler(200 * KiB) + newer + filler(1000), 80, 1},
        // Lines that were whole in the first tail are not looked at again, and decide nothing.
        {"only an older record before the first tail", filler(300) + older + filler(100 * KiB), 90, 2},
        // A tail that is not valid UTF-8 makes every wider one invalid too: no further reads.
        {"invalid UTF-8 near the end", filler(300) + older + filler(100 * KiB) + "\xFF\n" + filler(100), std::nullopt,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("a.jsonl"), c.log);
        const CountingReader reader;
        const auto snapshot = latest(reader);
        ASSERT_EQ(snapshot.has_value(), c.remaining.has_value());
        if (snapshot) {
            EXPECT_EQ(snapshot->remainingPercent, *c.remaining);
        }
        EXPECT_EQ(reader.logs.at(path).reads.size(), c.reads);
    }
}

TEST_F(QuotaStoreTests, ALogSmallerThanTheFirstTailIsReadWholeOnce) {
    const QString path = write(QStringLiteral("a.jsonl"), filler(1000) + recordLine(baseTime, 5));
    const CountingReader reader;
    ASSERT_TRUE(latest(reader));
    const auto &reads = reader.logs.at(path).reads;
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].offset, 0);
    EXPECT_EQ(reads[0].length, reader.logs.at(path).size);
}

TEST_F(QuotaStoreTests, AnUnchangedLogIsNotOpenedAgainAndAChangedOneIs) {
    const QString first = write(QStringLiteral("a/one.jsonl"), recordLine(baseTime, 10) + '\n', baseTime + 10);
    const QString second = write(QStringLiteral("b/two.jsonl"), recordLine(baseTime + 1, 20) + '\n', baseTime + 20);
    const CountingReader reader;
    const QuotaStore store(reader);
    ASSERT_EQ(store.latestSnapshot(folder())->remainingPercent, 80);
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(store.latestSnapshot(folder())->remainingPercent, 80);
    EXPECT_EQ(reader.logs.at(first).opens, 1);
    EXPECT_EQ(reader.logs.at(second).opens, 1);

    // Each part of the status counts: new bytes with the time put back, then a new time alone,
    // then the same name for another file (new inode) of the same size and time.
    const QByteArray newer = recordLine(baseTime + 2, 30) + '\n';
    {
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(newer);
    }
    setModified(first, baseTime + 10);
    EXPECT_EQ(store.latestSnapshot(folder())->remainingPercent, 70);
    EXPECT_EQ(reader.logs.at(first).opens, 2);

    setModified(second, baseTime + 21);
    EXPECT_EQ(store.latestSnapshot(folder())->remainingPercent, 70);
    EXPECT_EQ(reader.logs.at(second).opens, 2);
    EXPECT_EQ(reader.logs.at(first).opens, 2);

    const QByteArray replaced = recordLine(baseTime + 3, 40) + '\n';
    ASSERT_EQ(replaced.size(), QFileInfo(second).size());
    const QString aside = home.writeFile(QStringLiteral("aside.json"), replaced);
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(QFile::rename(aside, second));
    setModified(second, baseTime + 21);
    EXPECT_EQ(store.latestSnapshot(folder())->remainingPercent, 60);
    EXPECT_EQ(reader.logs.at(second).opens, 3);
}
