/*
 * Checks the exact strings AppText produces in simplified Chinese and English. It covers templates
 * that take an argument, the names shown for a modifier-key tap gesture, and the templates for
 * task status. Each table row pairs one text builder with the expected text in both languages. The
 * loop runs every row against both fixed AppText instances, so each case checks both languages
 * together.
 */
#include "BrindleCore/Text/AppText.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
const AppText chinese{AppLanguage::simplifiedChinese};
const AppText english{AppLanguage::english};

// The expected output of one case in each language.
struct Pair {
    QString chinese;
    QString english;
};
} // namespace

TEST(AppTextTests, TextsBuiltFromAnArgument) {
    struct Case {
        const char *name;
        // Builds the text from whichever AppText the loop passes in, so a single row covers both
        // languages.
        std::function<QString(const AppText &)> text;
        Pair expected;
    };
    // Spacing and punctuation are part of what is checked. resetsIn puts no space before the
    // Chinese suffix while weeklyReset does, accessibilityStyle starts with a separator that is
    // full-width in Chinese, and pick returns the argument for the instance's language.
    const Case cases[] = {
        {"foundNewVersion",
         [](const AppText &t) { return t.foundNewVersion(u"1.4.0"_qs); },
         {u"发现新版本 1.4.0"_qs, u"Version 1.4.0 Is Available"_qs}},
        {"accessibilityStyle",
         [](const AppText &t) { return t.accessibilityStyle(u"Digits"_qs); },
         {u"，Digits"_qs, u", Digits"_qs}},
        {"cliOccupiedCount",
         [](const AppText &t) { return t.cliOccupiedCount(12345); },
         {u"12345 个占用"_qs, u"12345 occupied"_qs}},
        {"cliOccupied without a terminal",
         [](const AppText &t) { return t.cliOccupied(4242, std::nullopt); },
         {u"占用中 · PID 4242"_qs, u"Occupied · PID 4242"_qs}},
        {"cliOccupied with a terminal",
         [](const AppText &t) { return t.cliOccupied(4242, u"ttys003"_qs); },
         {u"占用中 · PID 4242 · ttys003"_qs, u"Occupied · PID 4242 · ttys003"_qs}},
        {"codexClientRunning",
         [](const AppText &t) { return t.codexClientRunning(u"5m"_qs); },
         {u"已运行 5m"_qs, u"Running 5m"_qs}},
        {"codexClientLastActive",
         [](const AppText &t) { return t.codexClientLastActive(u"3h"_qs); },
         {u"最后活跃 3h"_qs, u"Last active 3h"_qs}},
        {"readInputStatus authorized",
         [](const AppText &t) { return t.readInputStatus(true); },
         {u"读取 /dev/input：已授权"_qs, u"Reading /dev/input: Authorized"_qs}},
        {"readInputStatus not authorized",
         [](const AppText &t) { return t.readInputStatus(false); },
         {u"读取 /dev/input：未授权"_qs, u"Reading /dev/input: Not Authorized"_qs}},
        {"emitInputStatus authorized",
         [](const AppText &t) { return t.emitInputStatus(true); },
         {u"写入 /dev/uinput：已授权"_qs, u"Writing /dev/uinput: Authorized"_qs}},
        {"emitInputStatus not authorized",
         [](const AppText &t) { return t.emitInputStatus(false); },
         {u"写入 /dev/uinput：未授权"_qs, u"Writing /dev/uinput: Not Authorized"_qs}},
        {"resetsIn",
         [](const AppText &t) { return t.resetsIn(u"2h 5m"_qs); },
         {u"2h 5m后重置"_qs, u"resets in 2h 5m"_qs}},
        {"weeklyReset",
         [](const AppText &t) { return t.weeklyReset(u"Mon 09:00"_qs); },
         {u"Mon 09:00 重置"_qs, u"Resets Mon 09:00"_qs}},
        {"runningTaskCount", [](const AppText &t) { return t.runningTaskCount(3); }, {u"3 运行中"_qs, u"3 running"_qs}},
        {"updatedAt",
         [](const AppText &t) { return t.updatedAt(u"12:34:56"_qs); },
         {u"更新于 12:34:56"_qs, u"Updated 12:34:56"_qs}},
        {"pick", [](const AppText &t) { return t.pick(u"设置", u"Settings"); }, {u"设置"_qs, u"Settings"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(chinese), c.expected.chinese);
        EXPECT_EQ(c.text(english), c.expected.english);
    }
}

TEST(AppTextTests, ModifierTapGestureDisplayUsesTheDesktopsModifierNames) {
    struct Case {
        QSet<quint16> keyCodes;
        qint64 tapCount;
        Pair expected;
    };
    // The rows show the rules. A left and a right code of the same key together give the bare
    // name, so 55 and 54 give Super, while a lone code gets its side. Several keys are listed in
    // ascending key-code order whatever the set's order. A tap count of 1 reads as a tap and any
    // other count, 0 and 3 included, as a double. Code 57 alone falls back to a generic modifier
    // name, and an empty set leaves an empty name before the gesture word.
    const Case cases[] = {
        {{55, 54}, 1, {u"Super 单击"_qs, u"Tap Super"_qs}},
        {{55, 54}, 2, {u"Super 双击"_qs, u"Double Super"_qs}},
        {{59, 62}, 2, {u"Ctrl 双击"_qs, u"Double Ctrl"_qs}},
        {{56, 60}, 1, {u"Shift 单击"_qs, u"Tap Shift"_qs}},
        {{58, 61}, 2, {u"Alt 双击"_qs, u"Double Alt"_qs}},
        {{54}, 3, {u"右 Super 双击"_qs, u"Double Right Super"_qs}},
        {{59, 55}, 2, {u"左 Super、左 Ctrl 双击"_qs, u"Double Left Super + Left Ctrl"_qs}},
        {{57}, 1, {u"修饰键 单击"_qs, u"Tap Modifier Key"_qs}},
        {{54, 55, 56},
         2,
         {u"右 Super、左 Super、左 Shift 双击"_qs, u"Double Right Super + Left Super + Left Shift"_qs}},
        {{63, 62, 61, 60, 58},
         0,
         {u"左 Alt、右 Shift、右 Alt、右 Ctrl、Fn 双击"_qs,
          u"Double Left Alt + Right Shift + Right Alt + Right Ctrl + Fn"_qs}},
        {{}, 1, {u" 单击"_qs, u"Tap "_qs}},
    };
    for (const Case &c : cases) {
        // The English text is the trace, since every expected English string here is plain ASCII.
        SCOPED_TRACE(c.expected.english.toStdString());
        EXPECT_EQ(chinese.modifierTapGestureDisplay(c.keyCodes, c.tapCount), c.expected.chinese);
        EXPECT_EQ(english.modifierTapGestureDisplay(c.keyCodes, c.tapCount), c.expected.english);
    }
}

TEST(AppTextTests, TaskStatusTemplates) {
    // The templates come back with their {duration}, {relative} and {exitCode} placeholders still
    // in place, and all five fields are compared at once through the struct's equality.
    EXPECT_EQ(chinese.taskStatusPresentationText(),
              (TaskStatusPresentationText{u"刚刚"_qs, u"已运行 {duration} · {relative}开始"_qs,
                                          u"{relative} · 耗时 {duration}"_qs, u"{relative} · 退出码 {exitCode}"_qs,
                                          u"已中断"_qs}));
    EXPECT_EQ(english.taskStatusPresentationText(),
              (TaskStatusPresentationText{u"Just now"_qs, u"Running {duration} · started {relative}"_qs,
                                          u"{relative} · Duration {duration}"_qs,
                                          u"{relative} · Exit code {exitCode}"_qs, u"Interrupted"_qs}));
}
