/*
 * Checks that DeviceNodeWatch emits changed for each change to the rights or presence of the
 * "event" nodes in its device folder, for each change to the uinput node, and for the folder
 * itself going and coming back. It stays quiet for other nodes and for opening a node without
 * changing it. The fixture builds the folder in a temporary directory, creates the watch and
 * counts the signal in told. Each step makes one change and then either waits for the count to
 * rise or settles the event loop and checks that the count did not move. A second test shows
 * isWatching is false when the folder cannot be watched.
 */
#include "Platform/Linux/DeviceNodeWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A device folder with a keyboard's "event" node and a legacy "mouse" node, and a uinput node
// beside it, as under /dev.
class DeviceNodeWatchTests : public ::testing::Test {
protected:
    DeviceNodeWatchTests() {
        EXPECT_TRUE(QDir().mkpath(folder));
        make(folder + "/event0");
        make(folder + "/mouse0");
        make(uinput);
        // tty0 sits beside uinput so that a change to a neighbour of the uinput node can be shown
        // to be ignored.
        make(dir.filePath("tty0"));
        watch = std::make_unique<DeviceNodeWatch>(folder, uinput);
        // Connected before any step runs, so every emission after construction is counted; the
        // lambda captures this, which outlives watch because watch is a member of the fixture.
        QObject::connect(watch.get(), &DeviceNodeWatch::changed, [this] { ++told; });
    }

    static void make(const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    static void changeMode(const QString &path, QFile::Permissions permissions) {
        ASSERT_TRUE(QFile::setPermissions(path, permissions)) << path.toStdString();
    }
    // The kernel queues the events before the change returns; one pass of the loop reads them.
    void settle() {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    // folder and uinput are built from dir, which is declared first and so already exists when
    // these initialisers run.
    const QString folder = dir.filePath("input");
    const QString uinput = dir.filePath("uinput");
    std::unique_ptr<DeviceNodeWatch> watch;
    int told = 0;
};

TEST_F(DeviceNodeWatchTests, EveryChangeOfWhoMayOpenTheNodesIsToldAndNothingElse) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(watch->isWatching());
    struct Step {
        const char *name;
        std::function<void()> change;
        bool tells;
    };
    // The order matters: removing the folder and making it again is followed by adding event3 to
    // it, which is told only if the watch follows the new folder.
    const Step steps[] = {
        {"an event node's rights", [&] { changeMode(folder + "/event0", QFile::ReadOwner); }, true},
        {"an event node added", [&] { make(folder + "/event1"); }, true},
        {"an event node removed", [&] { ASSERT_TRUE(QFile::remove(folder + "/event1")); }, true},
        {"the uinput node's rights", [&] { changeMode(uinput, QFile::ReadOwner); }, true},
        {"the uinput node gone", [&] { ASSERT_TRUE(QFile::remove(uinput)); }, true},
        {"the uinput node made", [&] { make(uinput); }, true},
        {"a node that is no event node", [&] { changeMode(folder + "/mouse0", QFile::ReadOwner); }, false},
        {"another node beside uinput", [&] { changeMode(dir.filePath("tty0"), QFile::ReadOwner); }, false},
        {"a node opened for writing", [&] { make(folder + "/event0"); }, false},
        {"the device folder gone", [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); }, true},
        {"the device folder made again", [&] { ASSERT_TRUE(QDir().mkpath(folder)); }, true},
        {"a node in the folder made again", [&] { make(folder + "/event3"); }, true},
    };
    // Settling first drains anything caused by the fixture's own file creation before zero is
    // checked as the baseline.
    settle();
    ASSERT_EQ(told, 0) << "nothing is told while nothing changes";
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const int before = told;
        step.change();
        if (step.tells) {
            // Waits up to 5000 ms and returns as soon as the count passes before, so a step that
            // tells more than once still passes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return told > before; }, 5000));
        } else {
            settle();
            EXPECT_EQ(told, before);
        }
        // Settling after every step lets late emissions land before the next step reads before,
        // not after it.
        settle();
    }
}

TEST(DeviceNodeWatchFolderTests, AFolderThatCannotBeWatchedIsSaid) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both paths lie under a folder that does not exist, so the watch has nothing to attach to.
    DeviceNodeWatch watch(dir.filePath("missing/input"), dir.filePath("missing/uinput"));
    EXPECT_FALSE(watch.isWatching());
}

} // namespace
