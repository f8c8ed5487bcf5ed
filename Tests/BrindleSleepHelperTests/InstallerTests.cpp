/*
 * Tests the installer against a throwaway system root. The installer must create the state
 * folders, copy the program and write the unit, then run systemctl in a fixed order. It must
 * refuse to touch anything when a folder on the way, the source or an existing path could be
 * changed by someone other than root. The fixture writes a shell-script systemctl that appends its
 * arguments to a log, dumps its environment, and exits with the number in exit-<verb> when that
 * file exists, so tests can read back the calls and fail a chosen step. Cases needing another
 * owner run only as root.
 */
#include "BrindleSleepHelper/Installer.h"
#include "BrindleSleepHelper/SleepHelperPaths.h"
#include "SleepHelperTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A temporary system root: /var/lib and /etc/systemd/system exist, /usr does not. A fake systemctl
// logs its arguments and the environment it was given, and exits with the status in "exit-<verb>".
class InstallerTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(root + "/var/lib"));
        ASSERT_TRUE(QDir().mkpath(root + "/etc/systemd/system"));
        ASSERT_TRUE(QDir().mkpath(root + "/bin"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/source"));
        // Only root may change the folders above the program and the unit, whatever the umask.
        for (const char *folder : {"", "/var", "/var/lib", "/etc", "/etc/systemd", "/etc/systemd/system", "/bin"})
            ASSERT_EQ(::chmod(QFile::encodeName(root + folder).constData(), 0755), 0);
        // The script's first argument is the verb, so exit-stop fails only stop; the environment
        // dump lets a test check exactly what systemctl was given.
        writeFile(root + "/bin/systemctl",
                  "#!/bin/sh\n"
                  "echo \"$*\" >> '" +
                      dir.path().toLocal8Bit() +
                      "/systemctl.log'\n"
                      "tr '\\0' '\\n' < /proc/$$/environ > '" +
                      dir.path().toLocal8Bit() +
                      "/systemctl.env'\n"
                      "if [ -f '" +
                      dir.path().toLocal8Bit() + "/exit-'\"$1\" ]; then exit $(cat '" + dir.path().toLocal8Bit() +
                      "/exit-'\"$1\"); fi\n",
                  owners.uid, 0755);
        // The source starts as a 0755 script owned by the fixture's root owner; tests overwrite it
        // to stand for a second build or a source someone else could have changed.
        writeFile(source, "#!fake helper, first build\n", owners.uid, 0755);
    }

    // Points every installer path into the temporary root, with the fake systemctl and the
    // fixture's root ids as owners.
    InstallerLayout layout() const {
        return InstallerLayout{base, programFolder, unitFolder, source, root + "/bin/systemctl", owners, root};
    }
    // Each call builds a fresh Installer, so a reinstall shares nothing with the first install but
    // the files on disk.
    std::optional<HelperFailure> install(std::uint32_t uid) const { return Installer(layout()).install(uid); }
    // Writing, for example, "5" to exit-stop makes the fake systemctl exit 5 on stop until the
    // file is removed.
    void failStep(const char *verb, const char *status) const {
        QFile file(dir.path() + "/exit-" + verb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(status);
    }
    QByteArrayList systemctlCalls() const {
        QByteArray log = readFile(dir.path() + "/systemctl.log");
        // The log ends with a newline, so the last one is chopped before splitting; a missing or
        // empty log gives no calls rather than one empty entry.
        log.chop(1);
        return log.isEmpty() ? QByteArrayList{} : log.split('\n');
    }
    // For user 1000 this is <base>/uid-1000.
    QString userFolder() const { return base + "/uid-" + QString::number(user); }
    QString program() const { return programFolder + "/BrindleSleepHelper"; }
    QString unit() const { return unitFolder + "/local.tessmark.brindle.sleephelper.service"; }

    QTemporaryDir dir;
    const RootOwner owners = TestIds::root();
    const std::uint32_t user = TestIds::user();
    const QString root = dir.path() + "/root";
    const QString base = root + "/var/lib/brindle-sleep";
    const QString programFolder = root + "/usr/local/libexec/brindle";
    const QString unitFolder = root + "/etc/systemd/system";
    const QString source = dir.path() + "/source/BrindleSleepHelper";
};

// factsOf uses lstat, so a link is reported as a link and fails both the directory and the
// regular-file check; the mode is compared as permission bits only.
void expectFacts(const QString &path, bool directory, std::uint32_t owner, std::uint32_t group, mode_t mode) {
    SCOPED_TRACE(path.toStdString());
    const FileFacts facts = factsOf(path);
    EXPECT_TRUE(directory ? facts.isDirectory : facts.isRegular);
    EXPECT_EQ(facts.owner, owner);
    EXPECT_EQ(facts.group, group);
    EXPECT_EQ(facts.mode, mode);
}

// Every successful install is expected to call systemctl exactly these four times, in this order.
const QByteArrayList systemctlSteps = {"daemon-reload", "stop local.tessmark.brindle.sleephelper.service",
                                       "enable local.tessmark.brindle.sleephelper.service",
                                       "start local.tessmark.brindle.sleephelper.service"};
} // namespace

