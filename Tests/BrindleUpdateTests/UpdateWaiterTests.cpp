/*
 * Tests UpdateWaiter::run from start to finish. It waits until the application's process is gone,
 * swaps the package into the prefix and starts the installed program. It then removes the working
 * folder and backups and writes an outcome, which UpdateOutcome::take returns only once. The
 * fixture's installed and packaged BrindleApp are shell scripts that append "old" or "new" to the
 * record file, so the record shows which version ran. hooks() replaces process polling, pausing
 * and launching with lambdas, and the launch lambda runs the script for real and logs each path in
 * started.
 */
#include "BrindleUpdate/UpdateOutcome.h"
#include "BrindleUpdate/UpdateWaiter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A prefix the user owns, with stand-in programs that record which version ran.
class UpdateWaiterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are initialized in declaration order, so dir exists before these paths are built
    // from it.
    QString prefix = dir.filePath(QStringLiteral("prefix"));
    QString working = dir.filePath(QStringLiteral("BrindleUpdate-1"));
    // The package lies inside working, so removing working also removes the unpacked package.
    QString package = working + QStringLiteral("/expanded/Brindle");
    QString record = dir.filePath(QStringLiteral("ran"));
    QString outcome = dir.filePath(QStringLiteral("outcome.json"));
    QStringList started;

    void SetUp() override {
        write(prefix + QStringLiteral("/bin/BrindleApp"), standIn("old"), true);
        write(prefix + QStringLiteral("/lib/brindle/BrindleSleepHelper"), "old helper", true);
        write(prefix + QStringLiteral("/share/other-program.txt"), "not ours", false);
        // manifest.json exists only in the package; the first test checks that it is not copied
        // into the prefix.
        write(package + QStringLiteral("/manifest.json"), "{}", false);
        write(package + QStringLiteral("/bin/BrindleApp"), standIn("new"), true);
        write(package + QStringLiteral("/lib/brindle/BrindleSleepHelper"), "new helper", true);
        write(package + QStringLiteral("/share/applications/local.tessmark.brindle.desktop"), "[Desktop Entry]", false);
    }

    // For example, running standIn("new") once leaves "new\n" in record, and running it twice
    // leaves "new\nnew\n".
    QByteArray standIn(const char *version) const {
        return QStringLiteral("#!/bin/sh\necho %1 >> '%2'\n").arg(QLatin1String(version), record).toUtf8();
    }
    static void write(const QString &path, const QByteArray &bytes, bool executable) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Adds the owner's execute bit to the existing permissions so QProcess::execute can run
        // the script directly.
        file.setPermissions(executable ? file.permissions() | QFileDevice::ExeOwner : file.permissions());
    }
    static QByteArray read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // With the default hooks, isAlive is false for any pid, so 4242 never causes a wait.
    UpdateWaiterArguments arguments(qint64 pid = 4242) const {
        return UpdateWaiterArguments{pid, package, prefix, working, QStringLiteral("1.2.3"), outcome};
    }
    // Runs the real program that the waiter starts, so the test sees which version is in place.
    UpdateWaiterHooks hooks(std::function<bool(const QString &)> start = {}) {
        UpdateWaiterHooks h;
        // By default the application counts as already gone and pausing does nothing, so run goes
        // on at once.
        h.isAlive = [](qint64) { return false; };
        h.pause = [] {};
        h.start = [this, start](const QString &program) {
            started.append(program);
            // A custom start function can refuse a launch by returning false; otherwise a launch
            // succeeds only when the script exits with 0.
            if (start && !start(program)) return false;
            return QProcess::execute(program, {}) == 0;
        };
        return h;
    }
    // Hidden is needed because backup folder names begin with a dot.
    QStringList backups() const {
        return QDir(prefix + QStringLiteral("/lib/brindle"))
            .entryList({QStringLiteral(".update-backup-*")}, QDir::Dirs | QDir::Hidden);
    }
};
} // namespace

TEST_F(UpdateWaiterTest, SwapsTheFilesStartsTheNewVersionAndCleansUp) {
    EXPECT_EQ(UpdateWaiter::run(arguments(), hooks()), UpdateWaiter::installed);
    EXPECT_EQ(read(record), "new\n");
    EXPECT_EQ(read(prefix + QStringLiteral("/lib/brindle/BrindleSleepHelper")), "new helper");
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/applications/local.tessmark.brindle.desktop")));
    EXPECT_EQ(read(prefix + QStringLiteral("/share/other-program.txt")), "not ours");
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/manifest.json")));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/BrindleApp")).isExecutable());
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(working));
    // A successful install records the version with status 0.
    EXPECT_EQ(UpdateOutcome::take(outcome), (UpdateOutcome{QStringLiteral("1.2.3"), 0}));
    EXPECT_FALSE(UpdateOutcome::take(outcome)); // reported once
}

