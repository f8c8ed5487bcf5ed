/*
 * Exercises the sleep helper's lease round against a real folder tree in a temporary folder. Each
 * test builds a Scene, lays out user folders, lease files and journal files with chosen owners and
 * modes, runs SleepLeaseService::evaluate one or more times, then checks the fake override's read
 * and switch counters, the journal and status files, and the collected error text. A
 * ManualScheduler fixes the clock so lease expiry can be stepped second by second. The fixture
 * starts a real child process as the test user so that a lease has a live owner pid. Root-only and
 * mount cases are skipped for a normal user; mount cases run in a forked child with its own mount
 * namespace and report through its exit code.
 */
#include "BrindleSleepHelper/Journal.h"
#include "BrindleSleepHelper/SleepHelperDaemon.h"
#include "BrindleSleepHelper/SleepLeaseService.h"
#include "FileSleepOverride.h"
#include "ManualScheduler.h"
#include "SleepHelperTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A base folder in a temporary folder, the file-backed override and a service over them, at second 1000.
struct Scene {
    // The base folder is root-owned with mode 0755. AnUnsafeBaseFolderEndsTheRoundSilently shows
    // that 0700, 0775, a link or another owner each end the round, so this exact mode is what lets
    // the other tests reach the leases.
    Scene() { makeFolder(base, root.uid, 0755); }

    // User folders are named uid- plus the plain decimal uid; the leading-zeros case shows that a
    // padded name such as uid-0501 is not read.
    QString userFolder(std::uint32_t uid) const { return base + "/uid-" + QString::number(uid); }
    QString leasePath(std::uint32_t uid) const { return userFolder(uid) + "/lease"; }
    QString statusPath(std::uint32_t uid) const { return base + "/status-" + QString::number(uid); }
    // The journal lives directly in the base folder, beside the per-user status files and folders,
    // so entries() sees every file the service may create.
    QString journalPath() const { return base + "/active-lease"; }
    // Lists every entry except . and .., including special files, so a test can assert that the
    // service created nothing beyond what it expects.
    QStringList entries() const { return QDir(base).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot); }

    void addLease(const TaskSleepLease &lease) {
        // The folder is created only when absent, so a second addLease for the same user rewrites
        // just the lease and keeps a folder that a case has already altered.
        if (!QFileInfo::exists(userFolder(lease.uid))) makeFolder(userFolder(lease.uid), lease.uid, 0700);
        // Owned by the lease's uid with mode 0600, the only form of lease file the tests treat as
        // valid.
        writeFile(leasePath(lease.uid), lease.encoded(), lease.uid, 0600);
    }

    // Members are built in declaration order: the temporary folder must exist before base and the
    // override path are derived from it.
    QTemporaryDir dir;
    RootOwner root = TestIds::root();
    QString base = dir.path() + "/base";
    // Starts at second 1000, which is also leaseOf's default scannedAt, so a fresh lease lies
    // inside its window.
    ManualScheduler clock{Date::fromSecondsSince1970(1000)};
    // Fake override backed by a file in the temporary folder; tests read its reads and switches
    // counters and its state, and can make switches ignored or run code during a switch.
    FileSleepOverride sleepOverride{dir.path() + "/override"};
    // Every line the service reports is appended here, so a test can compare the exact error text
    // or assert that nothing was reported.
    QByteArray errors;
    // Declared last because it is built from sleepOverride, clock and root and captures this for
    // its error sink; the empty braces pass a default-constructed argument.
    SleepLeaseService service{base, sleepOverride, clock, root, {}, [this](const QByteArray &line) { errors += line; }};
};

// A lease runs from scannedAt to scannedAt + 60; with the default 1000 it is valid through second
// 1060 and invalid at 1061, as the expiry case shows. The last field is always false here.
TaskSleepLease leaseOf(std::uint32_t uid, qint64 pid, bool running = true, std::int64_t scannedAt = 1000) {
    return TaskSleepLease{uid, static_cast<std::int32_t>(pid), scannedAt, scannedAt + 60, running, false};
}

// Expected status file: six newline-terminated lines, a leading 1, the pid, scannedAt, the on flag
// twice and a trailing 1; for pid 42 at 1000 switched on that is 1, 42, 1000, 1, 1, 1 on separate
// lines.
QByteArray statusText(qint64 pid, std::int64_t scannedAt, bool on) {
    const QByteArray flag = on ? "1\n" : "0\n";
    return "1\n" + QByteArray::number(pid) + '\n' + QByteArray::number(scannedAt) + '\n' + flag + flag + "1\n";
}