TEST_F(InstallerTests, InstallsTheFoldersProgramAndUnitAndStartsIt) {
    ASSERT_EQ(install(user), std::nullopt);
    // The base folder is root's and open for reading to all, while each user's folder belongs to
    // that user but keeps root's group with mode 0700.
    expectFacts(base, true, owners.uid, owners.gid, 0755);
    expectFacts(userFolder(), true, user, owners.gid, 0700);
    // The missing /usr chain is created level by level, each level owned by root with mode 0755.
    for (const QString &made : {root + "/usr", root + "/usr/local", root + "/usr/local/libexec", programFolder})
        expectFacts(made, true, owners.uid, owners.gid, 0755);
    expectFacts(program(), false, owners.uid, owners.gid, 0755);
    EXPECT_EQ(readFile(program()), "#!fake helper, first build\n");
    expectFacts(unit(), false, owners.uid, owners.gid, 0644);
    EXPECT_EQ(readFile(unit()), "[Unit]\n"
                                "Description=Brindle keep-awake helper\n"
                                "\n"
                                "[Service]\n"
                                "ExecStart=" +
                                    program().toLocal8Bit() +
                                    " --run\n"
                                    "Restart=always\n"
                                    "\n"
                                    "[Install]\n"
                                    "WantedBy=multi-user.target\n");
    EXPECT_EQ(systemctlCalls(), systemctlSteps);
    // Whatever called the installer, systemctl sees only the fixed environment.
    EXPECT_EQ(readFile(dir.path() + "/systemctl.env"), "PATH=/usr/sbin:/usr/bin:/sbin:/bin\nLC_ALL=C\n");
    // Only the final program name remains, so no temporary copy is left behind in the program
    // folder.
    EXPECT_EQ(QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"BrindleSleepHelper"});
}

TEST_F(InstallerTests, AReinstallReplacesTheProgramWholeAndRestartsTheHelper) {
    ASSERT_EQ(install(user), std::nullopt);
    const ino_t firstCopy = factsOf(program()).inode;
    writeFile(source, "#!fake helper, second build\n", owners.uid, 0755);
    failStep("stop", "5"); // as when nothing was running
    ASSERT_EQ(install(user), std::nullopt);
    EXPECT_EQ(readFile(program()), "#!fake helper, second build\n");
    // A different inode shows a new file was put in place instead of the old one being rewritten.
    EXPECT_NE(factsOf(program()).inode, firstCopy);
    // A failing stop is tolerated: all four steps run again after the first install's four.
    EXPECT_EQ(systemctlCalls(), systemctlSteps + systemctlSteps);
    EXPECT_EQ(QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"BrindleSleepHelper"});
}

TEST_F(InstallerTests, CopiesTheRunningProgramWhenToldToCopyItself) {
    InstallerLayout own = layout();
    own.sourceProgram = SleepHelperPaths::ownExecutable;
    struct stat self {};
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    // The mask 022 catches group or world write access; the installer refuses such a source, so
    // when the test binary itself is not owned by root alone, copying it cannot succeed and the
    // test is skipped.
    if (self.st_uid != owners.uid || (self.st_mode & 022) != 0) GTEST_SKIP() << "the test program is not ours alone";
    ASSERT_EQ(Installer(own).install(user), std::nullopt);
    QFile running("/proc/self/exe");
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    // Compared through EXPECT_TRUE, a mismatch is reported without printing both binaries.
    EXPECT_TRUE(readFile(program()) == running.readAll());
}

