// Drives the real preview command from outside, in a temporary home.

#include "ChildProcessEnvironment.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// One deadline serves both the normal wait and the wait after a kill.
constexpr int deadlineMs = 60000; // the sanitized application starts slowly

class IslandPreviewProcessTests : public ::testing::Test {
protected:
    // A child still running when a test ends early, for example after a timed-out wait, is killed
    // and reaped so it does not outlive the fixture.
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(deadlineMs);
        }
    }

    // Runs the preview to its end and returns its exit status.
    int run(const QStringList &arguments) {
        // Prepends --notch-preview to every run.
        return runCommand(QStringList{QStringLiteral("--notch-preview")} + arguments);
    }
    int runCommand(const QStringList &arguments, const QHash<QString, QString> &extra = {}) {
        // The child gets an environment rooted in the temporary home, with extra entries added for
        // single cases.
        app.setProcessEnvironment(childProcessEnvironment(home, extra));
        app.setProgram(QStringLiteral(BRINDLE_APP_EXECUTABLE));
        app.setArguments(arguments);
        app.setWorkingDirectory(home.path()); // where a relative file name lands
        app.start();
        EXPECT_TRUE(app.waitForFinished(deadlineMs));
        // A crash prints the child's standard error alongside the failure.
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAllStandardError().toStdString();
        return app.exitCode();
    }
    QString path(const QString &name) const { return home.path() + u'/' + name; }
    // The island window on the child's offscreen screen, which is the same as ours.
    QSize windowSize() const {
        // Screen width less 32, capped at 600, by a height of 28 + 302. A 1024-wide screen gives
        // 600x330 and a 500-wide one gives 468x330.
        const int width = std::min(QGuiApplication::primaryScreen()->geometry().width() - 32, 600);
        return QSize(width, 28 + 302);
    }

    TemporaryHome home;
    QProcess app;
};

TEST_F(IslandPreviewProcessTests, ASnapshotIsThePictureOfTheIslandWindowAndAnUnknownStateDrawsTasks) {
    ASSERT_EQ(run({QStringLiteral("--state"), QStringLiteral("tree"), QStringLiteral("--snapshot"),
                   path(QStringLiteral("tree.png")), QStringLiteral("--dual")}),
              0);
    const QImage tree(path(QStringLiteral("tree.png")));
    ASSERT_FALSE(tree.isNull());
    // Snapshots are written at twice the window size in pixels.
    EXPECT_EQ(tree.size(), windowSize() * 2);

    ASSERT_EQ(run({QStringLiteral("--state"), QStringLiteral("tasks"), QStringLiteral("--snapshot"),
                   path(QStringLiteral("tasks.png"))}),
              0);
    ASSERT_EQ(run({QStringLiteral("--state"), QStringLiteral("no-such-state"), QStringLiteral("--snapshot"),
                   path(QStringLiteral("unknown.png"))}),
              0);
    const QImage tasks(path(QStringLiteral("tasks.png")));
    // An unknown state falls back to tasks, so the two pictures are equal pixel for pixel.
    EXPECT_EQ(QImage(path(QStringLiteral("unknown.png"))), tasks);
    EXPECT_NE(tasks, tree);

    // Its settings go to its own suite, never the application's.
    QFile own(path(QStringLiteral(".config/brindle/local.tessmark.brindle.notch-preview.json")));
    // The preview's settings file is looked up under the temporary home's .config folder, and it
    // must hold the dual providers key.
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_TRUE(own.readAll().contains("islandDualProviders"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral(".config/brindle/local.tessmark.brindle.json"))));
}

