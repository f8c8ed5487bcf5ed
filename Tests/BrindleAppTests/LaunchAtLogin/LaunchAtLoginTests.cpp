// Starting at login is an autostart entry in the user's XDG configuration folder.

#include "BrindleApp/LaunchAtLogin/LaunchAtLoginController.h"
#include "CaughtLog.h"
#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct Scene {
    explicit Scene(const QString &program) {
        controller = std::make_unique<LaunchAtLoginController>(LaunchAtLoginController::Collaborators{
            AutostartEntry(home.environment().configHome(), program), AppText{AppLanguage::simplifiedChinese},
            [this](const QString &message, const QString &detail) { log.append(message + " / " + detail); }});
        QObject::connect(controller.get(), &LaunchAtLoginController::alertWillShow,
                         [this] { log.append("closed surfaces"); });
    }
    QString entryPath() const { return home.path() + "/.config/autostart/local.tessmark.brindle.desktop"; }

    TemporaryHome home;
    QStringList log;
    std::unique_ptr<LaunchAtLoginController> controller;
};

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LaunchAtLoginTests, EnablingWritesTheEntryAndDisablingRemovesIt) {
    Scene scene("/opt/My Apps/Brindle $1/BrindleApp");
    QSignalSpy changed(scene.controller.get(), &LaunchAtLoginController::changed);
    EXPECT_EQ(scene.controller->state(), LaunchAtLoginController::State::disabled);

    scene.controller->setEnabled(true);
    EXPECT_TRUE(scene.controller->isEnabled());
    EXPECT_EQ(readAll(scene.entryPath()), "[Desktop Entry]\n"
                                          "Type=Application\n"
                                          "Name=Varnel\n"
                                          "Comment=Codex and Claude Code quota in the tray\n"
                                          "Comment[zh_CN]=在托盘中显示 Codex 与 Claude Code 的额度\n"
                                          "Exec=\"/opt/My Apps/Brindle \\\\$1/BrindleApp\"\n"
                                          "Icon=local.tessmark.brindle\n"
                                          "Terminal=false\n"
                                          "X-GNOME-Autostart-enabled=true\n");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(scene.entryPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_TRUE(QDir(scene.home.path() + "/.config/autostart").entryList(QDir::Files | QDir::Hidden) ==
                QStringList{"local.tessmark.brindle.desktop"})
        << "no temporary file left beside it";

    scene.controller->setEnabled(true);
    EXPECT_TRUE(scene.controller->isEnabled()) << "enabling twice rewrites the same entry";

    scene.controller->setEnabled(false);
    EXPECT_FALSE(QFile::exists(scene.entryPath()));
    EXPECT_EQ(scene.controller->state(), LaunchAtLoginController::State::disabled);
    scene.controller->setEnabled(false);
    EXPECT_TRUE(scene.log.isEmpty()) << "disabling what is not there is no error";
    EXPECT_EQ(changed.count(), 4);
}

TEST(LaunchAtLoginTests, AFailedSwitchSaysSoAndLeavesTheStateAsItIs) {
    Scene scene("/usr/local/bin/BrindleApp");
    // The folder cannot be made: a file stands where it would go.
    scene.home.writeFile(".config/autostart", "not a folder");
    {
        const CaughtLog caught(QStringLiteral("brindle.*=true"));
        scene.controller->setEnabled(true);
        // The notice says where to look; the log keeps what went wrong, once.
        ASSERT_EQ(caught.lines().size(), 1) << caught.lines().join(u'\n').toStdString();
        EXPECT_TRUE(caught.lines()[0].startsWith(QStringLiteral("brindle.app Could not write the autostart entry")));
        EXPECT_TRUE(caught.lines()[0].contains(QStringLiteral("Cannot make the folder of ") + scene.entryPath()))
            << caught.lines()[0].toStdString();
    }
    EXPECT_EQ(scene.controller->state(), LaunchAtLoginController::State::disabled);
    EXPECT_EQ(scene.log, QStringList({"closed surfaces",
                                      "无法开启开机自动启动 / 请检查 ~/.config/autostart 中的自启动项后重试。"}));

    Scene relative("BrindleApp");
    relative.controller->setEnabled(true);
    EXPECT_FALSE(QFile::exists(relative.entryPath())) << "an entry must name the program by its absolute path";
    EXPECT_EQ(relative.log.size(), 2);
}

TEST(LaunchAtLoginTests, AnEntryTheDesktopSwitchedOffReadsAsOffUntilSwitchedOn) {
    struct Case {
        const char *what;
        QByteArray entry;
        bool enabled;
    };
    const QByteArray start = "[Desktop Entry]\nType=Application\nExec=/usr/local/bin/BrindleApp\n";
    const std::vector<Case> cases = {
        {"as written", start + "X-GNOME-Autostart-enabled=true\n", true},
        {"hidden", start + "Hidden=true\n", false},
        {"switched off by GNOME", start + "X-GNOME-Autostart-enabled=false\n", false},
        {"hidden false", start + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", true},
        {"a key of another group", start + "[Desktop Action x]\nHidden=true\n", true},
        {"no keys at all", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene("/usr/local/bin/BrindleApp");
        scene.home.writeFile(".config/autostart/local.tessmark.brindle.desktop", c.entry);
        EXPECT_EQ(scene.controller->isEnabled(), c.enabled);
        if (c.enabled) continue;
        // Switching on writes the entry anew, enabled.
        scene.controller->setEnabled(true);
        EXPECT_TRUE(scene.controller->isEnabled());
        EXPECT_EQ(readAll(scene.entryPath()), AutostartEntry::contents("/usr/local/bin/BrindleApp"));
        EXPECT_TRUE(scene.log.isEmpty());
    }
}

} // namespace
