/*
 * Checks CodexToolLocation::find, which picks the tool's executable from an environment, and
 * childEnvironment, which puts the tool's folder on a child's PATH. Each case builds a temporary
 * home with executable and non-executable tools, a ~/.npmrc that sets a prefix, and some
 * variables, then runs find from a work folder inside that home. The order tested is
 * BRINDLE_CODEX_PATH, then CODEX_PATH, then absolute PATH entries, then folders under the home. A
 * named file that isn't executable is passed over.
 */
#include "BrindleCore/Launching/CodexToolLocation.h"

#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A home where the Codex tool may sit in any of the places it is installed to.
struct CodexHome {
    TemporaryHome home;

    // Writes a small shell script under the home. Its owner gets read and write, plus execute
    // unless executable is false.
    QString tool(const QString &relativePath, bool executable = true) const {
        const QString path = home.writeFile(relativePath, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QString path(const QString &relativePath) const { return home.path() + u'/' + relativePath; }
};

// A tool in one of these system folders could be found in place of the expected result, so the
// test is skipped when one exists.
bool systemHasCodex() {
    for (const char *folder : {"/usr/local/bin", "/usr/bin", "/opt/homebrew/bin"})
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/codex"))) return true;
    return false;
}

TEST(CodexToolLocationTests, TheVariablesThenPathThenTheUsualLinuxFolders) {
    if (systemHasCodex()) GTEST_SKIP() << "a codex is installed in a system folder here";
    struct Case {
        const char *name;
        QStringList tools;           // installed under the home, executable
        QStringList plain;           // installed under the home, not executable
        QHash<QString, QString> set; // variables; "~" stands for the home
        std::optional<QString> expected;
    };
    // An empty BRINDLE_CODEX_PATH is skipped. NPM_CONFIG_PREFIX wins over the ~/.npmrc prefix. nvm
    // folders are compared as versions, so v18.20.4 beats v9.11.2 although it sorts first as text.
    // NVM_BIN picks its own version over the newest.
    const QList<Case> cases{
        {"BRINDLE_CODEX_PATH first",
         {"a/codex", "b/codex", "bin/codex"},
         {},
         {{"BRINDLE_CODEX_PATH", "~/a/codex"}, {"CODEX_PATH", "~/b/codex"}, {"PATH", "~/bin"}},
         "a/codex"},
        {"CODEX_PATH next",
         {"b/codex", "bin/codex"},
         {"a/codex"},
         {{"BRINDLE_CODEX_PATH", "~/a/codex"}, {"CODEX_PATH", "~/b/codex"}, {"PATH", "~/bin"}},
         "b/codex"},
        {"PATH before the home's folders",
         {"bin/codex", ".local/bin/codex"},
         {},
         {{"BRINDLE_CODEX_PATH", ""}, {"PATH", "~/bin"}},
         "bin/codex"},
        {"empty and relative PATH entries are skipped",
         {"work/bin/codex", ".npm-global/bin/codex"},
         {},
         {{"PATH", ":bin:./bin"}},
         ".npm-global/bin/codex"},
        {"~/.local/bin before ~/.npm-global/bin",
         {".local/bin/codex", ".npm-global/bin/codex"},
         {},
         {},
         ".local/bin/codex"},
        {"the prefix set in ~/.npmrc", {"npm-prefix/bin/codex"}, {}, {}, "npm-prefix/bin/codex"},
        {"the prefix set in the environment",
         {"env-prefix/bin/codex", "npm-prefix/bin/codex"},
         {},
         {{"NPM_CONFIG_PREFIX", "~/env-prefix"}},
         "env-prefix/bin/codex"},
        {"nvm's newest version, compared as versions",
         {".nvm/versions/node/v9.11.2/bin/codex", ".nvm/versions/node/v18.20.4/bin/codex"},
         {},
         {},
         ".nvm/versions/node/v18.20.4/bin/codex"},
        {"nvm's version in use",
         {".nvm/versions/node/v9.11.2/bin/codex", ".nvm/versions/node/v18.20.4/bin/codex"},
         {},
         {{"NVM_BIN", "~/.nvm/versions/node/v9.11.2/bin"}},
         ".nvm/versions/node/v9.11.2/bin/codex"},
        {"nothing found", {}, {".local/bin/codex"}, {{"PATH", ":bin"}}, std::nullopt},
    };
    const QString cwd = QDir::currentPath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CodexHome home;
        // Every home gets this ~/.npmrc; the npm-prefix case relies on its prefix.
        home.home.writeFile(".npmrc", "; written by npm config set\nprefix = ~/npm-prefix\n");
        for (const QString &tool : c.tools)
            home.tool(tool);
        for (const QString &tool : c.plain)
            home.tool(tool, false);
        QHash<QString, QString> variables;
        for (auto it = c.set.constBegin(); it != c.set.constEnd(); ++it)
            variables.insert(it.key(), QString(it.value()).replace(u'~', home.home.path()));
        // A relative entry would find the tool in the working folder.
        QDir().mkpath(home.path("work"));
        ASSERT_TRUE(QDir::setCurrent(home.path("work")));
        const std::optional<QString> found = CodexToolLocation::find(home.home.environment(variables));
        // Restored right after find so later cases and tests start from the original folder.
        QDir::setCurrent(cwd);
        // Expected paths are relative to the home and made absolute for the comparison.
        EXPECT_EQ(found, c.expected ? std::optional(home.path(*c.expected)) : std::nullopt);
    }
}

TEST(CodexToolLocationTests, TheToolsFolderIsAddedToTheChildsPathOnce) {
    const Environment environment({{"PATH", "/usr/bin:/bin"}, {"HOME", "/home/u"}});
    const Environment child =
        CodexToolLocation::childEnvironment(environment, "/home/u/.nvm/versions/node/v22.1.0/bin/codex");
    // The tool's folder is appended after the existing PATH entries, and other variables are kept.
    EXPECT_EQ(child.value("PATH"), "/usr/bin:/bin:/home/u/.nvm/versions/node/v22.1.0/bin");
    EXPECT_EQ(child.value("HOME"), "/home/u");
    // Calling it again with the folder already present leaves PATH unchanged.
    EXPECT_EQ(CodexToolLocation::childEnvironment(child, "/home/u/.nvm/versions/node/v22.1.0/bin/codex").value("PATH"),
              child.value("PATH"));
    // Without a PATH, the child's PATH is the tool's folder alone.
    EXPECT_EQ(CodexToolLocation::childEnvironment(Environment(), "/opt/codex/codex").value("PATH"), "/opt/codex");
}

} // namespace
