#include "BrindleCore/Onboarding/OnboardingTexts.h"

namespace OnboardingTexts {

Status status(const OnboardingSnapshot &snapshot, OnboardingTool feature) {
    const OnboardingToolState &tool = snapshot.state(feature);
    if (!tool.enabled) return {QStringLiteral("未启用"), Tone::quiet};
    if (!snapshot.isPermitted(feature)) return {QStringLiteral("待授权"), Tone::amber};
    if (!tool.running) return {QStringLiteral("尚未生效"), Tone::amber};
    return {QStringLiteral("已启用"), Tone::green};
}

bool needsPermission(const OnboardingSnapshot &snapshot) { return !snapshot.canEmitInput || !snapshot.canReadInput; }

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
    return !snapshot.selectedFeatures().isEmpty() && needsPermission(snapshot);
}

QString trialHint(const OnboardingSnapshot &snapshot, OnboardingTool feature) {
    if (snapshot.isReady(feature)) return {};
    return snapshot.isPermitted(feature) ? QStringLiteral("功能尚未运行；可返回设置页检查。")
                                         : QStringLiteral("授权后才能确认试用；也可先完成引导。");
}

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

QString symbol(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return QStringLiteral("computermouse");
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("hand.draw");
    case OnboardingTool::keyMapping:
        return QStringLiteral("keyboard");
    }
    return {};
}

QString configureTitle(OnboardingTool feature) {
    switch (feature) {
    case OnboardingTool::scrollReversal:
        return {};
    case OnboardingTool::rightClickGesture:
        return QStringLiteral("配置手势");
    case OnboardingTool::keyMapping:
        return QStringLiteral("配置按键");
    }
    return {};
}

Status finishNote(bool stored) {
    if (stored) return {QStringLiteral("已选偏好会被记住，功能是否生效见下方状态。"), Tone::muted};
    return {QStringLiteral("设置文件无法写入，这次的选择没有保存；下次启动时会再次显示引导。"), Tone::amber};
}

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

} // namespace OnboardingTexts