// Expected journal: the uid that opened it, then 0; for uid 501 the bytes are 501\n0\n.
QByteArray journalText(std::uint32_t uid) { return QByteArray::number(uid) + "\n0\n"; }

// Names in the order the base folder lists them.
QByteArrayList listingOrder(const QString &folder) {
    QByteArrayList names;
    // Uses readdir directly rather than QDir, which would sort, so the names come back in the file
    // system's own order and include . and ..; the tie test relies on this order.
    DIR *listing = ::opendir(folder.toLocal8Bit().constData());
    while (const dirent *entry = ::readdir(listing))
        names.append(entry->d_name);
    ::closedir(listing);
    return names;
}

class SleepLeaseServiceTests : public ::testing::Test {
protected:
    // Every test gets a live child running as the test user, whose pid makes leases valid; the
    // ASSERT stops the test if the process could not be started.
    void SetUp() override {
        owner = startProcessAs(user);
        ASSERT_TRUE(owner);
        pid = owner->processId();
    }

    // Under root this is an unprivileged id, otherwise the current user, so leases are always
    // written as a user other than the helper's role when possible.
    const std::uint32_t user = TestIds::user();
    RunningProcess owner;
    qint64 pid = 0;
};
} // namespace

TEST_F(SleepLeaseServiceTests, AnIdleRoundRunsNothingAndWritesNothing) {
    Scene scene;
    // An empty user folder with no lease file: the round must not even read the override, and the
    // base folder must still hold only that folder.
    makeFolder(scene.userFolder(user), user, 0700);
    scene.service.evaluate();
    EXPECT_EQ(scene.sleepOverride.reads, 0);
    EXPECT_EQ(scene.sleepOverride.switches, 0);
    EXPECT_EQ(scene.entries(), QStringList{"uid-" + QString::number(user)});
    EXPECT_EQ(scene.errors, "");
}

TEST_F(SleepLeaseServiceTests, TakesHoldsAndReleasesTheOverride) {
    Scene scene;
    const RootOwner root = scene.root;
    // The first round takes the override with one switch and two reads, and records it in a
    // root-owned 0600 journal naming the user plus a root-owned 0644 status confirming scannedAt
    // 1000.
    scene.addLease(leaseOf(user, pid));
    scene.service.evaluate();
    EXPECT_TRUE(scene.sleepOverride.state());
    EXPECT_EQ(scene.sleepOverride.switches, 1);
    EXPECT_EQ(scene.sleepOverride.reads, 2);
    EXPECT_EQ(readFile(scene.journalPath()), journalText(user));
    const FileFacts journal = factsOf(scene.journalPath());
    EXPECT_TRUE(journal.isRegular);
    EXPECT_EQ(journal.mode, 0600u);
    EXPECT_EQ(journal.owner, root.uid);
    EXPECT_EQ(journal.group, root.gid);
    EXPECT_EQ(readFile(scene.statusPath(user)), statusText(pid, 1000, true));
    const FileFacts status = factsOf(scene.statusPath(user));
    EXPECT_EQ(status.mode, 0644u);
    EXPECT_EQ(status.owner, root.uid);
    EXPECT_EQ(status.group, root.gid);

    // Holding: the renewed lease is confirmed, the override is only read, the journal stays as it was.
    scene.clock.setNow(Date::fromSecondsSince1970(1015));
    // The renewed lease at 1015 costs two more reads but no switch; the unchanged inode shows the
    // journal was neither rewritten nor replaced.
    scene.addLease(leaseOf(user, pid, true, 1015));
    scene.service.evaluate();
    EXPECT_EQ(scene.sleepOverride.switches, 1);
    EXPECT_EQ(scene.sleepOverride.reads, 4);
    EXPECT_EQ(readFile(scene.statusPath(user)), statusText(pid, 1015, true));
    EXPECT_EQ(factsOf(scene.journalPath()).inode, journal.inode);

    // Releasing: the lease is gone, the override goes off and the journal with it; the status stays.
    ASSERT_TRUE(QFile::remove(scene.leasePath(user)));
    // With the lease gone the override is switched off (the second switch) and the journal
    // deleted, while the status keeps the last confirmed values from second 1015.
    scene.service.evaluate();
    EXPECT_FALSE(scene.sleepOverride.state());
    EXPECT_EQ(scene.sleepOverride.switches, 2);
    EXPECT_FALSE(factsOf(scene.journalPath()).exists);
    EXPECT_EQ(readFile(scene.statusPath(user)), statusText(pid, 1015, true));

    // Idle again.
    const int reads = scene.sleepOverride.reads;
    // After release the next round reads nothing, and only the status file and the user folder
    // remain in the base folder.
    scene.service.evaluate();
    EXPECT_EQ(scene.sleepOverride.reads, reads);
    EXPECT_EQ(scene.entries(), (QStringList{"status-" + QString::number(user), "uid-" + QString::number(user)}));
    EXPECT_EQ(scene.errors, "");
}

