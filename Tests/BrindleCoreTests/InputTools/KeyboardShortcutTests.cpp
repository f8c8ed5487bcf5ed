/*
 * Checks how KeyboardShortcut turns a Mac key code and a modifier flag word into text, which key
 * codes have names or may fire with no modifier, and which flag words form a chord. It also checks
 * how SystemGestureAction maps reserved codes near 0xFFFF to named system actions. The flag bits
 * used here match those checked in ModifierTapGestureTests: 0x100000 Command, shown as Super;
 * 0x80000 Option, shown as Alt; 0x40000 Control; 0x20000 Shift. Caps Lock (0x10000) and fn
 * (0x800000) never appear in the text. Each test stands alone with no shared state.
 */
#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/MacKeyCode.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <gtest/gtest.h>

// The modifier names always come out as Ctrl, Alt, Shift, Super, whatever the bit values. For
// example 0x140000 is 0x100000 | 0x40000, and it prints Ctrl before Super.
TEST(KeyboardShortcutTests, DisplayStringNamesModifiersAsLinuxDesktopsDo) {
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t flags;
        const char *text;
    };
    const Case cases[] = {
        {MacKeyCode::c, 0x140000, "Ctrl+Super+C"},
        {MacKeyCode::a, 0x1E0000, "Ctrl+Alt+Shift+Super+A"},
        {MacKeyCode::t, 0x60000, "Ctrl+Shift+T"},
        {MacKeyCode::function, 0, "Fn"},
        {MacKeyCode::function, 0x800000, "Fn"}, // the fn bit has no name
        {0xFFFF, 0, "Overview"},                // a system action by its English name
        {0xFFFD, 0, "Sleep Display"},
        {0xFFFF, 0x100000, "Super+Key 65535"}, // with a modifier it is no system action
        {0xFFF9, 0, "Minimize Window"},
        {MacKeyCode::capsLock, 0, "Key 57"},      // Caps Lock has no name
        {MacKeyCode::a, 0x10000 | 0x800000, "A"}, // Caps Lock and fn add nothing
        {MacKeyCode::upArrow, 0x20000, "Shift+↑"},
        {MacKeyCode::backslash, 0x80000, "Alt+\\"},
        {MacKeyCode::digit6, 0, "6"},
        {MacKeyCode::digit5, 0, "5"},
        {MacKeyCode::f12, 0x40000, "Ctrl+F12"},
        {MacKeyCode::backspace, 0x100000, "Super+Backspace"}, // the key PC keyboards label Backspace
        {MacKeyCode::forwardDelete, 0, "Delete"},
        {10, 0, "Key 10"},
        {127, 0, "Key 127"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A system action code prints by its English name only when no flags are set. With
        // 0x100000 set, 0xFFFF falls back to the generic Key N form, as unnamed codes such as 10,
        // 57 and 127 do.
        EXPECT_EQ(KeyboardShortcut::displayString(c.keyCode, c.flags), QString::fromUtf8(c.text));
    }
}

// Counts the named codes from 0 to 126 by the rule that an unnamed key prints as Key N. The 76
// here is the same number ManualTriggerChoiceTests asserts for keyboardCodes().
TEST(KeyboardShortcutTests, SeventySixKeysBelow127HaveNamesAndOnlySpecialOnesActAlone) {
    int named = 0;
    for (std::uint16_t key = 0; key <= 126; ++key)
        if (!KeyboardShortcut::keyName(key).startsWith(QStringLiteral("Key "))) ++named;
    EXPECT_EQ(named, 76); // with Insert, Delete, Home, End, Page Up and Page Down
    // Editing, navigation, Escape, Return and function keys may trigger without any modifier.
    for (std::uint16_t key : {MacKeyCode::forwardDelete, MacKeyCode::backspace, MacKeyCode::escape,
                              MacKeyCode::returnKey, MacKeyCode::f1, MacKeyCode::upArrow, MacKeyCode::home})
        EXPECT_TRUE(KeyboardShortcut::actsAlone(key)) << key;
    // Letters, digits, punctuation, modifier keys, an unnamed code and a system action code all
    // need a modifier before they act.
    for (std::uint16_t key :
         {MacKeyCode::a, MacKeyCode::t, MacKeyCode::digit0, MacKeyCode::backslash, MacKeyCode::function,
          MacKeyCode::command, MacKeyCode::control, std::uint16_t(10), std::uint16_t(0xFFF9)})
        EXPECT_FALSE(KeyboardShortcut::actsAlone(key)) << key;
    EXPECT_EQ(KeyboardShortcut::modifierName(KeyboardShortcut::optionFlag), "Alt");
    // modifierName returns an empty string for a bit with no chord name, rather than failing.
    EXPECT_EQ(KeyboardShortcut::modifierName(0x10000), ""); // Caps Lock is no chord modifier
}

