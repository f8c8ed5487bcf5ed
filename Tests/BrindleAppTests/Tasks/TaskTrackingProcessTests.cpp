// The task tracking from outside: the real BrindleApp with a temporary home, a task-dispatch
// folder of its own, a scripted Codex app-server and the fake notification server on a private
// bus. A task that ends while the application runs is announced once, and never again.

#include "ChildProcessEnvironment.h"
#include "NotificationBus.h"
#include "TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int startDeadlineMs = 30000; // the sanitized application starts slowly
// The check that sees the exit code comes from the application's own 15-s refresh.
constexpr int nextCheckDeadlineMs = startDeadlineMs + 20000;
const QString session = "0000aaaa-1111-4222-8333-444455556666";

class TaskTrackingProcessTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.start()) GTEST_SKIP() << "dbus-daemon is not available";
        ASSERT_TRUE(QDir().mkpath(fakeDir()));
        QFile script(fakeDir() + "/script");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("read\n"
                     R"(send {"id":$ID,"result":{"userAgent":"codex_cli_rs/0.0.0"}})"
                     "\n");

        // A task started a minute ago that is still running: its run log has no exit code yet.
        started = QDateTime::currentDateTimeUtc().addSecs(-60);
        const QString stamp = started.toString("yyyyMMdd-HHmmss");
        runLog = home.writeFile("tasks/" + stamp + "-run.log", "user\nFix the login page\n");
        home.writeFile("tasks/sessions.log", (started.toString("yyyy-MM-dd HH:mm:ss") + " " + session +
                                              " sync briefs/2026-01-01-fix-login.md\n")
                                                 .toUtf8());
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(startDeadlineMs);
        }
    }

    QString fakeDir() const { return home.path() + "/fake-codex"; }

    void start() {
        app.setProcessEnvironment(childProcessEnvironment(home, {{"BRINDLE_CODEX_PATH", BRINDLE_FAKE_CODEX_APP_SERVER},
                                                                 {"FAKE_CODEX_DIR", fakeDir()},
                                                                 {"BRINDLE_TASKS_DIR", home.path() + "/tasks"},
                                                                 {"DBUS_SESSION_BUS_ADDRESS", bus.bus.address()}}));
        app.setProgram(QStringLiteral(BRINDLE_APP_EXECUTABLE));
        app.start();
        ASSERT_TRUE(app.waitForStarted(startDeadlineMs));
    }

    void stop() {
        ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
        ASSERT_TRUE(app.waitForFinished(startDeadlineMs));
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    }

    // What completion detection last stored, as the settings file holds it.
    QByteArray storedDetectionState() const {
        QFile settings(home.path() + "/.config/brindle/local.tessmark.brindle.json");
        if (!settings.open(QIODevice::ReadOnly)) return {};
        const QJsonObject values = QJsonDocument::fromJson(settings.readAll()).object();
        const QJsonValue state = values.value("taskStatusNotificationState");
        return state.isUndefined() ? QByteArray() : QJsonDocument(QJsonObject{{"v", state}}).toJson();
    }

    QList<FakeNotificationService::Call> taskNotifications() const {
        QList<FakeNotificationService::Call> calls;
        for (const auto &call : bus.service.calls)
            if (call.summary.startsWith("Codex Task")) calls.append(call);
        return calls;
    }

    NotificationBus bus;
    TemporaryHome home;
    QProcess app;
    QDateTime started;
    QString runLog;
};

TEST_F(TaskTrackingProcessTests, ATaskThatEndsWhileTheAppRunsIsAnnouncedOnceAndNotAfterARestart) {
    start();
    // The first check at launch sees the task running and remembers it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedDetectionState().isEmpty(); }, startDeadlineMs))
        << app.readAllStandardError().toStdString();
    EXPECT_TRUE(taskNotifications().isEmpty());

    QFile log(runLog);
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("exit code: 0\n");
    log.close();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !taskNotifications().isEmpty(); }, nextCheckDeadlineMs))
        << app.readAllStandardError().toStdString();
    QTest::qWait(500); // nothing more arrives for the same task
    ASSERT_EQ(taskNotifications().size(), 1);
    const auto call = taskNotifications().first();
    EXPECT_EQ(call.summary, "Codex Task Completed");
    EXPECT_EQ(call.body, QString::fromUtf8("fix-login · ") + started.toString("MM-dd HH:mm"));
    stop();

    // A new start reads the same finished task and stays silent. Nothing is stored while nothing
    // changes, so a second task, still running, shows when the first check has run.
    const QByteArray before = storedDetectionState();
    const QString secondStamp = QDateTime::currentDateTimeUtc().addSecs(-30).toString("yyyyMMdd-HHmmss");
    home.writeFile("tasks/" + secondStamp + "-run.log", "user\nWrite the release notes\n");
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedDetectionState() != before; }, startDeadlineMs))
        << app.readAllStandardError().toStdString();
    QTest::qWait(500);
    EXPECT_EQ(taskNotifications().size(), 1);
    stop();
}

} // namespace
