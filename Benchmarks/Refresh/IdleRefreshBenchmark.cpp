// What one 15-s refresh costs when nothing has changed, with every reading on: the task folders,
// the session owners, the full desktop-thread scan, completion detection with its settings, the
// session-log quota fall-back and the copy into the panel model. This is what the application
// pays all day while the user is away. Run by hand:
//   IdleRefreshBenchmark [--benchmark_filter=...]
// A home with 2,000 Codex session files (10 KB to 400 KB, each with quota records) and a task
// folder of 30 finished tasks is generated under $TMPDIR (else /tmp) and removed at exit.

#include "BrindleApp/Quota/SessionLogQuotaSource.h"
#include "BrindleApp/Tasks/TaskRefresh.h"
#include "BrindleApp/Tasks/TaskStatusController.h"
#include "BrindleCore/Foundation/JsonFileSettingsStore.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "Platform/Linux/InotifyFolderChangeSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

namespace {

// At ten files a day, 2,000 files make 200 day folders, the newest dated today.
constexpr int fileCount = 2000;
constexpr int filesPerDay = 10;
constexpr int taskCount = 30;
const Date now = Date::fromSecondsSince1970(1772359200); // 2026-03-01T10:00:00Z

// Time moves only when the benchmark loop advances `moment`, by 15 s per iteration.
class FixedClock final : public Clock {
public:
    Date now() const override { return moment; }
    // ::now names the file's constant, which the member function now() would otherwise hide.
    Date moment = ::now;
};

QByteArray isoTime(double seconds) { return Iso8601::format(Date::fromSecondsSince1970(seconds), true).toUtf8(); }

// A token_count event with a rate-limit record whose primary window has the given used percent.
QByteArray recordLine(double time, int usedPercent) {
    return "{\"timestamp\":\"" + isoTime(time) +
           R"(","type":"event_msg","payload":{"type":"token_count","info":null,"rate_limits":{"limit_id":"codex",)"
           R"("primary":{"used_percent":)" +
           QByteArray::number(usedPercent) + R"(,"window_minutes":300,"resets_at":1772377200}}}})" + "\n";
}

void setModified(const QString &path, double seconds) {
    const double whole = std::floor(seconds);
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Parent folders are created first. A failed open or short write aborts the run.
void writeFile(const QString &path, const QByteArray &contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) std::abort();
}

// A home as a heavy user's looks after some months.
struct Home {
    QTemporaryDir dir;
    Home() {
        if (!dir.isValid()) std::abort();
        std::mt19937_64 random(20260301);
        std::uniform_real_distribution<double> unit(0, 1);
        const int days = fileCount / filesPerDay;
        for (int number = 0; number < fileCount; ++number) {
            const int dayOffset = days - 1 - number / filesPerDay;
            const double start = std::floor(now.secondsSince1970 / 86400) * 86400 - dayOffset * 86400.0 + 3600 +
                                 (number % filesPerDay) * 600;
            const QDate day = Date::fromSecondsSince1970(start).toQDateTime().toUTC().date();
            const QByteArray id = QStringLiteral("019a%1-0000-7000-8000-%2")
                                      .arg(number, 4, 16, QLatin1Char('0'))
                                      .arg(number, 12, 16, QLatin1Char('0'))
                                      .toUtf8();
            QByteArray contents =
                "{\"timestamp\":\"" + isoTime(start) + R"(","type":"session_meta","payload":{"id":")" + id +
                R"(","originator":"codex_work_desktop","source":"vscode","cwd":"/home/me/p)" +
                QByteArray::number(number % 37) + "\",\"instructions\":\"" + QByteArray(6000, 'i') + "\"}}\n";
            // The size is log-uniform from 10 KB to 400 KB: a draw of 0 gives 10,000 bytes, 1
            // gives 400,000, and 0.5 about 63,246.
            const qint64 size = static_cast<qint64>(std::exp(std::log(10e3) + unit(random) * std::log(40.0)));
            double time = start;
            contents += "{\"timestamp\":\"" + isoTime(time) +
                        R"(","type":"event_msg","payload":{"type":"task_started","turn_id":"t1"}})" + "\n";
            while (contents.size() < size) {
                time += 2;
                contents += "{\"timestamp\":\"" + isoTime(time) +
                            R"(","type":"response_item","payload":{"type":"message","text":")" +
                            QByteArray(1500, 'a' + static_cast<char>(number % 26)) + "\"}}\n";
                // A record is inserted when the running size happens to be a multiple of 7, which
                // scatters records through the body at no fixed spacing.
                if (contents.size() % 7 == 0) contents += recordLine(time, number % 100);
            }
            // Each log always ends with a rate-limit record and a task_complete for its only turn,
            // so every session is finished and holds at least one record.
            contents += recordLine(time + 1, number % 100);
            contents += "{\"timestamp\":\"" + isoTime(time + 2) +
                        R"(","type":"event_msg","payload":{"type":"task_complete","turn_id":"t1"}})" + "\n";
            const QString path = sessions() + QStringLiteral("/%1/%2/%3/rollout-%4-%5.jsonl")
                                                  .arg(day.year(), 4, 10, QLatin1Char('0'))
                                                  .arg(day.month(), 2, 10, QLatin1Char('0'))
                                                  .arg(day.day(), 2, 10, QLatin1Char('0'))
                                                  .arg(Date::fromSecondsSince1970(start).toQDateTime().toUTC().toString(
                                                      QStringLiteral("yyyy-MM-ddTHH-mm-ss")))
                                                  .arg(QString::fromLatin1(id));
            writeFile(path, contents);
            // The modification time is 3 s after the last line's timestamp.
            setModified(path, time + 3);
        }
        QByteArray sessionsLog;
        for (int task = 0; task < taskCount; ++task) {
            // Task n started n + 1 hours before `now`, so the 30 tasks span the last 30 hours.
            const QDateTime started = now.addingSeconds(-3600.0 * (task + 1)).toQDateTime().toUTC();
            const QString stamp = started.toString(QStringLiteral("yyyyMMdd-HHmmss"));
            writeFile(tasks() + QStringLiteral("/%1-run.log").arg(stamp),
                      "user\ntask " + QByteArray::number(task) + "\nexit code: 0\n");
            // Each sessions.log line holds the start time, an id built from the task number, and
            // fixed text.
            sessionsLog +=
                started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + " " +
                QStringLiteral("%1-1111-4222-8333-444455556666").arg(task, 8, 10, QLatin1Char('0')).toUtf8() +
                " status status\n";
        }
        writeFile(tasks() + QStringLiteral("/sessions.log"), sessionsLog);
    }
    QString path() const { return dir.path(); }
    QString sessions() const { return path() + QStringLiteral("/.codex/sessions"); }
    QString tasks() const { return path() + QStringLiteral("/tasks"); }
    // HOME points at the generated folder, so the ~/.codex paths resolve inside it. PATH is fixed,
    // so the host's search path plays no part.
    Environment environment() const {
        return Environment({{QStringLiteral("HOME"), path()},
                            {QStringLiteral("BRINDLE_TASKS_DIR"), tasks()},
                            {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}});
    }
};