TEST_F(InstallerTests, AFailedSystemctlStepFailsTheInstallation) {
    // Each verb fails in turn with status 1, and its exit file is removed afterwards so the next
    // verb is tested alone. stop is left out because a failing stop does not fail the install, as
    // the reinstall test shows.
    for (const char *verb : {"daemon-reload", "enable", "start"}) {
        SCOPED_TRACE(verb);
        failStep(verb, "1");
        EXPECT_EQ(install(user), HelperFailure::of(HelperError::commandFailed));
        QFile::remove(dir.path() + "/exit-" + verb);
    }
    InstallerLayout missing = layout();
    missing.systemctl = root + "/bin/no-systemctl";
    // With no systemctl at all, the failure carries the system's text for a missing file.
    EXPECT_EQ(Installer(missing).install(user), HelperFailure::described("No such file or directory"));
}

TEST_F(InstallerTests, TakesOverItsOwnFoldersButRefusesAnythingElseAtTheirPaths) {
    struct Case {
        const char *name;
        bool rootOnly;
        std::function<void()> prepare;
        std::optional<HelperFailure> outcome;
        std::function<void()> check;
    };
    const auto unsafe = HelperFailure::of(HelperError::unsafePath);
    // Each case builds something at one of the installer's paths, then gives the expected outcome
    // and a check. A base folder of root with the wrong mode, or a real user folder of any owner
    // or mode, is taken over and corrected. A link, a file, or a base or program folder of another
    // owner is refused with unsafePath.
    const Case cases[] = {
        {"base folder of root with another mode", false, [&] { makeFolder(base, owners.uid, 0700); }, std::nullopt,
         [&] { expectFacts(base, true, owners.uid, owners.gid, 0755); }},
        {"base folder of another owner", true, [&] { makeFolder(base, TestIds::otherUser(), 0755); }, unsafe,
         [&] { EXPECT_EQ(factsOf(base).owner, TestIds::otherUser()); }},
        {"base folder is a link to a folder", false,
         [&] {
             makeFolder(dir.path() + "/elsewhere", owners.uid, 0755);
             ASSERT_EQ(::symlink((dir.path() + "/elsewhere").toLocal8Bit().constData(), base.toLocal8Bit().constData()),
                       0);
         },
         unsafe, [&] { EXPECT_FALSE(factsOf(dir.path() + "/elsewhere/uid-" + QString::number(user)).exists); }},
        {"base folder is a file", false, [&] { writeFile(base, "x", owners.uid, 0644); }, unsafe, [] {}},
        {"user folder with another mode", false,
         [&] {
             makeFolder(base, owners.uid, 0755);
             makeFolder(userFolder(), user, 0755);
         },
         std::nullopt, [&] { expectFacts(userFolder(), true, user, owners.gid, 0700); }},
        {"user folder of another user", true,
         [&] {
             makeFolder(base, owners.uid, 0755);
             makeFolder(userFolder(), TestIds::otherUser(), 0700);
         },
         std::nullopt, [&] { expectFacts(userFolder(), true, user, owners.gid, 0700); }},
        {"user folder is a link", false,
         [&] {
             makeFolder(base, owners.uid, 0755);
             makeFolder(dir.path() + "/theirs", user, 0700);
             ASSERT_EQ(
                 ::symlink((dir.path() + "/theirs").toLocal8Bit().constData(), userFolder().toLocal8Bit().constData()),
                 0);
         },
         unsafe, [] {}},
        {"program folder of another owner", true,
         [&] {
             ASSERT_TRUE(QDir().mkpath(root + "/usr/local/libexec"));
             makeFolder(programFolder, TestIds::otherUser(), 0755);
         },
         unsafe, [&] { EXPECT_FALSE(factsOf(program()).exists); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that need a folder of another owner are skipped without root, since only then does
        // makeFolder change ownership.
        if (c.rootOnly && !TestIds::isRoot()) continue;
        // Each case starts from an empty /var/lib and no /usr, so what one case built cannot
        // affect the next.
        QDir(root + "/var/lib").removeRecursively();
        QDir(root + "/usr").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root + "/var/lib"));
        c.prepare();
        EXPECT_EQ(install(user), c.outcome);
        c.check();
    }
}

