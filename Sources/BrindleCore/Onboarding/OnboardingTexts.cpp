/*
 * Gives the guide's texts and the rules that choose among them, read from an OnboardingSnapshot.
 * status(), permissionSummary(), trialHint() and showsPermissionButton() look at the rights and
 * each tool's switch and running state. The per-tool and per-step texts are fixed switches over
 * the enums. A status carries its tone, so the wording and its colour come from the same decision.
 * The functions keep no state between calls.
 */
#include "BrindleCore/Onboarding/OnboardingTexts.h"

#include "BrindleCore/Foundation/AppIdentity.h"

namespace OnboardingTexts {

// The checks run in order: switch, then rights, then running. A tool that is switched on but
// neither permitted nor running shows "待授权", because rights are checked first.
Status status(const OnboardingSnapshot &snapshot, OnboardingTool feature) {
    const OnboardingToolState &tool = snapshot.state(feature);
    if (!tool.enabled) return {QStringLiteral("未启用"), Tone::quiet};
    if (!snapshot.isPermitted(feature)) return {QStringLiteral("待授权"), Tone::amber};
    if (!tool.running) return {QStringLiteral("尚未生效"), Tone::amber};
    return {QStringLiteral("已启用"), Tone::green};
}

// One missing right is enough; the tools are not looked at.
bool needsPermission(const OnboardingSnapshot &snapshot) { return !snapshot.canEmitInput || !snapshot.canReadInput; }

// With no selection, that message comes first, whatever the rights. Then come both rights missing,
// then each single missing right, then whether every selected tool runs. For example, with two
// tools selected, both rights granted and one tool not running, the summary says part is not yet
// running.
QString permissionSummary(const OnboardingSnapshot &snapshot) {
    const QList<OnboardingTool> selected = snapshot.selectedFeatures();
    if (selected.isEmpty()) return QStringLiteral("选择功能后，再按需允许系统权限");
    if (!snapshot.canEmitInput && !snapshot.canReadInput)
        return QStringLiteral("所选功能需要读取 /dev/input 并写入 /dev/uinput 才能生效");
    if (!snapshot.canEmitInput) return QStringLiteral("所选功能还需要写入 /dev/uinput 才能生效");
    if (!snapshot.canReadInput) return QStringLiteral("所选功能还需要读取 /dev/input 才能生效");
    for (OnboardingTool feature : selected)
        if (!snapshot.state(feature).running) return QStringLiteral("权限已允许，部分功能尚未运行");
    return QStringLiteral("权限已允许，所选功能正在运行");
}

bool showsPermissionButton(const OnboardingSnapshot &snapshot) {
    // Hidden when nothing is selected even if rights are missing, in step with
    // permissionSummary()'s first case.
    return !snapshot.selectedFeatures().isEmpty() && needsPermission(snapshot);
}

// Empty when the tool is ready. A permitted tool that is not ready gets the not-running hint, even
// when its switch is off.
QString trialHint(const OnboardingSnapshot &snapshot, OnboardingTool feature) {
    if (snapshot.isReady(feature)) return {};
    return snapshot.isPermitted(feature) ? QStringLiteral("功能尚未运行；可返回设置页检查。")
                                         : QStringLiteral("授权后才能确认试用；也可先完成引导。");
}

// Only switched-on tools count, so it is false when nothing is selected.
bool anySelectedRunning(const OnboardingSnapshot &snapshot) {
    for (OnboardingTool feature : snapshot.selectedFeatures())
        if (snapshot.state(feature).running) return true;
    return false;
}

QString title(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return QStringLiteral("鼠标滚轮反转");
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("右键手势");
    case OnboardingTool::keyMapping:
        return QStringLiteral("按键映射");
    }
    // This fallback and the ones after the other switches handle values outside the enum.
    return {};
}

QString detail(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return QStringLiteral("只反转外接鼠标，触控板方向保持不变。");
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("按住右键滑动，执行常用操作。");
    case OnboardingTool::keyMapping:
        return QStringLiteral("把原来的按键改成顺手的操作。");
    }
    return {};
}

Symbol symbol(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return Symbol::computerMouse;
    case OnboardingTool::rightClickGesture:
        return Symbol::handDraw;
    case OnboardingTool::keyMapping:
        return Symbol::keyboard;
    }
    return Symbol::computerMouse;
}