TEST(KeyboardShortcutTests, ValidityAndMissionControl) {
    // isValid judges the flags only. It needs at least one chord modifier bit, so Caps Lock alone
    // fails while Shift alone (0x20000) passes.
    EXPECT_FALSE(KeyboardShortcut::isValid(0, 0x10000)); // Caps Lock alone is no chord modifier
    EXPECT_TRUE(KeyboardShortcut::isValid(0, 0x20000));
    EXPECT_TRUE(KeyboardShortcut::isValid(9999, 0x100000)); // the key is not looked at
    // Mission Control is 0xFFFF with no flags. Any flag, even Caps Lock, or a neighbouring code
    // such as 0xFFFE makes isMissionControl false.
    EXPECT_EQ(KeyboardShortcut::missionControlKeyCode(), 0xFFFF);
    EXPECT_TRUE(KeyboardShortcut::isMissionControl(0xFFFF, 0));
    EXPECT_FALSE(KeyboardShortcut::isMissionControl(0xFFFF, 0x10000));
    EXPECT_FALSE(KeyboardShortcut::isMissionControl(0xFFFE, 0));
}

TEST(SystemGestureActionTests, TableOrderNamesAndLookups) {
    QStringList ids;
    for (const auto &definition : SystemGestureAction::all())
        ids.append(definition.id);
    // The whole id list is compared in order, so adding, removing or reordering an action changes
    // this expectation.
    EXPECT_EQ(ids, QStringList({"captureSelection", "captureScreen", "recordScreen", "missionControl", "screenSaver",
                                "sleepDisplay", "minimizeWindow"}));

    // action gives a value only for a listed code with zero flags. It is empty for 0xFFFF with the
    // Command bit and for 0xFFF8, which is not in the table.
    const auto missionControl = SystemGestureAction::action(0xFFFF, 0);
    ASSERT_TRUE(missionControl);
    EXPECT_EQ(missionControl->id, "missionControl");
    EXPECT_EQ(missionControl->chineseName, "概览");
    EXPECT_FALSE(SystemGestureAction::action(0xFFFF, 0x100000));
    EXPECT_EQ(SystemGestureAction::action(0xFFF9, 0)->id, "minimizeWindow");
    EXPECT_FALSE(SystemGestureAction::action(0xFFF8, 0));
    // isSystemActionKeyCode takes no flags and answers for the code alone.
    EXPECT_TRUE(SystemGestureAction::isSystemActionKeyCode(0xFFFD));
    EXPECT_FALSE(SystemGestureAction::isSystemActionKeyCode(0xFFF8));

    const auto screenSaver = SystemGestureAction::action(0xFFFE, 0);
    ASSERT_TRUE(screenSaver);
    // localizedName returns chineseName for simplifiedChinese and englishName for english.
    EXPECT_EQ(screenSaver->localizedName(AppLanguage::simplifiedChinese), "屏幕保护程序");
    EXPECT_EQ(screenSaver->localizedName(AppLanguage::english), "Screen Saver");
    EXPECT_EQ(SystemGestureAction::action(0xFFFC, 0)->englishName, "Copy Selected Screenshot");
    EXPECT_EQ(SystemGestureAction::action(0xFFFB, 0)->chineseName, "全屏截图并复制");
    EXPECT_EQ(SystemGestureAction::action(0xFFFA, 0)->chineseName, "录屏");
    EXPECT_EQ(SystemGestureAction::action(0xFFFD, 0)->chineseName, "关闭显示器");
}
