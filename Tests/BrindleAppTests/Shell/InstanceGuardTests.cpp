/*
 * Exercises the single-instance guard with real local sockets and file locks in a temporary home.
 * A first claim listens, a later claim made on another thread hands its switches over, and the
 * first emits them through requested. waitFor keeps the test thread's event loop running, so the
 * first guard can serve the later one while the test waits on its future. Further cases leave a
 * dead socket and an unlocked lock file, hold the lock without listening, flood the socket with an
 * endless request, and check which folder folderFor picks from the runtime folder's permissions.
 */
#include "BrindleApp/Shell/InstanceGuard.h"

#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Bounds each wait and connection below: 60000 ms, that is 60 s.
constexpr int deadlineMs = 60000;

// What a claim made on another thread returns: its outcome and the error text it filled in.
struct Claimed {
    InstanceGuard::Outcome outcome;
    QString error;
};

// A later start: its own guard on another thread, since the first answers on this one.
std::future<Claimed> claimElsewhere(const QString &folder, const QStringList &arguments) {
    // The lambda captures folder and arguments by value, so the thread holds its own copies after
    // the caller's temporaries are gone. std::launch::async forces a new thread rather than a
    // deferred call, which get() would run on this thread while its event loop is blocked.
    return std::async(std::launch::async, [folder, arguments] {
        InstanceGuard later(folder);
        QString error;
        const InstanceGuard::Outcome outcome = later.claim(arguments, &error);
        return Claimed{outcome, error};
    });
}

Claimed waitFor(std::future<Claimed> &claim) {
    // Polls the future with a zero timeout while qWaitFor keeps the event loop running. That lets
    // the first guard on this thread accept and read the later connection, where blocking on get()
    // at once would stall the loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                deadlineMs));
    return claim.get();
}

TEST(InstanceGuardTests, ALaterStartHandsItsSwitchesToTheFirst) {
    const TemporaryHome home;
    InstanceGuard first(home.path());
    QString error;
    // ASSERT rather than EXPECT: the rest of the test needs this guard to be the listening one.
    ASSERT_EQ(first.claim({"BrindleApp"}, &error), InstanceGuard::Outcome::first);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Made before any later start, so no emission is missed.
    QSignalSpy requests(&first, &InstanceGuard::requested);

    // Four arguments go in and one switch is expected out: the program name, the unknown switch
    // and the repeated --show-island are not passed on.
    auto island = claimElsewhere(home.path(), {"BrindleApp", "--show-island", "--unknown", "--show-island"});
    const Claimed handed = waitFor(island);
    EXPECT_EQ(handed.outcome, InstanceGuard::Outcome::handedOver) << handed.error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, deadlineMs));
    // at(0).at(0) is the first argument of the first emission.
    EXPECT_EQ(requests.at(0).at(0).toStringList(), QStringList{"--show-island"});

    auto plain = claimElsewhere(home.path(), {"BrindleApp"});
    EXPECT_EQ(waitFor(plain).outcome, InstanceGuard::Outcome::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 2; }, deadlineMs));
    EXPECT_EQ(requests.at(1).at(0).toStringList(), QStringList{}) << "a plain start asks for the drop-down";
}

TEST(InstanceGuardTests, WhatACrashedInstanceLeftDoesNotBlockTheNextStart) {
    const TemporaryHome home;
    {
        // The lock file and a socket nobody listens on any more, as a killed instance leaves them.
        const InstanceGuard gone(home.path());
        QFile lock(gone.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // Binding creates the socket file on disk, and closing without listening leaves that file
        // with nobody accepting on it.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(gone.socketPath());
        // address was zeroed, so a path shorter than sun_path keeps a terminating zero after the
        // memcpy.
        ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(socket);
        ASSERT_TRUE(QFile::exists(gone.socketPath()));
    }
    InstanceGuard next(home.path());
    QString error;
    // The lock file exists with no lock held on it and the socket file is still there, yet this
    // claim must come out first.
    ASSERT_EQ(next.claim({"BrindleApp"}, &error), InstanceGuard::Outcome::first);
    EXPECT_TRUE(error.isEmpty()) << "it listens where the old socket was: " << error.toStdString();
    QSignalSpy requests(&next, &InstanceGuard::requested);
    auto later = claimElsewhere(home.path(), {"BrindleApp", "--show-panel"});
    EXPECT_EQ(waitFor(later).outcome, InstanceGuard::Outcome::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, deadlineMs));
}

TEST(InstanceGuardTests, AHolderThatDoesNotAnswerIsAFailureWithAReason) {
    const TemporaryHome home;
    const InstanceGuard probe(home.path());
    // Another process holds the lock but never listens.
    const int held = ::open(QFile::encodeName(probe.lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    // flock locks belong to an open file description, so the guard's own open of the same path on
    // the other thread conflicts with this one even within one process.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    auto later = claimElsewhere(home.path(), {"BrindleApp"});
    const Claimed claimed = waitFor(later);
    ::close(held);
    EXPECT_EQ(claimed.outcome, InstanceGuard::Outcome::failed);
    EXPECT_TRUE(claimed.error.contains("does not answer")) << claimed.error.toStdString();
}

TEST(InstanceGuardTests, AnOversizedRequestIsDroppedAndTheNextOneServed) {
    const TemporaryHome home;
    InstanceGuard first(home.path());
    QString error;
    ASSERT_EQ(first.claim({"BrindleApp"}, &error), InstanceGuard::Outcome::first);
    QSignalSpy requests(&first, &InstanceGuard::requested);

    QLocalSocket flood;
    flood.connectToServer(first.socketPath());
    ASSERT_TRUE(flood.waitForConnected(deadlineMs));
    // 64 * 1024 = 65536 bytes of 'x', sent as one request that never ends.
    flood.write(QByteArray(64 * 1024, 'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.state() == QLocalSocket::UnconnectedState; }, deadlineMs))
        << "a request with no end is cut off";
    EXPECT_EQ(requests.size(), 0);

    // The same guard must still serve a normal start after dropping the flood.
    auto later = claimElsewhere(home.path(), {"BrindleApp", "--show-node-scores"});
    EXPECT_EQ(waitFor(later).outcome, InstanceGuard::Outcome::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, deadlineMs));
    EXPECT_EQ(requests.at(0).at(0).toStringList(), QStringList{"--show-node-scores"});
}

TEST(InstanceGuardTests, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate) {
    const TemporaryHome home;
    const QString runtime = home.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    const Environment environment = home.environment({{"XDG_RUNTIME_DIR", runtime}});
    const QString settings = environment.settingsFolder();
    struct Case {
        const char *name;
        QFile::Permissions permissions;
        QString expected;
    };
    // Both cases act on the same folder in turn. The second adds write and search for others, 0703
    // in octal, which is enough for the folder to be passed over.
    const QList<Case> cases{
        {"a private runtime folder", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, runtime},
        {"one others may write to is passed over",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther, settings},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // setPermissions applies the whole set, so each case replaces the previous case's bits.
        ASSERT_TRUE(QFile::setPermissions(runtime, c.permissions));
        QString error;
        EXPECT_EQ(InstanceGuard::folderFor(environment, &error), c.expected) << error.toStdString();
    }
}

} // namespace
