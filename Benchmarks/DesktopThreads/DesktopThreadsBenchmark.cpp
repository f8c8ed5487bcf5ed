// The desktop-thread scan is the tracker's hot path: it runs every 15 s for the life of the app.
// This measures it over a generated ~/.codex/sessions of 2,000 session files of 10 KB to 50 MB,
// made in a temporary folder that is removed at exit (about 1 GB), or, where $BRINDLE_BENCH_DIR names
// a folder, made there once and reused by later runs.

#include "BrindleCore/DesktopThreads/CodexDesktopSessionScanner.h"
#include "BrindleCore/DesktopThreads/CodexSessionFiles.h"
#include "BrindleCore/DesktopThreads/DesktopSessionFileReader.h"
#include "Platform/Linux/InotifyFolderChangeSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

namespace {

// 2,000 files at ten a day fill 200 day folders, the oldest 199 days before `now` and the last ten
// in today's.
constexpr int fileCount = 2000;
constexpr int filesPerDay = 10;
// Every scan is given this fixed moment, and every file is dated from it, so the results do not
// depend on the wall clock.
const Date now = Date::fromSecondsSince1970(1741348800); // 2025-03-07 12:00 UTC

// This is summed over every CountingFile read. Each benchmark zeroes it just before its timed loop
// and reports it as an average per iteration.
std::atomic<qint64> bytesRead{0};

// Forwards stamp, date and read to the wrapped file and only adds the count of each read. Zero or
// negative results add nothing, so end of file and failed reads are not counted.
class CountingFile final : public DesktopSessionFile {
public:
    explicit CountingFile(std::unique_ptr<DesktopSessionFile> file) : file_(std::move(file)) {}
    std::optional<FileStamp> stamp() const override { return file_->stamp(); }
    Date modificationDate() const override { return file_->modificationDate(); }
    qint64 read(quint64 offset, char *into, qint64 maxCount) override {
        const qint64 count = file_->read(offset, into, maxCount);
        if (count > 0) bytesRead += count;
        return count;
    }

private:
    std::unique_ptr<DesktopSessionFile> file_;
};

// Opens through the system reader and wraps the result. A failed open stays nullptr, so the
// scanner sees the same failure it would see unwrapped.
class CountingReader final : public DesktopSessionFileReader {
public:
    std::unique_ptr<DesktopSessionFile> open(const QString &path) const override {
        auto file = DesktopSessionFileReader::system()->open(path);
        return file ? std::make_unique<CountingFile>(std::move(file)) : nullptr;
    }
};

// Paths of the generated tree. They are rebuilt on every run, even when the files are reused.
// `files` holds all 2,000 paths in generation order, oldest day first.
struct Tree {
    QString sessions;
    std::vector<QString> files;
    // The files of today's and yesterday's folders: the ones still being written.
    std::vector<QString> recent;
};

// Sets only the modification time; UTIME_OMIT leaves the access time alone. Fractional seconds are
// split, so 12.25 becomes 12 s and 250,000,000 ns.
void setModified(const QString &path, double seconds) {
    const double whole = std::floor(seconds);
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

QByteArray isoTime(double seconds) { return Iso8601::format(Date::fromSecondsSince1970(seconds), true).toUtf8(); }

// The same number always gives the same id, so index entries match their files. Number 26 gives
// "019a001a-0000-7000-8000-00000000001a".
QByteArray sessionID(int number) {
    return QStringLiteral("019a%1-0000-7000-8000-%2")
        .arg(number, 4, 16, QLatin1Char('0'))
        .arg(number, 12, 16, QLatin1Char('0'))
        .toUtf8();
}

// One session file of about `size` bytes in the shapes the Codex tools write.
QByteArray sessionContents(std::mt19937_64 &random, int number, qint64 size, double start, bool oneLongTurn) {
    // The meta line carries 6,000 bytes of instructions, so even the 10 KB file is mostly header.
    const QByteArray id = sessionID(number);
    const QByteArray instructions(6000, 'i');
    QByteArray payload = "{\"id\":\"" + id + "\",\"timestamp\":\"" + isoTime(start) +
                         "\",\"cwd\":\"/home/me/src/project" + QByteArray::number(number % 37) +
                         "\",\"cli_version\":\"0.58.0\",\"instructions\":\"" + instructions + "\",";
    // The originator is chosen by number % 10: 0 is a terminal session, 1 a subagent whose parent
    // id is its own, 2 an editor session, and 3 to 9 desktop sessions, so seven in ten are
    // desktop.
    switch (number % 10) {
    case 0:
        payload += "\"originator\":\"codex-tui\",\"source\":\"cli\"}";
        break;
    case 1:
        payload += "\"originator\":\"codex_work_desktop\",\"thread_source\":\"subagent\",\"agent_nickname\":\"Scout\","
                   "\"parent_thread_id\":\"" +
                   id + "\"}";
        break;
    case 2:
        payload += "\"originator\":\"codex_vscode\",\"source\":\"vscode\"}";
        break;
    default:
        payload += "\"originator\":\"codex_work_desktop\",\"source\":\"vscode\"}";
    }
    QByteArray contents =
        "{\"timestamp\":\"" + isoTime(start) + "\",\"type\":\"session_meta\",\"payload\":" + payload + "}\n";
    // The loop stops only after crossing `size`, overshooting by at most one line of up to 20,000
    // bytes plus its events. The extra reserve keeps the final appends from regrowing the buffer.
    contents.reserve(size + 65536);

    std::uniform_int_distribution<int> lineSize(200, 20000);
    std::uniform_int_distribution<int> linesPerTurn(5, 40);
    double time = start;
    int turn = 0;
    const auto event = [&](const QByteArray &body) {
        time += 1.5;
        contents += "{\"timestamp\":\"" + isoTime(time) + "\",\"type\":\"event_msg\",\"payload\":" + body + "}\n";
    };
    // Each pass writes one turn of 5 to 40 output lines. The inner loop also checks the size, so a
    // file can end mid-turn.
    while (contents.size() < size) {
        const QByteArray turnID = "turn-" + QByteArray::number(++turn);
        // With oneLongTurn, only the first turn gets task_started and none gets task_complete, so
        // the file is one turn left open.
        if (turn == 1 || !oneLongTurn)
            event("{\"type\":\"task_started\",\"turn_id\":\"" + turnID + "\",\"model_context_window\":272000}");
        const int lines = linesPerTurn(random);
        for (int i = 0; i < lines && contents.size() < size; ++i) {
            const int length = lineSize(random);
            time += 0.7;
            // Command output carries escapes now and then, as terminal colours do.
            const QByteArray text = (i % 7 == 3) ? "\\u001b[32mok\\u001b[0m " + QByteArray(length, 'o')
                                                 : QByteArray(length, 'a' + static_cast<char>(i % 26));
            contents += "{\"timestamp\":\"" + isoTime(time) +
                        "\",\"type\":\"response_item\",\"payload\":{\"type\":\"function_call_output\",\"call_id\":"
                        "\"call_" +
                        QByteArray::number(i) + "\",\"output\":\"" + text + "\"}}\n";
            if (i % 5 == 0) event("{\"type\":\"token_count\",\"info\":{\"total_token_usage\":{\"input_tokens\":1}}}");
        }
        // Files numbered 5, 25, 45 and so on have no task_complete after the turn that reached the
        // size, so they end in an unfinished turn.
        if (!oneLongTurn && !(contents.size() >= size && number % 20 == 5))
            event("{\"type\":\"task_complete\",\"turn_id\":\"" + turnID + "\",\"last_agent_message\":\"Done.\"}");
    }
    return contents;
}

// Sizes from 10 KB to 50 MB, most of them small as real session folders are.
qint64 fileSize(std::mt19937_64 &random, int number) {
    if (number == 0) return 10 * 1000;
    if (number == 1) return 50 * 1000 * 1000;
    std::uniform_real_distribution<double> unit(0, 1);
    const double u = unit(random);
    const auto logUniform = [&](double low, double high) {
        return static_cast<qint64>(std::exp(std::log(low) + unit(random) * (std::log(high) - std::log(low))));
    };
    if (u < 0.90) return logUniform(10e3, 500e3);
    if (u < 0.99) return logUniform(500e3, 5e6);
    return logUniform(5e6, 50e6);
}

// Built once per process, on first use by any benchmark.
const Tree &tree() {
    static const Tree built = [] {
        const QByteArray configured = qgetenv("BRINDLE_BENCH_DIR");
        // A static, so the generated gigabyte goes with the program unless the user asked to keep it.
        static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/brindle-desktop-threads-bench-XXXXXX"));
        // The process aborts only when no folder is configured and the temporary one could not be
        // made.
        if (configured.isEmpty() && !scratch.isValid()) std::abort();
        const QString root = configured.isEmpty() ? scratch.path() : QString::fromLocal8Bit(configured);
        Tree result;
        result.sessions = root + QStringLiteral("/.codex/sessions");
        // The marker is written last, so a run interrupted while generating leaves none and the
        // next run generates again.
        const QString marker = root + QStringLiteral("/generated-v1");
        const bool generate = !QFileInfo::exists(marker);
        if (generate) {
            // Everything under the root is removed before generating, so a configured folder must
            // hold nothing else.
            QDir(root).removeRecursively();
            std::fprintf(stderr, "Generating %d session files under %s ...\n", fileCount, qPrintable(root));
        }
        // A fixed seed makes each fresh generation give the same sizes and contents. Paths depend
        // only on the file number.
        std::mt19937_64 random(20250307);
        QByteArray index;
        const int days = fileCount / filesPerDay;
        for (int number = 0; number < fileCount; ++number) {
            // Number 0 gives offset 199 and number 1999 gives 0. Offsets 0 and 1 cover numbers
            // 1980 to 1999, so `recent` holds 20 paths.
            const int dayOffset = days - 1 - number / filesPerDay; // the last files are today's
            const double dayStart = std::floor(now.secondsSince1970 / 86400) * 86400 - dayOffset * 86400.0;
            // Files start at 01:00 past the day's UTC midnight, ten minutes apart, so slot 9
            // starts at 02:30.
            const double start = dayStart + 3600 + (number % filesPerDay) * 600;
            const QDate day = Date::fromSecondsSince1970(dayStart).toQDateTime().date();
            const QString folder = result.sessions + QStringLiteral("/%1/%2/%3")
                                                         .arg(day.year(), 4, 10, QLatin1Char('0'))
                                                         .arg(day.month(), 2, 10, QLatin1Char('0'))
                                                         .arg(day.day(), 2, 10, QLatin1Char('0'));
            const QString path =
                folder + QStringLiteral("/rollout-%1-%2.jsonl")
                             .arg(Date::fromSecondsSince1970(start).toQDateTime().toString("yyyy-MM-ddTHH-mm-ss"))
                             .arg(number);
            const qint64 size = fileSize(random, number);
            // Only files over 5 MB whose number is a multiple of 3 are written as one long open
            // turn.
            const bool oneLongTurn = size > 5'000'000 && number % 3 == 0;
            result.files.push_back(path);
            if (dayOffset <= 1) result.recent.push_back(path);
            // One session in four (500 in all) gets an index entry with a thread name. It is keyed
            // by the same id as its file.
            if (number % 4 == 0)
                index += "{\"id\":\"" + sessionID(number) + "\",\"thread_name\":\"Work " + QByteArray::number(number) +
                         "\",\"updated_at\":\"" + isoTime(start) + "\"}\n";
            // When the files are reused, only the paths above are rebuilt and nothing is written.
            if (!generate) continue;
            const QByteArray contents = sessionContents(random, number, size, start, oneLongTurn);
            QDir().mkpath(folder);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) std::abort();
            file.close();
            // The modification time is the start plus one second per MB plus 60 s, so a 50 MB file
            // ends 110 s after it started.
            setModified(path, start + static_cast<double>(contents.size()) / 1e6 + 60);
        }
        if (generate) {
            QFile indexFile(root + QStringLiteral("/.codex/session_index.jsonl"));
            if (!indexFile.open(QIODevice::WriteOnly)) std::abort();
            indexFile.write(index);
            QFile done(marker);
            if (!done.open(QIODevice::WriteOnly)) std::abort();
        }
        return result;
    }();
    return built;
}

void report(benchmark::State &state, qint64 bytes) {
    // kAvgIterations divides the total by the iteration count, giving bytes read per scan.
    state.counters["bytes_read"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// A new scanner each iteration, so nothing it keeps between calls is reused. Three iterations
// bound the run, as each one walks the whole tree.
void BM_ColdFullScan(benchmark::State &state) {
    const Tree &files = tree();
    const auto reader = std::make_shared<CountingReader>();
    bytesRead = 0;
    size_t threads = 0;
    for (auto _ : state) {
        CodexDesktopSessionScanner scanner(files.sessions, QTimeZone::utc(), reader);
        // The count of snapshots from the last iteration is reported as "threads".
        threads = scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast).size();
    }
    report(state, bytesRead);
    state.counters["threads"] = static_cast<double>(threads);
}

std::shared_ptr<FolderTreeWatch> folderWatch() {
    return std::make_shared<FolderTreeWatch>(std::make_unique<InotifyFolderChangeSource>());
}

// One untimed call primes the scanner. bytesRead is zeroed after it, so only the repeated calls
// count.
void warmFullScanUnchanged(benchmark::State &state, std::shared_ptr<FolderTreeWatch> watch) {
    const Tree &files = tree();
    const auto reader = std::make_shared<CountingReader>();
    CodexDesktopSessionScanner scanner(files.sessions, QTimeZone::utc(), reader, std::move(watch));
    scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast);
    bytesRead = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast));
    report(state, bytesRead);
}