// A function-local static, so the home is built once, on first use, and removed when the program
// exits.
const Home &home() {
    static const Home made;
    return made;
}

// With `watch`, the session folders are watched, as the application runs.
void idleRefresh(benchmark::State &state, const std::shared_ptr<FolderTreeWatch> &watch) {
    const Home &files = home();
    FixedClock clock;
    JsonFileSettingsStore defaults(files.path() + QStringLiteral("/settings.json"));
    // The same watch is given to the controller and to SessionLogQuotaSource, so, when set, both
    // read through one inotify source.
    TaskStatusController controller({files.environment(),
                                     &defaults,
                                     &clock,
                                     {},
                                     [](const QString &) { return false; },
                                     QTimeZone::systemTimeZone(),
                                     watch});
    StatusPanelModel model(defaults, clock);
    // The completion callback passes straight back into controller.check.
    TaskRefresh refresh(
        {[&controller](TaskStatusController::Completion completion) { controller.check(std::move(completion)); },
         &model,
         [](const TaskStatusSnapshot &) {},
         [](bool) {},
         {},
         &clock});
    SessionLogQuotaSource sessionLogs(files.environment(), watch);

    // check answers through its callback, so events are processed until the result has been handed
    // to the panel model. Only then is the session-log quota read.
    const auto pass = [&] {
        bool done = false;
        controller.check([&](const TaskStatusController::Result &result) {
            refresh.handleTaskResult(result);
            done = true;
        });
        // WaitForMoreEvents blocks until an event arrives instead of spinning.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(sessionLogs.latestSnapshot());
    };
    // The first pass is untimed, so the loop measures only refreshes after launch.
    pass(); // the cold pass at launch
    for (auto _ : state) {
        // Each iteration is one tick 15 s after the last, as the application's timer gives it.
        clock.moment = clock.moment.addingSeconds(15);
        pass();
    }
    // Counts from the model after the last pass show that tasks and threads were read.
    state.counters["tasks"] = static_cast<double>(model.tasks().size());
    state.counters["threads"] = static_cast<double>(model.desktopThreads().size());
}

void BM_IdleRefresh(benchmark::State &state) { idleRefresh(state, nullptr); }

void BM_IdleRefreshWatched(benchmark::State &state) {
    idleRefresh(state, std::make_shared<FolderTreeWatch>(std::make_unique<InotifyFolderChangeSource>()));
}

} // namespace

BENCHMARK(BM_IdleRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleRefreshWatched)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // The application object is made before any benchmark, as the refresh passes process its
    // events.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments the benchmark library does not recognise end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