TEST_F(SleepLeaseServiceTests, AReleaseLeaseIsConfirmedWithTheOverrideOff) {
    Scene scene;
    // A lease whose running flag is false is still confirmed: the status carries 0 flags and the
    // journal is written, while the override, already off, is read twice and never switched.
    scene.addLease(leaseOf(user, pid, false));
    scene.service.evaluate();
    EXPECT_EQ(scene.sleepOverride.switches, 0);
    EXPECT_EQ(scene.sleepOverride.reads, 2);
    EXPECT_EQ(readFile(scene.statusPath(user)), statusText(pid, 1000, false));
    EXPECT_EQ(readFile(scene.journalPath()), journalText(user));
}

TEST_F(SleepLeaseServiceTests, ReleasesWithinOneRoundOfTheLeaseEnding) {
    struct Case {
        const char *name;
        std::function<void(Scene &, QProcess &)> end;
    };
    // Each case ends the lease in one way after a successful take; the very next round must
    // release the override and delete the journal.
    const Case cases[] = {
        {"lease expired",
         [](Scene &scene, QProcess &) {
             // The lease scanned at 1000 ends at 1060 inclusive: a round at 1060 keeps the
             // override on, and the round the loop runs next, at 1061, must turn it off.
             scene.clock.setNow(Date::fromSecondsSince1970(1060));
             scene.service.evaluate();
             ASSERT_TRUE(scene.sleepOverride.state()) << "still valid through its last second";
             scene.clock.setNow(Date::fromSecondsSince1970(1061));
         }},
        {"owner process ended",
         [](Scene &, QProcess &process) {
             // Waiting for the killed child reaps it, so its pid names no live process when the
             // next round checks the owner.
             process.kill();
             ASSERT_TRUE(process.waitForFinished(5000));
         }},
        {"lease deleted", [this](Scene &scene, QProcess &) { ASSERT_TRUE(QFile::remove(scene.leasePath(user))); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts its own owner because one case kills it; the fixture's owner is left
        // untouched.
        auto process = startProcessAs(user);
        ASSERT_TRUE(process);
        Scene scene;
        scene.addLease(leaseOf(user, process->processId()));
        scene.service.evaluate();
        ASSERT_TRUE(scene.sleepOverride.state());
        c.end(scene, *process);
        scene.service.evaluate();
        EXPECT_FALSE(scene.sleepOverride.state());
        EXPECT_FALSE(factsOf(scene.journalPath()).exists);
        EXPECT_EQ(scene.errors, "");
    }
}

// Every case lays out one kind of lease the service must refuse. The round must then neither read
// nor switch the override, write no journal and no status, and report nothing.
TEST_F(SleepLeaseServiceTests, IgnoresUnsafeOrForeignLeasesWithoutWaiting) {
    const std::uint32_t other = TestIds::otherUser();
    struct Case {
        const char *name;
        bool rootOnly;
        std::function<void(Scene &)> prepare;
    };
    const TaskSleepLease good = leaseOf(user, pid);
    const Case cases[] = {
        {"symlinked lease", false,
         [&](Scene &scene) {
             makeFolder(scene.userFolder(user), user, 0700);
             // The target file has the right owner and mode, so only the link at the lease path
             // sets this case apart.
             writeFile(scene.dir.path() + "/elsewhere", good.encoded(), user, 0600);
             ASSERT_EQ(::symlink((scene.dir.path() + "/elsewhere").toLocal8Bit().constData(),
                                 scene.leasePath(user).toLocal8Bit().constData()),
                       0);
         }},
        {"FIFO lease", false,
         [&](Scene &scene) {
             makeFolder(scene.userFolder(user), user, 0700);
             // A FIFO at the lease path, given to the user when running as root so only its type
             // is wrong; opening a FIFO for reading blocks until a writer appears, so a round that
             // opened it would hang.
             const QByteArray fifo = scene.leasePath(user).toLocal8Bit();
             ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
             if (TestIds::isRoot()) {
                 ASSERT_EQ(::chown(fifo.constData(), user, 0), 0);
             }
         }},
        {"group-readable lease", false,
         [&](Scene &scene) {
             scene.addLease(good);
             // Mode 0640 adds group read access to an otherwise valid lease.
             ASSERT_EQ(::chmod(scene.leasePath(user).toLocal8Bit().constData(), 0640), 0);
         }},
        {"161-byte lease", false,
         [&](Scene &scene) {
             // Zeros inserted after the second byte pad the encoded lease to exactly 161 bytes;
             // addLease runs first only to create the folder, and the padded bytes then overwrite
             // the lease.
             QByteArray padded = good.encoded();
             padded.insert(2, QByteArray(161 - padded.size(), '0'));
             ASSERT_EQ(padded.size(), 161);
             scene.addLease(good);
             writeFile(scene.leasePath(user), padded, user, 0600);
         }},
        {"lease naming another uid", false,
         [&](Scene &scene) {
             scene.addLease(good);
             // The lease in the user's own folder names uid user + 1, so its uid does not match
             // the folder it sits in.
             TaskSleepLease stranger = good;
             stranger.uid = user + 1;
             writeFile(scene.leasePath(user), stranger.encoded(), user, 0600);
         }},
        {"undecodable lease", false,
         [&](Scene &scene) {
             scene.addLease(good);
             // Turning every newline into CR LF keeps the content but makes the lease undecodable.
             writeFile(scene.leasePath(user), good.encoded().replace('\n', "\r\n"), user, 0600);
         }},
        {"expired lease", false, [&](Scene &scene) { scene.addLease(leaseOf(user, pid, true, 900)); }},
        {"owner process gone", false,
         [&](Scene &scene) {
             // Running /bin/true to completion yields the pid of a process that has already exited
             // and been reaped, so the lease names no live owner.
             QProcess finished;
             finished.start("/bin/true", QStringList{});
             ASSERT_TRUE(finished.waitForStarted(5000));
             const qint64 gone = finished.processId();
             ASSERT_TRUE(finished.waitForFinished(5000));
             scene.addLease(leaseOf(user, gone));
         }},
        {"user folder open to others", false,
         [&](Scene &scene) {
             scene.addLease(good);
             // The lease itself is valid, but its folder becomes 0755 and so readable by others.
             ASSERT_EQ(::chmod(scene.userFolder(user).toLocal8Bit().constData(), 0755), 0);
         }},
        {"user folder is a link", false,
         [&](Scene &scene) {
             // The link in the base folder points at a real 0700 folder of the user holding a
             // valid lease, so only the link disqualifies it.
             const QString real = scene.dir.path() + "/real";
             makeFolder(real, user, 0700);
             writeFile(real + "/lease", good.encoded(), user, 0600);
             ASSERT_EQ(::symlink(real.toLocal8Bit().constData(), scene.userFolder(user).toLocal8Bit().constData()), 0);
         }},
        {"user folder with leading zeros", false,
         [&](Scene &scene) {
             // A valid lease under uid-0 followed by the uid; only the exact decimal folder name
             // counts, so this round finds no user folder.
             const QString folder = scene.base + "/uid-0" + QString::number(user);
             makeFolder(folder, user, 0700);
             writeFile(folder + "/lease", good.encoded(), user, 0600);
         }},
        {"owner process of another user", true, [&](Scene &scene) { scene.addLease(leaseOf(user, ::getpid())); }},
        {"lease file of another owner", true,
         [&](Scene &scene) {
             scene.addLease(good);
             // Root gives the lease file to another user while it stays in the test user's folder.
             ASSERT_EQ(::chown(scene.leasePath(user).toLocal8Bit().constData(), other, 0), 0);
         }},
        {"user folder of another owner", true,
         [&](Scene &scene) {
             scene.addLease(good);
             // Root gives the test user's folder to another user, leaving the lease inside it
             // valid.
             ASSERT_EQ(::chown(scene.userFolder(user).toLocal8Bit().constData(), other, 0), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Root-only cases need chown to another uid or a process of another user, which a normal
        // user cannot arrange.
        if (c.rootOnly && !TestIds::isRoot()) continue;
        Scene scene;
        c.prepare(scene);
        scene.service.evaluate();
        EXPECT_EQ(scene.sleepOverride.reads, 0);
        EXPECT_EQ(scene.sleepOverride.switches, 0);
        EXPECT_FALSE(factsOf(scene.journalPath()).exists);
        EXPECT_FALSE(factsOf(scene.statusPath(user)).exists);
        EXPECT_EQ(scene.errors, "");
    }
}

// Journal::fromData accepts only a decimal uid line and a 0 or 1 line, each ending in a newline.
// Leading zeros pass, but a value above 4294967295 (the uint32 maximum), a sign, CR, an extra
// line, a missing final newline, an empty uid or a padded flag do not. The 33-byte case is refused
// for its length alone, since its value 501 would otherwise parse.
TEST(JournalTests, AcceptsOnlyItsExactTwoLineForm) {
    struct Case {
        QByteArray data;
        std::optional<Journal> journal;
    };
    const Case cases[] = {
        {"501\n0\n", Journal{501, false}},
        {"501\n1\n", Journal{501, true}},
        {"0\n0\n", Journal{0, false}},
        {"00501\n0\n", Journal{501, false}},
        {"4294967295\n0\n", Journal{4294967295u, false}},
        {"000000000000000000000000000501\n0\n", std::nullopt}, // 33 bytes
        {"4294967296\n0\n", std::nullopt},
        {"501\n2\n", std::nullopt},
        {"501\n0", std::nullopt},
        {"501\n0\n\n", std::nullopt},
        {"501\r\n0\r\n", std::nullopt},
        {"\n0\n", std::nullopt},
        {"+501\n0\n", std::nullopt},
        {"501\n00\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        EXPECT_EQ(Journal::fromData(c.data), c.journal);
    }
    // data() writes the same two-line form back with no padding, so it always parses again.
    EXPECT_EQ((Journal{501, false}).data(), "501\n0\n");
    EXPECT_EQ((Journal{7, true}).data(), "7\n1\n");
}

TEST_F(SleepLeaseServiceTests, AnUnusableJournalCountsAsAbsent) {
    // Thirty digits, a newline, a 0 and a newline make 33 bytes, too long even though the number
    // is 501.
    const QByteArray oversized = "000000000000000000000000000501\n0\n";
    ASSERT_EQ(oversized.size(), 33);
    struct Case {
        const char *name;
        bool rootOnly;
        QByteArray content;
        std::uint32_t owner;
        mode_t mode;
    };
    // A journal counts as usable only if root-owned, mode 0600 and in the exact form; each case
    // breaks just one of these.
    const Case cases[] = {
        {"33 bytes, root's", false, oversized, TestIds::root().uid, 0600},
        {"group-readable", false, "7\n0\n", TestIds::root().uid, 0640},
        {"malformed", false, "7\n0\nx", TestIds::root().uid, 0600},
        {"another owner's", true, "7\n0\n", TestIds::otherUser(), 0600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !TestIds::isRoot()) continue;
        // Without a lease nothing happens and the file is left alone.
        Scene idle;
        writeFile(idle.journalPath(), c.content, c.owner, c.mode);
        idle.service.evaluate();
        EXPECT_EQ(idle.sleepOverride.reads, 0);
        EXPECT_EQ(readFile(idle.journalPath()), c.content);
        EXPECT_EQ(idle.errors, "");

        // With a lease a correct journal takes its place.
        Scene taking;
        writeFile(taking.journalPath(), c.content, c.owner, c.mode);
        taking.addLease(leaseOf(user, pid));
        taking.service.evaluate();
        EXPECT_EQ(readFile(taking.journalPath()), journalText(user));
        EXPECT_EQ(factsOf(taking.journalPath()).mode, 0600u);
        EXPECT_EQ(factsOf(taking.journalPath()).owner, taking.root.uid);
        EXPECT_TRUE(taking.sleepOverride.state());
        EXPECT_EQ(taking.errors, "");
    }
}

TEST_F(SleepLeaseServiceTests, ARestartedHelperCarriesOnFromItsJournal) {
    // The override was left on by a helper that died: with no lease it is put back and the journal goes.
    Scene restore;
    // A valid journal with no lease means an earlier holder left the override on: one switch turns
    // it off, the journal is deleted and the base folder ends empty.
    writeFile(restore.journalPath(), "501\n0\n", restore.root.uid, 0600);
    restore.sleepOverride.setState(true);
    restore.service.evaluate();
    EXPECT_FALSE(restore.sleepOverride.state());
    EXPECT_EQ(restore.sleepOverride.switches, 1);
    EXPECT_FALSE(factsOf(restore.journalPath()).exists);
    EXPECT_EQ(restore.entries(), QStringList{});

    // With a lease it keeps holding under the journal it already has.
    Scene holding;
    // A valid journal naming uid 7 is kept unchanged when a lease is found, so holding goes on
    // under the existing journal rather than a new one for the lease's user.
    writeFile(holding.journalPath(), "7\n0\n", holding.root.uid, 0600);
    holding.addLease(leaseOf(user, pid));
    holding.service.evaluate();
    EXPECT_TRUE(holding.sleepOverride.state());
    EXPECT_EQ(readFile(holding.journalPath()), "7\n0\n");
    EXPECT_EQ(readFile(holding.statusPath(user)), statusText(pid, 1000, true));
}

TEST_F(SleepLeaseServiceTests, WithoutALeaseAJournalNeverLeavesTheOverrideOn) {
    // The override is the helper's own lock: whatever the journal says to restore, no lease means off.
    const struct {
        const char *name;
        QByteArray journal;
        bool overrideBefore;
    } cases[] = {
        {"restore off, override on", "501\n0\n", true},
        {"restore on, override on", "501\n1\n", true},
        {"restore on, override off", "501\n1\n", false},
    };
    // Whatever the journal's restore flag and the override's state, one round leaves the override
    // off and the journal gone, and a second round keeps it off.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        writeFile(scene.journalPath(), c.journal, scene.root.uid, 0600);
        scene.sleepOverride.setState(c.overrideBefore);
        scene.service.evaluate();
        EXPECT_FALSE(scene.sleepOverride.state());
        EXPECT_FALSE(factsOf(scene.journalPath()).exists);
        EXPECT_EQ(scene.errors, "");
        scene.service.evaluate();
        EXPECT_FALSE(scene.sleepOverride.state());
    }
}

TEST_F(SleepLeaseServiceTests, AUserFolderOnAnotherDeviceIsNeverOpened) {
    if (!TestIds::isRoot()) GTEST_SKIP() << "mounting needs root";
    // In a child with a mount namespace of its own, so that nothing stays mounted: a file system
    // mounted over the user's folder (as a FUSE mount by the user would be) holds a valid lease.
    auto roundWithMount = [&](bool mount) {
        Scene scene;
        makeFolder(scene.userFolder(user), user, 0700);
        const pid_t child = ::fork();
        // The child always ends in _exit, which skips atexit handlers and destructors, so the
        // forked copies of the Scene and the test framework are not torn down a second time.
        if (child == 0) {
            // unshare gives the child its own mount namespace, and making / recursively private
            // keeps the tmpfs from propagating back to the parent.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                ::_exit(3);
            if (mount) {
                // The tmpfs is mounted with mode 0700 and owned by the user, so owner and mode
                // pass and only the device differs from the plain folder.
                const QByteArray options = "mode=0700,uid=" + QByteArray::number(user);
                if (::mount("tmpfs", QFile::encodeName(scene.userFolder(user)).constData(), "tmpfs", 0,
                            options.constData()) != 0)
                    ::_exit(3);
            }
            // Written after the mount, so in the mounted run the lease lands on the tmpfs.
            scene.addLease(leaseOf(user, pid));
            scene.service.evaluate();
            ::_exit(scene.sleepOverride.state() ? 1 : 0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The plain run shows the same lease keeps the override on, so a 0 from the mounted run is due
    // to the mount alone; a 3 means mount namespaces are unavailable.
    const int plain = roundWithMount(false);
    if (plain == 3) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(plain, 1) << "the same lease in the plain folder keeps the machine awake";
    EXPECT_EQ(roundWithMount(true), 0);
}

TEST_F(SleepLeaseServiceTests, ALeaseWithAMountOverItIsNeverOpened) {
    if (!TestIds::isRoot()) GTEST_SKIP() << "mounting needs root";
    // A valid lease of the same user on a tmpfs, bind-mounted over the real (also valid) one, in
    // a child with a mount namespace of its own.
    auto roundWithMount = [&](bool mount) {
        Scene scene;
        scene.addLease(leaseOf(user, pid));
        const QString elsewhere = scene.dir.path() + "/elsewhere";
        // A root-owned 0755 folder that will take the tmpfs holding the copy of the lease.
        makeFolder(elsewhere, scene.root.uid, 0755);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                ::_exit(3);
            if (mount) {
                // The tmpfs goes over the folder first, then a valid copy of the lease is written
                // on it, owned by the user with mode 0600.
                if (::mount("tmpfs", QFile::encodeName(elsewhere).constData(), "tmpfs", 0, "mode=0755") != 0)
                    ::_exit(3);
                const QString copy = elsewhere + "/lease";
                writeFile(copy, leaseOf(user, pid).encoded(), user, 0600);
                // Only the mounted copy could keep the machine awake.
                if (::truncate(QFile::encodeName(scene.leasePath(user)).constData(), 0) != 0) ::_exit(3);
                // The real lease is truncated to empty just before this, so only the copy
                // bind-mounted over the lease path, a file on another device, could keep the
                // override on.
                if (::mount(QFile::encodeName(copy).constData(), QFile::encodeName(scene.leasePath(user)).constData(),
                            nullptr, MS_BIND, nullptr) != 0)
                    ::_exit(3);
            }
            scene.service.evaluate();
            ::_exit(scene.sleepOverride.state() ? 1 : 0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int plain = roundWithMount(false);
    if (plain == 3) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(roundWithMount(true), 0);
}

TEST_F(SleepLeaseServiceTests, AnOverrideThatDoesNotStickIsReportedAndTriedAgain) {
    Scene scene;
    // The override accepts switches but does not change, so the take fails after the journal is
    // written.
    scene.addLease(leaseOf(user, pid));
    scene.sleepOverride.switchesAreIgnored = true;
    scene.service.evaluate();
    // The failed take is reported once as commandFailed and no status is written, since nothing
    // was confirmed.
    EXPECT_EQ(scene.errors, "BrindleSleepHelper recovery error: commandFailed\n");
    EXPECT_FALSE(factsOf(scene.statusPath(user)).exists);
    EXPECT_EQ(readFile(scene.journalPath()), journalText(user)); // written before the switch, kept

    scene.sleepOverride.switchesAreIgnored = false;
    // With switching working again, the next round takes the override and writes the status; the
    // error text is unchanged, so a successful retry adds no report.
    scene.service.evaluate();
    EXPECT_TRUE(scene.sleepOverride.state());
    EXPECT_EQ(readFile(scene.statusPath(user)), statusText(pid, 1000, true));
    EXPECT_EQ(scene.errors, "BrindleSleepHelper recovery error: commandFailed\n");
}

TEST_F(SleepLeaseServiceTests, ARoundStartedWhileOneWaitsReturnsAtOnce) {
    Scene scene;
    scene.addLease(leaseOf(user, pid));
    bool nestedRan = false;
    // Runs inside the first round's switch: the nested evaluate sees isApplying true and returns
    // at once, without reading the override or switching a second time.
    scene.sleepOverride.duringSwitch = [&] {
        const int reads = scene.sleepOverride.reads;
        EXPECT_TRUE(scene.service.isApplying());
        scene.service.evaluate();
        EXPECT_EQ(scene.sleepOverride.reads, reads);
        EXPECT_EQ(scene.sleepOverride.switches, 1);
        nestedRan = true;
    };
    // When the outer round finishes, isApplying is false again and the status is written for the
    // single take.
    scene.service.evaluate();
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(scene.service.isApplying());
    EXPECT_EQ(readFile(scene.statusPath(user)), statusText(pid, 1000, true));
}

TEST_F(SleepLeaseServiceTests, AnUnsafeBaseFolderEndsTheRoundSilently) {
    struct Case {
        const char *name;
        bool rootOnly;
        std::function<void(Scene &)> spoil;
    };
    // Renames the base folder away so the path is missing, and returns the new place for the case
    // that links back to it.
    const auto moveAside = [](Scene &scene) {
        const QString aside = scene.dir.path() + "/aside";
        EXPECT_EQ(::rename(scene.base.toLocal8Bit().constData(), aside.toLocal8Bit().constData()), 0);
        return aside;
    };
    const Case cases[] = {
        {"mode 0700", false, [](Scene &scene) { ::chmod(scene.base.toLocal8Bit().constData(), 0700); }},
        {"mode 0775", false, [](Scene &scene) { ::chmod(scene.base.toLocal8Bit().constData(), 0775); }},
        {"missing", false, [&](Scene &scene) { moveAside(scene); }},
        {"a link to a good folder", false,
         [&](Scene &scene) {
             const QString aside = moveAside(scene);
             EXPECT_EQ(::symlink(aside.toLocal8Bit().constData(), scene.base.toLocal8Bit().constData()), 0);
         }},
        {"another owner's", true,
         [](Scene &scene) { ::chown(scene.base.toLocal8Bit().constData(), TestIds::otherUser(), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !TestIds::isRoot()) continue;
        Scene scene;
        // A valid lease is present in every case, so zero reads show the round stopped at the base
        // folder check rather than merely finding no lease.
        scene.addLease(leaseOf(user, pid));
        c.spoil(scene);
        scene.service.evaluate();
        EXPECT_EQ(scene.sleepOverride.reads, 0);
        EXPECT_EQ(scene.errors, "");
    }
}

TEST_F(SleepLeaseServiceTests, AnyLeaseForKeepAwakeWinsAndTheNewestOpensTheJournal) {
    if (!TestIds::isRoot()) GTEST_SKIP() << "needs a second user";
    const std::uint32_t other = TestIds::otherUser();
    auto otherOwner = startProcessAs(other);
    ASSERT_TRUE(otherOwner);
    const qint64 otherPid = otherOwner->processId();

    // The test user's release lease is newer (1000) and the other user's keep-awake lease older
    // (995); the keep-awake lease wins, so the override goes on.
    Scene mixed;
    mixed.addLease(leaseOf(user, pid, false, 1000));
    mixed.addLease(leaseOf(other, otherPid, true, 995));
    mixed.service.evaluate();
    EXPECT_TRUE(mixed.sleepOverride.state());
    // Each user's status records the decision: both show the on flags even though the test user's
    // own lease was a release lease.
    EXPECT_EQ(readFile(mixed.statusPath(user)), statusText(pid, 1000, true));
    EXPECT_EQ(readFile(mixed.statusPath(other)), statusText(otherPid, 995, true));
    // The journal names the user of the newest lease, here the release lease at 1000, not the one
    // that kept the machine awake.
    EXPECT_EQ(readFile(mixed.journalPath()), journalText(user));

    Scene tied;
    tied.addLease(leaseOf(user, pid, true, 1000));
    tied.addLease(leaseOf(other, otherPid, true, 1000));
    // With equal scannedAt the tie goes to the user folder the listing meets first; the expected
    // uid is that folder's name with the uid- prefix stripped.
    QByteArray first;
    for (const QByteArray &name : listingOrder(tied.base)) {
        if (name.startsWith("uid-")) {
            first = name.mid(4);
            break;
        }
    }
    tied.service.evaluate();
    EXPECT_EQ(readFile(tied.journalPath()), first + "\n0\n");
}

TEST_F(SleepLeaseServiceTests, TheDaemonRunsARoundAtStartAndEveryTwoSeconds) {
    Scene scene;
    scene.addLease(leaseOf(user, pid));
    SleepHelperDaemon daemon(scene.clock, scene.service);
    // start runs a round at once, which takes the override before any time passes.
    daemon.start();
    EXPECT_TRUE(scene.sleepOverride.state());
    ASSERT_TRUE(QFile::remove(scene.leasePath(user)));
    // At 1.9 seconds no round has run, so the removed lease still leaves the override on; reaching
    // 2.0 seconds runs the next round, which releases it and deletes the journal.
    scene.clock.advance(1.9);
    EXPECT_TRUE(scene.sleepOverride.state());
    scene.clock.advance(0.1);
    EXPECT_FALSE(scene.sleepOverride.state());
    EXPECT_FALSE(factsOf(scene.journalPath()).exists);
}
