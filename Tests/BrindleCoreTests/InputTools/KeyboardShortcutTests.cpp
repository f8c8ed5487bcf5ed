#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <gtest/gtest.h>

TEST(KeyboardShortcutTests, DisplayStringPutsSymbolsInControlOptionShiftCommandOrder) {
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t flags;
        const char *text;
    };
    const Case cases[] = {
        {8, 0x140000, "⌃⌘C"},
        {0, 0x1E0000, "⌃⌥⇧⌘A"},
        {63, 0, "Fn / 🌐"},
        {63, 0x800000, "Fn / 🌐"},       // the fn bit has no symbol
        {0xFFFF, 0, "Mission Control"}, // a system action by its English name
        {0xFFFD, 0, "Sleep Display"},
        {0xFFFF, 0x100000, "⌘Key 65535"}, // with a modifier it is no system action
        {57, 0, "Key 57"},                // Caps Lock has no name
        {0, 0x10000 | 0x800000, "A"},     // Caps Lock and fn add nothing
        {126, 0x20000, "⇧↑"},
        {42, 0x80000, "⌥\\"},
        {22, 0, "6"},
        {23, 0, "5"},
        {111, 0x40000, "⌃F12"},
        {10, 0, "Key 10"},
        {127, 0, "Key 127"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeyboardShortcut::displayString(c.keyCode, c.flags), QString::fromUtf8(c.text));
    }
}

TEST(KeyboardShortcutTests, SeventyKeysBelow127HaveNames) {
    int named = 0;
    for (std::uint16_t key = 0; key <= 126; ++key)
        if (!KeyboardShortcut::keyName(key).startsWith(QStringLiteral("Key "))) ++named;
    EXPECT_EQ(named, 70);
}

TEST(KeyboardShortcutTests, ValidityAndMissionControl) {
    EXPECT_FALSE(KeyboardShortcut::isValid(0, 0x10000)); // Caps Lock alone is no chord modifier
    EXPECT_TRUE(KeyboardShortcut::isValid(0, 0x20000));
    EXPECT_TRUE(KeyboardShortcut::isValid(9999, 0x100000)); // the key is not looked at
    EXPECT_EQ(KeyboardShortcut::missionControlKeyCode(), 0xFFFF);
    EXPECT_TRUE(KeyboardShortcut::isMissionControl(0xFFFF, 0));
    EXPECT_FALSE(KeyboardShortcut::isMissionControl(0xFFFF, 0x10000));
    EXPECT_FALSE(KeyboardShortcut::isMissionControl(0xFFFE, 0));
}

TEST(SystemGestureActionTests, TableOrderNamesAndLookups) {
    QStringList ids;
    for (const auto &definition : SystemGestureAction::all())
        ids.append(definition.id);
    EXPECT_EQ(ids, QStringList({"captureSelection", "captureScreen", "recordScreen", "missionControl", "screenSaver",
                                "sleepDisplay"}));

    const auto missionControl = SystemGestureAction::action(0xFFFF, 0);
    ASSERT_TRUE(missionControl);
    EXPECT_EQ(missionControl->id, "missionControl");
    EXPECT_EQ(missionControl->chineseName, "调度中心");
    EXPECT_FALSE(SystemGestureAction::action(0xFFFF, 0x100000));
    EXPECT_FALSE(SystemGestureAction::action(0xFFF9, 0));
    EXPECT_TRUE(SystemGestureAction::isSystemActionKeyCode(0xFFFD));
    EXPECT_FALSE(SystemGestureAction::isSystemActionKeyCode(0xFFF9));

    const auto screenSaver = SystemGestureAction::action(0xFFFE, 0);
    ASSERT_TRUE(screenSaver);
    EXPECT_EQ(screenSaver->localizedName(AppLanguage::simplifiedChinese), "屏幕保护程序");
    EXPECT_EQ(screenSaver->localizedName(AppLanguage::english), "Screen Saver");
    EXPECT_EQ(SystemGestureAction::action(0xFFFC, 0)->englishName, "Copy Selected Screenshot");
    EXPECT_EQ(SystemGestureAction::action(0xFFFB, 0)->chineseName, "全屏截图并复制");
    EXPECT_EQ(SystemGestureAction::action(0xFFFA, 0)->chineseName, "录屏");
    EXPECT_EQ(SystemGestureAction::action(0xFFFD, 0)->chineseName, "关闭显示器");
}
