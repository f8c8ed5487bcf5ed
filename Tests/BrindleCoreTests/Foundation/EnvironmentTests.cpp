/*
 * Checks the Environment's folder rules: an unset or relative XDG_CONFIG_HOME or XDG_DATA_HOME
 * falls back to the folder under HOME, an absolute one is used without its trailing slash, and
 * value gives none for an unset variable.
 */
#include "BrindleCore/Foundation/Environment.h"

#include <gtest/gtest.h>

TEST(EnvironmentTests, XdgFoldersFallBackToHomeWhenUnsetOrRelative) {
    const Environment plain({{"HOME", "/home/u"}});
    EXPECT_EQ(plain.configHome(), "/home/u/.config");
    EXPECT_EQ(plain.dataHome(), "/home/u/.local/share");
    EXPECT_EQ(plain.settingsFilePath(applicationSettingsSuite), "/home/u/.config/brindle/local.tessmark.brindle.json");
    EXPECT_EQ(plain.appDataFolder(), "/home/u/.local/share/Brindle");

    const Environment relative({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "/data/"}});
    EXPECT_EQ(relative.configHome(), "/home/u/.config");
    EXPECT_EQ(relative.dataHome(), "/data");
    EXPECT_FALSE(relative.value("PATH"));
    EXPECT_EQ(relative.value("XDG_CONFIG_HOME"), QStringLiteral("cfg"));
}
