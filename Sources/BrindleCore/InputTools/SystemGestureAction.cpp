/*
 * Holds the fixed table of system actions and looks them up by pseudo key code. action() serves
 * rule matching, where the flags must be zero. isSystemActionKeyCode() tells such codes apart from
 * real keys whatever flags come with them.
 */
#include "BrindleCore/InputTools/SystemGestureAction.h"

namespace SystemGestureAction {

QString Definition::localizedName(AppLanguage language) const {
    // Every language other than English gets the Chinese name.
    return language == AppLanguage::english ? englishName : chineseName;
}

const QList<Definition> &all() {
    // Built once, on the first call, and then shared by every caller.
    static const QList<Definition> table{
        {QStringLiteral("captureSelection"), 0xFFFC, QStringLiteral("选区截图并复制"),
         QStringLiteral("Copy Selected Screenshot")},
        {QStringLiteral("captureScreen"), 0xFFFB, QStringLiteral("全屏截图并复制"),
         QStringLiteral("Copy Full Screenshot")},
        {QStringLiteral("recordScreen"), 0xFFFA, QStringLiteral("录屏"), QStringLiteral("Screen Recording")},
        {QStringLiteral("missionControl"), 0xFFFF, QStringLiteral("概览"), QStringLiteral("Overview")},
        {QStringLiteral("screenSaver"), 0xFFFE, QStringLiteral("屏幕保护程序"), QStringLiteral("Screen Saver")},
        {QStringLiteral("sleepDisplay"), 0xFFFD, QStringLiteral("关闭显示器"), QStringLiteral("Sleep Display")},
        // Linux has no minimise chord every window manager knows, so the default gesture asks the
        // window manager itself.
        {QStringLiteral("minimizeWindow"), 0xFFF9, QStringLiteral("最小化窗口"), QStringLiteral("Minimize Window")},
    };
    return table;
}

std::optional<Definition> action(std::uint16_t keyCode, std::uint64_t modifierFlags) {
    if (modifierFlags != 0) return std::nullopt;
    // A linear scan is enough: the table is small and its key codes are distinct, so the first
    // match is the only one.
    for (const Definition &definition : all())
        if (definition.keyCode == keyCode) return definition;
    return std::nullopt;
}

bool isSystemActionKeyCode(std::uint16_t keyCode) {
    for (const Definition &definition : all())
        if (definition.keyCode == keyCode) return true;
    return false;
}

} // namespace SystemGestureAction
