/*
 * Gives every label, hint and message of the rule editors in the language chosen by the AppText
 * held in `text_`. Each getter hands `pick` a Chinese form and an English form and returns
 * whichever comes back. Only `unreadableRules`, `excludedAppsButton` and `repeatedIds` carry
 * placeholders or numbers. `actionDetail` is the one text chosen by an argument. There is no state
 * beyond `text_`, so any getter can be called in any order.
 */
#include "BrindleCore/InputTools/RuleEditorTexts.h"

// The Chinese form always goes first and the English second; swapping them would show each
// language's text in the other's place.
QString RuleEditorTexts::action() const { return text_.pick(u"行为", u"Action"); }
QString RuleEditorTexts::addApps() const { return text_.pick(u"添加应用…", u"Add Apps…"); }
QString RuleEditorTexts::addMapping() const { return text_.pick(u"添加映射", u"Add Mapping"); }
// Shown when a picked application has no id to put in the exclusion list, so nothing is added for
// it.
QString RuleEditorTexts::appWithoutIdentifier() const {
    return text_.pick(u"所选应用缺少应用标识，未加入排除清单。",
                      u"The selected app has no desktop entry ID and could not be excluded.");
}
QString RuleEditorTexts::cancel() const { return text_.pick(u"取消", u"Cancel"); }
// Stands in for the running-application list when the desktop cannot supply one.
QString RuleEditorTexts::cannotListRunningApps() const {
    return text_.pick(u"此桌面无法列出正在运行的应用", u"This desktop cannot list running apps");
}
QString RuleEditorTexts::chooseAction() const { return text_.pick(u"选择动作", u"Choose Action"); }
QString RuleEditorTexts::chooseFirstDirection() const {
    return text_.pick(u"选择手势的第一个方向", u"Choose the first gesture direction");
}
QString RuleEditorTexts::chooseSecondDirection() const {
    return text_.pick(u"选择手势的第二个方向", u"Choose the second gesture direction");
}
QString RuleEditorTexts::chooseShortcutKey() const { return text_.pick(u"选择快捷键按键", u"Choose shortcut key"); }
QString RuleEditorTexts::chooseShortcutType() const { return text_.pick(u"选择快捷键类型", u"Choose shortcut type"); }
QString RuleEditorTexts::chooseTapModifier() const {
    return text_.pick(u"选择触发手势的修饰键", u"Choose modifier key for the trigger gesture");
}
QString RuleEditorTexts::commonSystemActions() const { return text_.pick(u"常用系统动作", u"Common System Actions"); }
// One message for two kinds of conflict: a shortcut already mapped, and single and double taps of
// the same modifier enabled together.
QString RuleEditorTexts::conflictAdvice() const {
    return text_.pick(u"请更换原始快捷键，或先停用已有映射。同一修饰键的单击与双击也不能同时启用。",
                      u"Choose another original shortcut or disable the existing mapping. Single and double taps of "
                      u"the same modifier also conflict.");
}
QString RuleEditorTexts::customShortcut() const { return text_.pick(u"自定义组合键", u"Custom Shortcut"); }
QString RuleEditorTexts::description() const { return text_.pick(u"说明", u"Description"); }
QString RuleEditorTexts::done() const { return text_.pick(u"完成", u"Done"); }
QString RuleEditorTexts::doubleModifierTap() const { return text_.pick(u"修饰键双击", u"Double Modifier Tap"); }
// This toggle and `enableKeyMappings` below switch the two tools separately.
QString RuleEditorTexts::enableGestures() const {
    return text_.pick(u"启用右键快捷操作", u"Enable Right-Click Shortcuts");
}
QString RuleEditorTexts::enableKeyMappings() const {
    return text_.pick(u"启用全局按键映射", u"Enable Global Key Mappings");
}
QString RuleEditorTexts::enabled() const { return text_.pick(u"启用", u"Enabled"); }
QString RuleEditorTexts::excludedApps() const { return text_.pick(u"全局排除应用", u"Excluded Apps"); }
QString RuleEditorTexts::excludedAppsDescription() const {
    return text_.pick(
        u"以下应用不触发任何右键快捷操作，右键点击和拖动保持原生行为。修改立即生效。",
        u"These apps use native right-click and drag behavior for all gesture rules. Changes take effect immediately.");
}
QString RuleEditorTexts::filter() const { return text_.pick(u"过滤", u"Filter"); }
QString RuleEditorTexts::fireImmediately() const { return text_.pick(u"立即触发", u"Fire Immediately"); }
QString RuleEditorTexts::firstTapReachesDesktop() const {
    return text_.pick(u"双击 Super 或 Alt 时，第一次单击仍会传给桌面，可能打开概览或菜单栏。",
                      u"With a double tap of Super or Alt, the first tap still reaches the desktop and may open the "
                      u"overview or a menu bar.");
}
// Shown where the key chosen is Fn, whose modifier boxes stay unavailable until another key is
// picked.
QString RuleEditorTexts::functionKeyAlone() const {
    return text_.pick(u"Fn 单独触发；选其它按键后可勾选修饰键", u"Fn works alone; choose another key to add modifiers");
}
QString RuleEditorTexts::gesture() const { return text_.pick(u"手势", u"Gesture"); }
// This hint and `gesturesOnHint` below are the two states of the gesture switch; the off text
// promises that the saved rules are kept.
QString RuleEditorTexts::gesturesOffHint() const {
    return text_.pick(
        u"已关闭右键监听。所有应用使用原生右键，已保存的规则保留。",
        u"Right-click monitoring is off. All apps use their native right-click behavior; saved rules are preserved.");
}
QString RuleEditorTexts::gesturesOnHint() const {
    return text_.pick(u"按住右键拖出方向后松开，触发匹配的快捷键。",
                      u"Hold the right mouse button, draw a direction, then release to trigger a shortcut.");
}
QString RuleEditorTexts::howToAllow() const { return text_.pick(u"授权方法", u"How to Allow"); }
QString RuleEditorTexts::keyCombination() const { return text_.pick(u"组合快捷键", u"Key Combination"); }
QString RuleEditorTexts::keyMappingIntro() const {
    return text_.pick(u"点击快捷键录制；支持组合键和修饰键单击/双击，可配置多条映射。",
                      u"Click a shortcut to record. Add multiple mappings using key combinations or modifier taps.");
}
QString RuleEditorTexts::mappedShortcut() const { return text_.pick(u"映射快捷键", u"Mapped Shortcut"); }
QString RuleEditorTexts::noDirection() const { return text_.pick(u"无", u"None"); }
QString RuleEditorTexts::noExcludedApps() const { return text_.pick(u"尚未排除任何应用", u"No Excluded Apps"); }
QString RuleEditorTexts::noMatchingApps() const { return text_.pick(u"没有找到匹配的应用", u"No Matching Apps"); }
QString RuleEditorTexts::notSet() const { return text_.pick(u"未设置", u"Not Set"); }
QString RuleEditorTexts::originalShortcut() const { return text_.pick(u"原始快捷键", u"Original Shortcut"); }
QString RuleEditorTexts::originalShortcutUsed() const {
    return text_.pick(u"原始快捷键已被使用", u"Original Shortcut Already Used");
}
QString RuleEditorTexts::pickApp() const { return text_.pick(u"选择应用", u"Pick App"); }
// Matches what MouseGestureRuleMatcher::matches does with a filter that has no non-empty pieces:
// it admits no application, so the rule never fires.
QString RuleEditorTexts::filterMatchesNoApp() const {
    return text_.pick(u"不匹配任何应用，不会触发", u"Matches no app; never fires");
}
// The inserted id is the same desktop entry id that the matcher compares filter patterns against.
QString RuleEditorTexts::pickAppToolTip() const {
    return text_.pick(u"选取当前运行的应用，插入其桌面条目 ID 到过滤条件",
                      u"Pick a running app to insert its desktop entry ID into the filter");
}
QString RuleEditorTexts::pickerSubtitle() const {
    return text_.pick(u"右键快捷键与按键映射共用", u"Shared by mouse gestures and key mappings");
}
QString RuleEditorTexts::pressAShortcut() const { return text_.pick(u"按下快捷键…", u"Press a shortcut…"); }
QString RuleEditorTexts::recordShortcut() const { return text_.pick(u"录制快捷键", u"Record Shortcut"); }
// The target and trigger recorders share the same Esc-to-cancel note and differ only in which
// shortcut they record.
QString RuleEditorTexts::recordTargetToolTip() const {
    return text_.pick(u"录制映射快捷键，Esc 取消", u"Record mapped shortcut; Esc to cancel");
}
QString RuleEditorTexts::recordTriggerToolTip() const {
    return text_.pick(u"录制原始快捷键，Esc 取消", u"Record original shortcut; Esc to cancel");
}
QString RuleEditorTexts::removeSelectedApp() const { return text_.pick(u"移除所选应用", u"Remove Selected App"); }
QString RuleEditorTexts::removeSelectedMapping() const {
    return text_.pick(u"移除所选映射", u"Remove Selected Mapping");
}
QString RuleEditorTexts::save() const { return text_.pick(u"保存", u"Save"); }
QString RuleEditorTexts::saveThenTrigger() const {
    return text_.pick(u"保存后通过已配置的快捷操作触发", u"Save, then use the configured trigger");
}
QString RuleEditorTexts::searchApps() const { return text_.pick(u"搜索应用", u"Search Apps"); }
QString RuleEditorTexts::selectedPrefix() const { return text_.pick(u"当前选择：", u"Selected: "); }
QString RuleEditorTexts::setShortcutManually() const { return text_.pick(u"手动设置快捷键", u"Set Shortcut Manually"); }
QString RuleEditorTexts::singleModifierTap() const { return text_.pick(u"修饰键单击", u"Single Modifier Tap"); }
// This text and `inputRightsMissing` below are the two states of the device-access line; the
// missing one also says that gestures cannot work.
QString RuleEditorTexts::inputRightsAuthorized() const {
    return text_.pick(u"读取 /dev/input 与写入 /dev/uinput：已授权", u"/dev/input and /dev/uinput access: Authorized");
}
QString RuleEditorTexts::inputRightsMissing() const {
    return text_.pick(u"读取 /dev/input 与写入 /dev/uinput：未授权，右键快捷操作不可用。",
                      u"/dev/input and /dev/uinput access is required; right-click shortcuts are unavailable.");
}
// Both forms keep "%1" in place; the caller must fill it with the settings key the unreadable
// value was kept under, or the placeholder shows as is.
QString RuleEditorTexts::unreadableRules() const {
    return text_.pick(u"已保存的规则无法读取，所以这里是空的。原内容没有删除，保留在设置文件的“%1”项中。",
                      u"The stored rules could not be read, so this list is empty. They were not deleted: the settings "
                      u"file keeps them under “%1”.");
}