QString configureTitle(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        // Scroll reversal gets an empty title, as it gets an empty instruction in
        // trialInstruction().
        return {};
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("配置手势");
    case OnboardingTool::keyMapping:
        return QStringLiteral("配置按键");
    }
    return {};
}

// Muted when the choice was saved, amber when the settings could not be written.
Status finishNote(bool stored) {
    if (stored) return {QStringLiteral("已选偏好会被记住，功能是否生效见下方状态。"), Tone::muted};
    return {QStringLiteral("设置文件无法写入，这次的选择没有保存；下次启动时会再次显示引导。"), Tone::amber};
}

// The primary button's label for each step, in the guide's order.
QString primaryTitle(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("开始设置");
    case OnboardingStep::preferences:
        return QStringLiteral("继续");
    case OnboardingStep::trial:
        return QStringLiteral("完成引导");
    case OnboardingStep::finish:
        return QStringLiteral("开始使用");
    }
    return {};
}

// The brand name follows without a space.
QString welcome() { return QStringLiteral("欢迎使用") + AppIdentity::brandName(); }
QString back() { return QStringLiteral("返回"); }
QString skip() { return QStringLiteral("暂时跳过"); }
QString openSettings() { return QStringLiteral("打开设置"); }
QString hello() { return QStringLiteral("hello"); }
QString welcomeTagline() { return QStringLiteral("AI 时代，你电脑上最顺手的工具箱。"); }
QString welcomeInvitation() { return QStringLiteral("花一点时间，让常用操作更合你的习惯。"); }
QString preferencesTitle() { return QStringLiteral("先把操作调成你的习惯"); }
QString preferencesSubtitle() { return QStringLiteral("首次设置一次，以后需要调整时打开“设置”。"); }
QString permissionSettings() { return QStringLiteral("权限设置"); }

QString permissionNote() {
    return QStringLiteral("鼠标、手势与按键映射都需要读取 /dev/input 并写入 /dev/uinput。可以稍后再设。");
}

// The same flag selects the subtitle in trialSubtitle().
QString trialTitle(bool anySelected) {
    return anySelected ? QStringLiteral("现在，亲手试一下") : QStringLiteral("这次先保持原来的习惯");
}

QString trialSubtitle(bool anySelected) {
    return anySelected ? QStringLiteral("只确认这次选中的操作。请使用真实设备亲自试用。")
                       : QStringLiteral("没有启用新功能，可以直接完成引导。");
}

QString nothingSelected() { return QStringLiteral("当前没有启用便捷操作"); }
QString nothingSelectedDetail() { return QStringLiteral("以后可随时在“设置”中开启。"); }
QString mouseArea() { return QStringLiteral("外接鼠标"); }
QString mouseAreaHint() { return QStringLiteral("在此滚动鼠标滚轮"); }
QString touchpadArea() { return QStringLiteral("触控板"); }
QString touchpadAreaHint() { return QStringLiteral("在此用双指滚动"); }

QString trialInstruction(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        // Scroll reversal has no written instruction: empty.
        return {};
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("在熟悉的应用中按住右键，按设置的方向拖动后松开。");
    case OnboardingTool::keyMapping:
        return QStringLiteral("在熟悉的应用中按下刚设置的触发键，确认目标动作。");
    }
    return {};
}

QString triedIt() { return QStringLiteral("我已亲自试用，操作符合预期"); }

// Five fixed entries, kept in this order.
QStringList practiceEntries() {
    return {QStringLiteral("第一项 · 文稿"), QStringLiteral("第二项 · 图片"), QStringLiteral("第三项 · 项目"),
            QStringLiteral("第四项 · 笔记"), QStringLiteral("第五项 · 灵感")};
}

// `running` picks between the settled message and the come-back-later one.
QString finishTitle(bool running) {
    return running ? QStringLiteral("习惯设好了，日常不用再管") : QStringLiteral("随时可以回来继续设置");
}

QString changeLater() { return QStringLiteral("以后修改：点面板里的齿轮进入设置"); }
QString changeLaterShortcut() { return QStringLiteral("应用内也可按 Ctrl+, 打开"); }

} // namespace OnboardingTexts
