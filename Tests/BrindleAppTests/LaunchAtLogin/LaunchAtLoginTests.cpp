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

// Holds a temporary home and a controller whose autostart folder comes from that home's
// environment. Alerts land in log as "message / detail", and alertWillShow appends "closed
// surfaces" first, so tests can check the order.
struct Scene {
    // `configFolder`: XDG_CONFIG_HOME under HOME; empty keeps ~/.config.
    explicit Scene(const QString &program, const QString &configFolder = {},
                   AppLanguage language = AppLanguage::simplifiedChinese) {
        // XDG_CONFIG_HOME is set only when a folder is given. For example, "cfg" gives <home>/cfg,
        // and the autostart folder becomes <home>/cfg/autostart.
        const QHash<QString, QString> config =
            configFolder.isEmpty() ? QHash<QString, QString>{}
                                   : QHash<QString, QString>{{"XDG_CONFIG_HOME", home.path() + u'/' + configFolder}};
        controller = std::make_unique<LaunchAtLoginController>(LaunchAtLoginController::Collaborators{
            AutostartEntry(home.environment(config).configHome(), program), AppText{language},
            [this](const QString &message, const QString &detail) { log.append(message + " / " + detail); }});
        QObject::connect(controller.get(), &LaunchAtLoginController::alertWillShow,
                         [this] { log.append("closed surfaces"); });
    }
    // Fixed under .config, so it is right only for scenes made without a configFolder.
    QString entryPath() const { return home.path() + "/.config/autostart/local.tessmark.brindle.desktop"; }

    TemporaryHome home;
    QStringList log;
    std::unique_ptr<LaunchAtLoginController> controller;
};

// A missing file reads as empty, so an absent entry never equals the expected text.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LaunchAtLoginTests, EnablingWritesTheEntryAndDisablingRemovesIt) {
    // The space and the "$1" check quoting: the written Exec holds the path in double quotes, with
    // two backslashes before the dollar sign.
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
    // Masking with 07777 keeps the setuid, setgid and sticky bits as well as the permission bits,
    // so any of them being set fails the check.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(scene.entryPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    // Hidden files are listed too, so a temporary file written beside the entry and left behind
    // would show here.
    EXPECT_TRUE(QDir(scene.home.path() + "/.config/autostart").entryList(QDir::Files | QDir::Hidden) ==
                QStringList{"local.tessmark.brindle.desktop"})
        << "no temporary file left beside it";

    scene.controller->setEnabled(true);
    EXPECT_TRUE(scene.controller->isEnabled()) << "enabling twice rewrites the same entry";

    scene.controller->setEnabled(false);
    EXPECT_FALSE(QFile::exists(scene.entryPath()));
    EXPECT_EQ(scene.controller->state(), LaunchAtLoginController::State::disabled);
    // Removing an entry that is already gone must log nothing and raise no alert.
    scene.controller->setEnabled(false);
    EXPECT_TRUE(scene.log.isEmpty()) << "disabling what is not there is no error";
    // One signal for each of the four setEnabled calls, including the repeated ones, so changed
    // fires even when the state stays the same.
    EXPECT_EQ(changed.count(), 4);
}