TEST_F(IslandPreviewProcessTests, ARecordingWritesSixFramesAndTheirRecordsIntoANewFolder) {
    const QString folder = path(QStringLiteral("new/frames"));
    ASSERT_EQ(run({QStringLiteral("--animation-dir"), folder}), 0);
    const QStringList names{QStringLiteral("closed"),   QStringLiteral("open-060"),  QStringLiteral("open-150"),
                            QStringLiteral("open-360"), QStringLiteral("close-080"), QStringLiteral("close-320")};
    for (const QString &name : names) {
        const QImage frame(QDir(folder).filePath(name + QStringLiteral(".png")));
        EXPECT_EQ(frame.size(), windowSize() * 2) << name.toStdString();
    }
    // Closed, open and closed again look different where the card shows.
    const auto frame = [&](const QString &name) {
        return QImage(QDir(folder).filePath(name + QStringLiteral(".png")));
    };
    // Pixel (20, 300) is point (10, 150), low in the card area. It is transparent while closed and
    // after closing, and drawn once fully open.
    EXPECT_EQ(qAlpha(frame(QStringLiteral("closed")).pixel(20, 300)), 0);
    EXPECT_NE(qAlpha(frame(QStringLiteral("open-360")).pixel(20, 300)), 0);
    EXPECT_EQ(qAlpha(frame(QStringLiteral("close-320")).pixel(20, 300)), 0);

    QFile file(QDir(folder).filePath(QStringLiteral("frames.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    // An object opening on its own indented line appears only in indented output.
    EXPECT_TRUE(json.contains("\n    {")) << "pretty-printed";
    const QJsonArray records = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(records.size(), names.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records[i].toObject();
        SCOPED_TRACE(names[i].toStdString());
        // QJsonObject keys come back sorted, so the expected list is alphabetical.
        EXPECT_EQ(record.keys(), (QStringList{QStringLiteral("height"), QStringLiteral("name"), QStringLiteral("top"),
                                              QStringLiteral("width")}));
        EXPECT_EQ(record[QStringLiteral("name")].toString(), names[i]);
        EXPECT_EQ(record[QStringLiteral("width")].toInt(), windowSize().width());
        EXPECT_EQ(record[QStringLiteral("height")].toInt(), windowSize().height());
        EXPECT_EQ(record[QStringLiteral("top")].toInt(), 0);
    }
}

TEST_F(IslandPreviewProcessTests, APictureOrRecordingThatCannotBeWrittenSaysWhyAndFails) {
    home.writeFile(QStringLiteral("plain"), "a file where a folder is needed");
    // No screen at all: a command that cannot write must not need one to say so.
    const QHash<QString, QString> noDisplay{{QStringLiteral("QT_QPA_PLATFORM"), QString()}};
    // One failing command. Status 2 marks a usage fault and 1 a write failure, and said is the
    // text that must appear in the matching stream.
    struct Case {
        const char *name;
        QStringList arguments;
        int status;
        const char *said; // on standard error for a usage fault, else on standard output
    };
    const QList<Case> cases{
        {"a picture without its file", {"--notch-preview", "--snapshot"}, 2, "--snapshot needs a file path"},
        {"the node scores' picture without its file",
         {"--node-scores-preview", "--snapshot"},
         2,
         "--snapshot needs a file path"},
        {"a recording without its folder", {"--notch-preview", "--animation-dir"}, 2, "--animation-dir needs a folder"},
        // A forgotten value must not turn the next switch into a file or folder of that name.
        {"a picture followed by another switch",
         {"--notch-preview", "--snapshot", "--state", "tasks"},
         2,
         "--snapshot needs a file path after it, not the switch --state."},
        {"the node scores' picture followed by another switch",
         {"--node-scores-preview", "--snapshot", "--notch"},
         2,
         "--snapshot needs a file path after it, not the switch --notch."},
        {"a recording followed by another switch",
         {"--notch-preview", "--animation-dir", "--demo-cycle"},
         2,
         "--animation-dir needs a folder after it, not the switch --demo-cycle."},
        {"a recording into a folder that cannot be made",
         {"--notch-preview", "--animation-dir", path("plain/frames")},
         1,
         "Could not record into"},
        {"a picture into a folder that cannot be made",
         {"--notch-preview", "--snapshot", path("plain/shot.png")},
         1,
         "plain/shot.png: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Usage faults run with the noDisplay environment and are checked on standard error; write
        // failures run normally and are checked on standard output.
        const bool usage = c.status == 2;
        EXPECT_EQ(runCommand(c.arguments, usage ? noDisplay : QHash<QString, QString>{}), c.status);
        const QByteArray said = usage ? app.readAllStandardError() : app.readAllStandardOutput();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
    // The failed recording must not leave a partly made folder.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("plain/frames"))));
    // A missing value must not have created a file named after the following switch in the working
    // directory, which runCommand sets to the home.
    for (const char *name : {"--state", "--notch", "--demo-cycle"})
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromLatin1(name)))) << name;
}

TEST_F(IslandPreviewProcessTests, TheDemoCycleEndsByItselfAfterItsTwoRounds) {
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(run({QStringLiteral("--demo-cycle")}), 0);
    // Exiting with status 0 is not enough; the process must also have run at least 5200 ms of wall
    // time.
    EXPECT_GE(clock.elapsed(), 5200);
}

} // namespace