void BM_WarmFullScanUnchanged(benchmark::State &state) { warmFullScanUnchanged(state, nullptr); }
// The same tick with the folders watched: no change reported, so nothing is listed or stat-ed.
void BM_WatchedFullScanUnchanged(benchmark::State &state) { warmFullScanUnchanged(state, folderWatch()); }

// The same warm pattern, with std::nullopt as the second argument in place of distantPast.
void BM_WarmQuickScanUnchanged(benchmark::State &state) {
    const Tree &files = tree();
    const auto reader = std::make_shared<CountingReader>();
    CodexDesktopSessionScanner scanner(files.sessions, QTimeZone::utc(), reader);
    scanner.candidateSnapshots(now, std::nullopt);
    bytesRead = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner.candidateSnapshots(now, std::nullopt));
    report(state, bytesRead);
}

void warmFullScanAfterAppendingTo5Files(benchmark::State &state, std::shared_ptr<FolderTreeWatch> watch) {
    const Tree &files = tree();
    const auto reader = std::make_shared<CountingReader>();
    CodexDesktopSessionScanner scanner(files.sessions, QTimeZone::utc(), reader, std::move(watch));
    scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast);
    // The last five recent paths are numbers 1995 to 1999, all in today's folder. `recent` holds
    // 20, so end() - 5 stays in range.
    const std::vector<QString> appended(files.recent.end() - 5, files.recent.end());
    const QByteArray line = "{\"timestamp\":\"2025-03-07T11:59:00.000Z\",\"type\":\"event_msg\",\"payload\":{\"type\":"
                            "\"token_count\",\"info\":null}}\n";
    bytesRead = 0;
    // Each iteration moves the stamp one more second past `now`, so the scanner sees a new
    // modification time even when two appends land in the same clock tick.
    double modified = now.secondsSince1970;
    for (auto _ : state) {
        // The appends are left out of the timing, so only the scan is measured.
        state.PauseTiming();
        modified += 1;
        for (const QString &path : appended) {
            QFile file(path);
            if (!file.open(QIODevice::Append)) std::abort();
            file.write(line);
            file.close();
            setModified(path, modified);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(scanner.candidateSnapshots(now, CodexDesktopSessionScanner::distantPast));
    }
    report(state, bytesRead);
}

