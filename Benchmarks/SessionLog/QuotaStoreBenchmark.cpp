// The cost of finding the latest quota record in a Codex sessions folder the size of a heavy
// user's: 2,000 logs, the 50 newest of them huge. Run by hand:
//   QuotaStoreBenchmark [--benchmark_filter=...]
// The tree is generated under $TMPDIR (else /tmp) and removed at exit; the large logs are sparse,
// so only their real tails take disk space.

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/SessionLog/PlainLogFileReader.h"
#include "BrindleCore/SessionLog/QuotaStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr int fileCount = 2000;
constexpr int largeFileCount = 50;
constexpr qint64 baseTime = 1772359200; // 2026-03-01T10:00:00Z

QByteArray recordLine(qint64 timestamp, int usedPercent) {
    return QByteArray(R"({"timestamp":")") + Iso8601::format(Date::fromSecondsSince1970(timestamp), true).toUtf8() +
           R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)"
           R"(812345,"output_tokens":20456}},"rate_limits":{"limit_id":"codex","plan_type":"pro",)"
           R"("primary":{"used_percent":)" +
           QByteArray::number(usedPercent) +
           R"(,"window_minutes":300,"resets_at":1772377200},"secondary":{"used_percent":31,)"
           R"("window_minutes":10080,"resets_at":1772900000}}}})";
}

// About `length` bytes of lines as a session log holds them between records: messages and tool
// output (prose, code, escaped quotes and line breaks), and now and then a token count without
// rate limits, which has to be parsed.
QByteArray fillerLines(qint64 length) {
    static const char *const words[] = {
        "the",          "quota",   "function", "return", "const",   "std::vector<int>",
        "\\\"path\\\"", "if",      "build",    "failed", "error:",  "test",
        "\\n    ",      "session", "{",        "}",      "include", "while",
        "value",        "=",       "0x7f",     "stream", "\\t",     "done;",
    };
    QByteArray text;
    text.reserve(length + 8 * KiB);
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int line = 0;
    while (text.size() < length) {
        if (++line % 40 == 0) {
            text += R"({"timestamp":"2026-03-01T09:00:00.000Z","type":"event_msg","payload":{"type":"token_count",)"
                    R"("info":null,"rate_limits":null}})"
                    "\n";
            continue;
        }
        text += R"({"timestamp":"2026-03-01T09:00:00.000Z","type":"response_item","payload":{"type":"message",)"
                R"("role":"assistant","content":[{"type":"output_text","text":")";
        const qint64 lineLength = 200 + next() % 3000;
        for (qint64 start = text.size(); text.size() - start < lineLength;) {
            text += words[(next() >> 8) % std::size(words)];
            text += ' ';
        }
        text += "\"}]}}\n";
    }
    return text;
}

