/*
 * Checks the three display enumerations: each raw string round-trips for every case and matches
 * only with exact letter case, unknown strings give nullopt, and native is the default battery
 * style. Menu titles come in Simplified Chinese by default and in English on request.
 */
#include "BrindleUI/Display/BatteryStyle.h"
#include "BrindleUI/Display/PanelDisplayMode.h"
#include "BrindleUI/Display/StatusIdentityMode.h"

#include <gtest/gtest.h>

TEST(DisplayEnumerationsTests, RawValuesRoundTripAndMatchExactly) {
    // Iterating allCases catches any case whose raw value decodes to a different case.
    for (BatteryStyle style : BatteryStyles::allCases)
        EXPECT_EQ(BatteryStyles::fromRawValue(BatteryStyles::toRawValue(style)), style);
    for (StatusIdentityMode mode : StatusIdentityModes::allCases)
        EXPECT_EQ(StatusIdentityModes::fromRawValue(StatusIdentityModes::toRawValue(mode)), mode);
    for (PanelDisplayMode mode : PanelDisplayModes::allCases)
        EXPECT_EQ(PanelDisplayModes::fromRawValue(PanelDisplayModes::toRawValue(mode)), mode);

    EXPECT_EQ(BatteryStyles::toRawValue(BatteryStyle::segmented), u"segmented");
    EXPECT_EQ(StatusIdentityModes::toRawValue(StatusIdentityMode::hidden), u"hidden");
    EXPECT_EQ(PanelDisplayModes::toRawValue(PanelDisplayMode::menuBar), u"menuBar");
    // Each rejected string differs from a valid raw value only by letter case, so decoding is
    // case-sensitive.
    EXPECT_EQ(BatteryStyles::fromRawValue(QStringLiteral("Digits")), std::nullopt);
    EXPECT_EQ(StatusIdentityModes::fromRawValue(QStringLiteral("Logo")), std::nullopt);
    EXPECT_EQ(PanelDisplayModes::fromRawValue(QStringLiteral("menubar")), std::nullopt);
    EXPECT_EQ(BatteryStyles::defaultStyle, BatteryStyle::native);
}

TEST(DisplayEnumerationsTests, MenuTitlesInBothLanguagesAndChineseByDefault) {
    struct StyleCase {
        BatteryStyle style;
        const char *chinese;
        const char *english;
    };
    // Titles are compared with UTF-8 decoded strings; the call without a language must give the
    // same title as passing simplifiedChinese.
    for (const StyleCase &c : {StyleCase{BatteryStyle::native, "原生电池", "Native Battery"},
                               StyleCase{BatteryStyle::embedded, "数字徽章", "Number Badge"},
                               StyleCase{BatteryStyle::segmented, "分段电池", "Segmented Battery"},
                               StyleCase{BatteryStyle::digits, "纯数字", "Number Only"}}) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(BatteryStyles::menuTitle(c.style), QString::fromUtf8(c.chinese));
        EXPECT_EQ(BatteryStyles::menuTitle(c.style, AppLanguage::simplifiedChinese), QString::fromUtf8(c.chinese));
        EXPECT_EQ(BatteryStyles::menuTitle(c.style, AppLanguage::english), QString::fromUtf8(c.english));
    }
    struct ModeCase {
        StatusIdentityMode mode;
        const char *chinese;
        const char *english;
    };
    // Identity titles are checked in the default language and English only.
    for (const ModeCase &c : {ModeCase{StatusIdentityMode::text, "显示 Codex 文字", "Show Codex Text"},
                              ModeCase{StatusIdentityMode::logo, "显示 OpenAI Logo", "Show OpenAI Logo"},
                              ModeCase{StatusIdentityMode::hidden, "不显示标识", "Hide Identity"}}) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(StatusIdentityModes::menuTitle(c.mode), QString::fromUtf8(c.chinese));
        EXPECT_EQ(StatusIdentityModes::menuTitle(c.mode, AppLanguage::english), QString::fromUtf8(c.english));
    }
}