void BM_WarmFullScanAfterAppendingTo5Files(benchmark::State &state) {
    warmFullScanAfterAppendingTo5Files(state, nullptr);
}
// Watched: only today's folder, where the five files are, is listed again.
void BM_WatchedFullScanAfterAppendingTo5Files(benchmark::State &state) {
    warmFullScanAfterAppendingTo5Files(state, folderWatch());
}

// The floor of a warm full scan over an unchanged tree: the listing with its stat calls, and
// nothing else, as an unchanged file is known by its stat alone.
void BM_ListingAndStatOnly(benchmark::State &state) {
    const Tree &files = tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CodexSessionFiles::sessionFiles(files.sessions, CodexDesktopSessionScanner::distantPast));
}

// What a warm scan cost when it opened every file: the listing, then an open, a status call and a
// close per file.
void BM_ListingAndOpenStatCloseOnly(benchmark::State &state) {
    const Tree &files = tree();
    // The system reader is used directly, so nothing is counted. Each opened file is released at
    // the end of its loop step.
    const auto reader = DesktopSessionFileReader::system();
    for (auto _ : state) {
        const auto listed = CodexSessionFiles::sessionFiles(files.sessions, CodexDesktopSessionScanner::distantPast);
        for (const auto &file : listed)
            benchmark::DoNotOptimize(reader->open(file.path));
    }
}

} // namespace

BENCHMARK(BM_ColdFullScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WarmFullScanUnchanged)->Unit(benchmark::kMillisecond);
// Watched and quick scans are reported in microseconds, the others in milliseconds.
BENCHMARK(BM_WatchedFullScanUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmQuickScanUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmFullScanAfterAppendingTo5Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchedFullScanAfterAppendingTo5Files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingAndStatOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingAndOpenStatCloseOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
