#pragma once

#include "BrindleCore/Text/AppText.h"

#include <QString>

// Every text of the two rule editors, their sheets, the application picker and the action picker,
// in the language given. Main thread.
class RuleEditorTexts {
public:
    explicit RuleEditorTexts(AppText text) : text_(text) {}

    QString action() const;
    QString addApps() const;
    QString addMapping() const;
    QString appWithoutIdentifier() const;
    QString cancel() const;
    QString cannotListRunningApps() const;
    QString chooseAction() const;
    QString chooseFirstDirection() const;
    QString chooseSecondDirection() const;
    QString chooseShortcutKey() const;
    QString chooseShortcutType() const;
    QString chooseTapModifier() const;
    QString commonSystemActions() const;
    QString conflictAdvice() const;
    QString customShortcut() const;
    QString description() const;
    QString done() const;
    QString doubleModifierTap() const;
    QString enableGestures() const;
    QString enableKeyMappings() const;
    QString enabled() const;
    QString excludedApps() const;
    QString excludedAppsDescription() const;
    QString filter() const;
    QString fireImmediately() const;
    // Under the key-mapping intro while a double tap of Super or Alt is in use: its first tap cannot be
    // held back from the desktop.
    QString firstTapReachesDesktop() const;
    QString functionKeyAlone() const;
    QString gesture() const;
    QString gesturesOffHint() const;
    QString gesturesOnHint() const;
    QString howToAllow() const;
    QString keyCombination() const;
    QString keyMappingIntro() const;
    QString mappedShortcut() const;
    QString noDirection() const;
    QString noExcludedApps() const;
    QString noMatchingApps() const;
    QString notSet() const;
    QString originalShortcut() const;
    QString originalShortcutUsed() const;
    QString pickApp() const;
    QString pickAppToolTip() const;
    // What an emptied application filter shows in its place: it admits no application.
    QString filterMatchesNoApp() const;
    QString pickerSubtitle() const;
    QString pressAShortcut() const;
    QString recordShortcut() const;
    QString recordTargetToolTip() const;
    QString recordTriggerToolTip() const;
    QString removeSelectedApp() const;
    QString removeSelectedMapping() const;
    QString save() const;
    QString saveThenTrigger() const;
    QString searchApps() const;
    QString selectedPrefix() const;
    QString setShortcutManually() const;
    QString singleModifierTap() const;
    QString inputRightsAuthorized() const;
    QString inputRightsMissing() const;
    QString unreadableRules() const;

    // "全局排除应用（2）…": the excluded-applications button with how many there are.
    QString excludedAppsButton(qsizetype count) const;
    // How many stored mappings repeated an earlier mapping's id and were given new ones.
    QString repeatedIds(qsizetype count) const;
    // What a system action does, under its name in the action picker; empty for most.
    QString actionDetail(const QString &actionId) const;

private:
    AppText text_;
};