TEST_F(UpdateWaiterTest, WaitsForTheApplicationToQuit) {
    QProcess application;
    application.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(application.waitForStarted());
    UpdateWaiterHooks h = hooks();
    // Reports true only for this sleep process while it runs, so run has to keep polling it.
    h.isAlive = [&](qint64 pid) {
        return pid == application.processId() && application.state() != QProcess::NotRunning;
    };
    int pauses = 0;
    h.pause = [&] {
        // The third pause kills the process and waits for it to end, so the next poll sees it gone
        // and run pauses exactly three times.
        if (++pauses == 3) {
            application.kill();
            application.waitForFinished();
        }
    };
    EXPECT_EQ(UpdateWaiter::run(arguments(application.processId()), h), UpdateWaiter::installed);
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(read(record), "new\n");
}

TEST_F(UpdateWaiterTest, EveryFailureKeepsOrRestoresTheOldVersion) {
    struct Case {
        const char *what;
        std::function<void(UpdateWaiterArguments &, UpdateWaiterHooks &)> change;
        int status;
        QByteArray ran; // what the user ends up running
    };
    const std::vector<Case> cases = {
        {"application never quits", [](auto &, UpdateWaiterHooks &h) { h.isAlive = [](qint64) { return true; }; }, 70,
         ""},
        {"package missing", [this](UpdateWaiterArguments &a, auto &) { a.packageRoot = dir.filePath("gone"); }, 71, ""},
        {"installed program missing",
         [this](auto &, auto &) { QFile::remove(prefix + QStringLiteral("/bin/BrindleApp")); }, 71, ""},
        {"new version does not start",
         [](auto &, UpdateWaiterHooks &h) {
             auto real = h.start;
             int calls = 0;
             // calls is captured by value in a mutable lambda, so the first launch fails and later
             // ones run the real script. The failed launch of the new version is followed by a
             // successful launch of the restored old one, giving record "old\n".
             h.start = [real, calls](const QString &program) mutable { return ++calls > 1 && real(program); };
         },
         72, "old\n"},
        {"a file cannot be put in place",
         [this](auto &, auto &) {
             // A folder where the package has a file: the swap stops half-way and is undone.
             QDir().mkpath(prefix + QStringLiteral("/share/applications/local.tessmark.brindle.desktop"));
         },
         72, "old\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown is the base class's empty one. SetUp rewrites every fixture file with Truncate
        // and recreates folders, undoing what an earlier case removed.
        TearDown();
        SetUp();
        // The scripts append to record, so it is removed to give each case an empty record.
        QFile::remove(record);
        started.clear();
        UpdateWaiterArguments a = arguments();
        UpdateWaiterHooks h = hooks();
        // Set before the case's change runs, so a case may still override it.
        h.attempts = 3;
        c.change(a, h);
        EXPECT_EQ(UpdateWaiter::run(a, h), c.status);
        EXPECT_EQ(read(record), c.ran);
        // In the missing-program case there is no BrindleApp left to compare.
        if (QFileInfo::exists(prefix + QStringLiteral("/bin/BrindleApp"))) {
            EXPECT_EQ(read(prefix + QStringLiteral("/bin/BrindleApp")), standIn("old"));
        }
        EXPECT_EQ(read(prefix + QStringLiteral("/lib/brindle/BrindleSleepHelper")), "old helper");
        EXPECT_TRUE(backups().isEmpty());
        // The download and what was unpacked from it go, whatever the outcome.
        EXPECT_FALSE(QFileInfo::exists(working));
        // Every failure must still leave an outcome carrying the case's status for the next
        // launch.
        const auto left = UpdateOutcome::take(outcome);
        ASSERT_TRUE(left);
        EXPECT_EQ(left->status, c.status);
    }
}

// The file the next launch reads: one written by an earlier version still reads, and root's
// answer is kept apart from any waiter's status, which a version that knows only those finds none
// of.
TEST(UpdateOutcomeTest, ReadsEarlierFilesAndKeepsRootsAnswerApart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update-outcome.json"));
    const auto writeText = [&path](const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // A file holding only version and status must still be read.
    writeText(R"({"version":"1.2.3","status":72})");
    EXPECT_EQ(UpdateOutcome::take(path), (UpdateOutcome{QStringLiteral("1.2.3"), 72}));

    const UpdateOutcome refused =
        UpdateOutcome::refusedByRoot(QStringLiteral("1.2.3"), 64, QStringLiteral("Cannot install as root: 无"));
    ASSERT_TRUE(UpdateOutcome::write(path, refused));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The refused outcome must not be written under a status key.
    EXPECT_FALSE(file.readAll().contains("\"status\""));
    file.close();
    // take must return the refused outcome intact, including its non-ASCII message.
    EXPECT_EQ(UpdateOutcome::take(path), refused);
    EXPECT_FALSE(refused.succeeded());
}
