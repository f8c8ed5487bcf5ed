// The whole road from outside: the real BrindleApp with a temporary home, a scripted Codex
// app-server whose window moves on to a new cycle between two readings, and the fake
// notification server on a private session bus.

#include "ChildProcessEnvironment.h"
#include "NotificationBus.h"
#include "TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int startDeadlineMs = 30000; // the sanitized application starts slowly
// The second reading comes from the application's own 15-s refresh timer.
constexpr int secondReadingDeadlineMs = startDeadlineMs + 20000;

constexpr qint64 window = 5 * 3600;

QByteArray rateLimitReply(qint64 resetsAt) {
    return R"(send {"id":$ID,"result":{"rateLimits":{"limitId":"codex","primary":{"usedPercent":20,)"
           R"("windowDurationMins":300,"resetsAt":)" +
           QByteArray::number(resetsAt) + R"(},"planType":"plus"}}})";
}

class QuotaResetEndToEndTests : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.start()) GTEST_SKIP() << "dbus-daemon is not available";
        ASSERT_TRUE(QDir().mkpath(fakeDir()));
        QFile file(fakeDir() + QStringLiteral("/script"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A window of five hours, 20 % used, that resets ten seconds from now; the second reading
        // (and any later one) comes after that reset and reports the next cycle.
        const qint64 firstReset = QDateTime::currentSecsSinceEpoch() + 10;
        file.write("read\n"
                   R"(send {"id":$ID,"result":{"userAgent":"codex_cli_rs/0.0.0"}})"
                   "\nread\n" +
                   rateLimitReply(firstReset) + "\nread\n" + rateLimitReply(firstReset + window) + "\nread\n" +
                   rateLimitReply(firstReset + window) + "\n");
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(startDeadlineMs);
        }
    }

    QString fakeDir() const { return home.path() + QStringLiteral("/fake-codex"); }

    void start() {
        app.setProcessEnvironment(childProcessEnvironment(home, {{"BRINDLE_CODEX_PATH", BRINDLE_FAKE_CODEX_APP_SERVER},
                                                                 {"FAKE_CODEX_DIR", fakeDir()},
                                                                 {"DBUS_SESSION_BUS_ADDRESS", bus.bus.address()}}));
        app.setProgram(QStringLiteral(BRINDLE_APP_EXECUTABLE));
        app.start();
        ASSERT_TRUE(app.waitForStarted(startDeadlineMs));
    }

    QList<FakeNotificationService::Call> resetNotifications() const {
        QList<FakeNotificationService::Call> calls;
        for (const auto &call : bus.service.calls)
            if (call.summary == QStringLiteral("Codex Quota Has Reset")) calls.append(call);
        return calls;
    }

    QString debugText() const {
        QString text;
        for (const auto &call : bus.service.calls)
            text += "CALL " + call.summary + " | " + call.body + "\n";
        QFile received(fakeDir() + "/received-1");
        if (received.open(QIODevice::ReadOnly)) text += QString::fromUtf8(received.readAll());
        QFile settings(home.path() + QStringLiteral("/.config/brindle/local.tessmark.brindle.json"));
        if (settings.open(QIODevice::ReadOnly)) text += QString::fromUtf8(settings.readAll());
        return text;
    }

    NotificationBus bus;
    TemporaryHome home;
    QProcess app;
};

} // namespace

TEST_F(QuotaResetEndToEndTests, AWindowThatMovesOnToANewCycleIsAnnouncedOnce) {
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !resetNotifications().isEmpty(); }, secondReadingDeadlineMs))
        << app.readAllStandardError().toStdString() << debugText().toStdString();
    QTest::qWait(500); // nothing more arrives for the same reset
    const auto calls = resetNotifications();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].applicationName, "Varnel");
    EXPECT_EQ(calls[0].body, "Your new quota cycle is now active.");
    EXPECT_TRUE(calls[0].actions.isEmpty());

    // The detector's state went to the settings file before the notification was posted.
    QFile settings(home.path() + QStringLiteral("/.config/brindle/local.tessmark.brindle.json"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("quotaResetNotificationState"));

    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(startDeadlineMs));
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}