TEST_F(InstallerTests, RefusesFoldersAboveTheProgramOrTheUnitThatAnyoneButRootCouldChange) {
    struct Case {
        const char *name;
        bool rootOnly;
        std::function<void()> prepare;
    };
    // Each case makes one folder on the way to the program or the unit writable by group or
    // others, owned by another user, or a link. The install must then refuse before writing the
    // program or the unit, or running systemctl.
    const Case cases[] = {
        {"the root folder group-writable", false,
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0775), 0); }},
        {"a folder above the program world-writable", false,
         [&] {
             ASSERT_TRUE(QDir().mkpath(root + "/usr/local"));
             // Mode 01777 still counts as world-writable, even with the sticky bit set.
             ASSERT_EQ(::chmod(QFile::encodeName(root + "/usr/local").constData(), 01777), 0);
         }},
        {"the program folder's parent group-writable", false,
         [&] {
             ASSERT_TRUE(QDir().mkpath(root + "/usr/local/libexec"));
             ASSERT_EQ(::chmod(QFile::encodeName(root + "/usr/local/libexec").constData(), 0775), 0);
         }},
        {"a folder above the program of another owner", true,
         [&] { makeFolder(root + "/usr", TestIds::otherUser(), 0755); }},
        {"a folder above the program is a link", false,
         [&] {
             makeFolder(dir.path() + "/usr", owners.uid, 0755);
             ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + "/usr").constData(),
                                 QFile::encodeName(root + "/usr").constData()),
                       0);
         }},
        {"the unit folder group-writable", false,
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(unitFolder).constData(), 0775), 0); }},
        {"a folder above the unit of another owner", true,
         [&] {
             ASSERT_EQ(::chown(QFile::encodeName(root + "/etc").constData(), TestIds::otherUser(), owners.gid), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !TestIds::isRoot()) continue;
        // The shared folders go back to root's 0755 and ownership before each case, because
        // earlier cases changed them; both removals are needed since /usr may be left as a folder
        // or as a link.
        QDir(root + "/usr").removeRecursively();
        QFile::remove(root + "/usr");
        ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(unitFolder).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(root + "/etc").constData(), owners.uid, owners.gid), 0);
        c.prepare();
        EXPECT_EQ(install(user), HelperFailure::of(HelperError::unsafePath));
        EXPECT_FALSE(factsOf(program()).exists);
        EXPECT_FALSE(factsOf(unit()).exists);
        EXPECT_TRUE(systemctlCalls().isEmpty());
    }
    // And with every folder back in root's hands it installs.
    QDir(root + "/usr").removeRecursively();
    QFile::remove(root + "/usr");
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(unitFolder).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(root + "/etc").constData(), owners.uid, owners.gid), 0);
    // This final install shows that each refusal above came from the case's change, not from the
    // fixture.
    EXPECT_EQ(install(user), std::nullopt);
}

TEST_F(InstallerTests, RefusesASourceAnyoneButRootCouldHaveChanged) {
    ASSERT_EQ(install(user), std::nullopt);
    // The first install's program is kept so each case can show that a refused source leaves it
    // untouched.
    const QByteArray installed = readFile(program());
    const auto unsafe = HelperFailure::of(HelperError::unsafePath);
    const auto invalid = HelperFailure::of(HelperError::invalidSource);
    struct Case {
        const char *name;
        bool rootOnly;
        std::function<void()> prepare;
        HelperFailure failure;
    };
    // A source writable by group (0775) or by others (0757), or owned by another user, is refused
    // as unsafePath. One that is not executable, missing or a folder is refused as invalidSource.
    const Case cases[] = {
        {"group-writable", false, [&] { writeFile(source, "#!evil\n", owners.uid, 0775); }, unsafe},
        {"world-writable", false, [&] { writeFile(source, "#!evil\n", owners.uid, 0757); }, unsafe},
        {"another owner's", true, [&] { writeFile(source, "#!evil\n", TestIds::otherUser(), 0755); }, unsafe},
        {"not executable", false, [&] { writeFile(source, "#!evil\n", owners.uid, 0644); }, invalid},
        {"missing", false, [&] { QFile::remove(source); }, invalid},
        {"a folder", false,
         [&] {
             QFile::remove(source);
             makeFolder(source, owners.uid, 0755);
         },
         invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !TestIds::isRoot()) continue;
        // The previous case's source, whether a file or a folder, is cleared along with the
        // systemctl log, so each case can assert that it made no systemctl call of its own.
        QDir(source).removeRecursively();
        QFile::remove(source);
        QFile::remove(dir.path() + "/systemctl.log");
        c.prepare();
        EXPECT_EQ(install(user), c.failure);
        EXPECT_EQ(readFile(program()), installed);
        EXPECT_EQ(systemctlCalls(), QByteArrayList{});
    }
}