bool setModified(const QByteArray &path, qint64 seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

[[noreturn]] void fail(const char *what) {
    std::perror(what);
    std::exit(1);
}

// 1,950 small logs spread over date folders, and 50 newer large ones that each benchmark lays
// out as it needs.
class SessionTree {
public:
    static SessionTree &shared() {
        static SessionTree tree;
        return tree;
    }

    QString root() const { return folder_.path() + QStringLiteral("/sessions"); }

    // Each large log: `size` bytes, a hole up to its last `realTail` bytes of lines; its newest
    // record `recordFromEnd` bytes before the end, or none when that is 0.
    void layOutLargeLogs(qint64 size, qint64 realTail, qint64 recordFromEnd) {
        const QByteArray tail = largeTail(realTail, recordFromEnd);
        const QByteArray dayFolder = QFile::encodeName(root()) + "/2026/03/01";
        QDir().mkpath(QFile::decodeName(dayFolder));
        for (int i = 0; i < largeFileCount; ++i) {
            const QByteArray path = dayFolder + "/rollout-large-" + QByteArray::number(i) + ".jsonl";
            const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (descriptor < 0) fail("open");
            if (::ftruncate(descriptor, size - tail.size()) != 0) fail("ftruncate");
            if (::pwrite(descriptor, tail.constData(), tail.size(), size - tail.size()) != tail.size()) fail("pwrite");
            ::close(descriptor);
            if (!setModified(path, baseTime + 10000 + i)) fail("utimensat");
        }
    }

private:
    SessionTree() {
        if (!folder_.isValid()) fail("temporary folder");
        for (int i = 0; i < fileCount - largeFileCount; ++i) {
            const QByteArray dayFolder =
                QFile::encodeName(root()) + QStringLiteral("/2026/02/%1").arg(i % 28 + 1, 2, 10, QChar(u'0')).toUtf8();
            QDir().mkpath(QFile::decodeName(dayFolder));
            const QByteArray path = dayFolder + "/rollout-" + QByteArray::number(i) + ".jsonl";
            QFile file(QFile::decodeName(path));
            if (!file.open(QIODevice::WriteOnly)) fail("small log");
            file.write(fillerLines(2 * KiB + (i * 131) % (16 * KiB)) + recordLine(baseTime - 86400 + i, i % 100) +
                       '\n' + fillerLines(KiB));
            file.close();
            if (!setModified(path, baseTime + i)) fail("utimensat");
        }
    }

    static QByteArray largeTail(qint64 realTail, qint64 recordFromEnd) {
        if (recordFromEnd <= 0) return fillerLines(realTail - KiB).prepend('\n');
        const QByteArray record = recordLine(baseTime + 20000, 42) + '\n';
        const QByteArray after = fillerLines(recordFromEnd - record.size());
        return fillerLines(realTail - recordFromEnd).prepend('\n') + record + after;
    }

    QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/brindle-session-log-benchmark-XXXXXX")};
};

// Plain reads, counted.
class CountingReader final : public LogFileReader {
public:
    std::unique_ptr<File> open(const QByteArray &nativePath) const override {
        ++opens;
        auto file = plain_.open(nativePath);
        if (!file) return nullptr;
        return std::make_unique<CountingFile>(std::move(file), *this);
    }

    mutable qint64 opens = 0;
    mutable qint64 reads = 0;
    mutable qint64 bytes = 0;

private:
    class CountingFile final : public File {
    public:
        CountingFile(std::unique_ptr<File> file, const CountingReader &reader)
            : file_(std::move(file)), reader_(reader) {}
        std::optional<qint64> size() override { return file_->size(); }
        std::optional<qint64> read(qint64 offset, char *buffer, qint64 length) override {
            const auto got = file_->read(offset, buffer, length);
            ++reader_.reads;
            reader_.bytes += got.value_or(0);
            return got;
        }

    private:
        std::unique_ptr<File> file_;
        const CountingReader &reader_;
    };

    PlainLogFileReader plain_;
};

void measure(benchmark::State &state, std::optional<int> expectedRemaining) {
    const QString root = SessionTree::shared().root();
    const CountingReader reader;
    const QuotaStore store(reader);
    for (auto _ : state) {
        const auto snapshot = store.latestSnapshot(root);
        benchmark::DoNotOptimize(snapshot);
        if ((snapshot ? std::optional(snapshot->remainingPercent) : std::nullopt) != expectedRemaining) {
            state.SkipWithError("not the expected record");
            break;
        }
    }
    const auto perCall = benchmark::Counter::kAvgIterations;
    state.counters["files_opened"] = benchmark::Counter(static_cast<double>(reader.opens), perCall);
    state.counters["reads"] = benchmark::Counter(static_cast<double>(reader.reads), perCall);
    state.counters["bytes_read"] =
        benchmark::Counter(static_cast<double>(reader.bytes), perCall, benchmark::Counter::kIs1024);
}

// The usual case: the newest logs end a few KiB after their latest record. Argument: size of
// each large log in MB; the time should not depend on it.
void BM_LatestSnapshotRecordNearTheEnd(benchmark::State &state) {
    SessionTree::shared().layOutLargeLogs(state.range(0) * 1000 * 1000, 256 * KiB, 2 * KiB);
    measure(state, 58);
}
BENCHMARK(BM_LatestSnapshotRecordNearTheEnd)->Arg(20)->Arg(200)->Arg(4000)->Unit(benchmark::kMillisecond);

// The ceiling: no record in the last 4 MiB of any large log, so each is read up to the cap (seven
// tails), and the older small logs are not reached.
void BM_LatestSnapshotNoRecordInTheLargeLogs(benchmark::State &state) {
    SessionTree::shared().layOutLargeLogs(state.range(0) * 1000 * 1000, 4 * MiB + 64 * KiB, 0);
    measure(state, std::nullopt);
}
BENCHMARK(BM_LatestSnapshotNoRecordInTheLargeLogs)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