// The count suffix, with its full-width brackets and ellipsis, is the same in both languages, so 2
// gives the picked name followed by "（2）…".
QString RuleEditorTexts::excludedAppsButton(qsizetype count) const {
    return excludedApps() + QStringLiteral("（%1）…").arg(count);
}

// `arg` is applied after `pick`, so whichever language comes back gets its "%1" replaced by
// `count`.
QString RuleEditorTexts::repeatedIds(qsizetype count) const {
    return text_
        .pick(u"有 %1 条映射与前面的映射 id 重复，已为其换用新 id。",
              u"%1 mapping(s) repeated an earlier mapping's id and were given new ids.")
        .arg(count);
}

// Only four action ids have a detail line; any other id, including the other system actions, gets
// an empty QString.
QString RuleEditorTexts::actionDetail(const QString &actionId) const {
    if (actionId == u"captureSelection") return text_.pick(u"选取后复制到剪贴板", u"Select and copy to clipboard");
    if (actionId == u"captureScreen") return text_.pick(u"全屏复制到剪贴板", u"Copy screen to clipboard");
    if (actionId == u"recordScreen")
        return text_.pick(u"开始或停止桌面自带的录屏", u"Start or stop the desktop's recording");
    if (actionId == u"minimizeWindow") return text_.pick(u"由窗口管理器最小化当前窗口", u"Through the window manager");
    return {};
}