// Each failure names its reason and the autostart folder as it really is, in the notice and the
// log. Files stand where folders go (and folders where files go) so that root fails too.
TEST(LaunchAtLoginTests, AFailedSwitchSaysWhyAndLeavesTheStateAsItIs) {
    struct Case {
        const char *what;
        QString program;
        QString configFolder;
        AppLanguage language;
        std::function<void(Scene &)> prepare;
        bool enabling;
        QString detail; // "%1": the autostart folder
        QString logged; // "%1": the autostart folder
    };
    // The relative program is refused before anything on disk is touched. The last case makes the
    // entry path a folder by writing a file inside it, so removing the entry fails when disabling.
    const std::vector<Case> cases = {
        {"a file where the folder goes, config elsewhere", "/usr/local/bin/BrindleApp", "cfg",
         AppLanguage::simplifiedChinese, [](Scene &scene) { scene.home.writeFile("cfg/autostart", "not a folder"); },
         true, "%1 不是文件夹。\n\n请检查 %1 中的自启动项后重试。", "%1 is not a folder."},
        {"a file where a parent folder goes", "/usr/local/bin/BrindleApp", "cfg", AppLanguage::english,
         [](Scene &scene) { scene.home.writeFile("cfg", "not a folder"); }, true,
         "Could not make the folder %1 (Not a directory).\n\nCheck the entry in %1, then try again.",
         "Could not make the folder %1 (Not a directory)."},
        {"a relative program",
         "BrindleApp",
         {},
         AppLanguage::english,
         {},
         true,
         "The program's path is not absolute: BrindleApp\n\nCheck the entry in %1, then try again.",
         "The program's path is not absolute: BrindleApp"},
        {"a folder where the entry goes",
         "/usr/local/bin/BrindleApp",
         {},
         AppLanguage::simplifiedChinese,
         [](Scene &scene) { scene.home.writeFile(".config/autostart/local.tessmark.brindle.desktop/x", "x"); },
         false,
         "无法删除 %1/local.tessmark.brindle.desktop",
         "Could not remove %1/local.tessmark.brindle.desktop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh home and controller, so one case's planted files cannot reach the
        // next.
        Scene scene(c.program, c.configFolder, c.language);
        if (c.prepare) c.prepare(scene);
        // Built the same way the controller builds its folder, then used to fill every %1.
        const QString folder = scene.home.path() + u'/' + (c.configFolder.isEmpty() ? ".config" : c.configFolder) +
                               QStringLiteral("/autostart");
        const bool before = scene.controller->isEnabled();
        {
            // Catches every brindle.* category. Exactly one line must come out, and it must start
            // with the app category and "Could not ".
            const CaughtLog caught(QStringLiteral("brindle.*=true"));
            scene.controller->setEnabled(c.enabling);
            ASSERT_EQ(caught.lines().size(), 1) << caught.lines().join(u'\n').toStdString();
            EXPECT_TRUE(caught.lines()[0].startsWith(QStringLiteral("brindle.app Could not ")));
            EXPECT_TRUE(caught.lines()[0].contains(c.logged.arg(folder))) << caught.lines()[0].toStdString();
        }
        // A failed switch must leave the state as it was before the call.
        EXPECT_EQ(scene.controller->isEnabled(), before);
        // Exactly two entries: the surfaces closed first, then the single alert.
        ASSERT_EQ(scene.log.size(), 2);
        EXPECT_EQ(scene.log[0], "closed surfaces");
        // The only disabling case uses Simplified Chinese, so the disabling title has no English
        // branch here.
        const QString title = c.enabling ? (c.language == AppLanguage::english ? "Could Not Enable Launch at Login"
                                                                               : "无法开启开机自动启动")
                                         : "无法关闭开机自动启动";
        // startsWith is used because the alert detail may carry text after the expected reason.
        EXPECT_TRUE(scene.log[1].startsWith(title + " / " + c.detail.arg(folder))) << scene.log[1].toStdString();
    }
}

TEST(LaunchAtLoginTests, AnEntryTheDesktopSwitchedOffReadsAsOffUntilSwitchedOn) {
    struct Case {
        const char *what;
        QByteArray entry;
        bool enabled;
    };
    const QByteArray start = "[Desktop Entry]\nType=Application\nExec=/usr/local/bin/BrindleApp\n";
    // An unparsable Hidden value counts as not hidden, while an unparsable autostart-enabled value
    // counts as off. Keys in other groups are ignored, and the last of two duplicate keys wins. A
    // line that is not a key, a key before any group, another group first, a type other than
    // Application, or an empty file all read as off.
    const std::vector<Case> cases = {
        {"as written", start + "X-GNOME-Autostart-enabled=true\n", true},
        {"hidden", start + "Hidden=true\n", false},
        {"switched off by GNOME", start + "X-GNOME-Autostart-enabled=false\n", false},
        {"hidden false", start + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", true},
        {"a key of another group", start + "[Desktop Action x]\nHidden=true\n", true},
        // Read as GLib reads it, which is how the session decides what to start.
        {"hidden as a number", start + "Hidden=1\n", false},
        {"hidden twice, the last one counts", start + "Hidden=true\nHidden=false\n", true},
        {"switched back off by a later line", start + "X-GNOME-Autostart-enabled=true\nHidden=false\nHidden=1\n",
         false},
        {"not a boolean is not hidden", start + "Hidden=True\n", true},
        {"GNOME's switch not a boolean", start + "X-GNOME-Autostart-enabled=yes\n", false},
        {"GNOME's switch as a number", start + "X-GNOME-Autostart-enabled=1\n", true},
        {"a line that is no key, group or comment", start + "just words\n", false},
        {"a key before any group", "Hidden=false\n" + start, false},
        {"another group first", "[Other]\n" + start, false},
        {"not an application", "[Desktop Entry]\nType=Link\nURL=https://example.com\n", false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene("/usr/local/bin/BrindleApp");
        // The entry is planted at the default .config path, which is where this scene's controller
        // looks.
        scene.home.writeFile(".config/autostart/local.tessmark.brindle.desktop", c.entry);
        EXPECT_EQ(scene.controller->isEnabled(), c.enabled);
        // Cases that already read as enabled stop here. Only the off ones go on to be switched on.
        if (c.enabled) continue;
        // Switching on writes the entry anew, enabled.
        scene.controller->setEnabled(true);
        EXPECT_TRUE(scene.controller->isEnabled());
        // Switching on replaces the entry with exactly the standard contents and keeps none of the
        // old lines. No alert is raised.
        EXPECT_EQ(readAll(scene.entryPath()), AutostartEntry::contents("/usr/local/bin/BrindleApp"));
        EXPECT_TRUE(scene.log.isEmpty());
    }
}

} // namespace
