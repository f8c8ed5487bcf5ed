#pragma once

#include "BrindleCore/Settings/SettingsPage.h"
#include "BrindleCore/Text/AppText.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every text the settings window and its pages show, in one place. Most are given in Chinese
// only; the few that follow the interface's language take its texts.
namespace SettingsTexts {

// The window and its sidebar.
QString windowTitle();
// The window's title while `page` shows: the page's, then the window's.
QString windowTitle(SettingsPage page);
QString appName();
QString showSidebar();
QString hideSidebar();
QString pageList();
QString quit();
QString pageTitle(SettingsPage page);
// The sidebar section the page is listed under; empty for the first row, which stands alone.
QString pageSection(SettingsPage page);

// General.
QString startupGroup();
QString launchAtLogin();
QString launchAtLoginDetail(bool needsApproval);
// Before the start-at-login switch has been asked.
QString launchAtLoginUnknownDetail();
QString displayMode();
QString displayModeDetail();
QStringList displayModeChoices();
QString islandDisplay();
QString islandDisplayDetail();
QString islandContent();
QString islandContentDetail();
QStringList islandContentChoices();
QString islandSides();
QString islandSidesDetail();
QStringList islandSideChoices();
QString nodeScores();
QString nodeScoresDetail();
QString open();

// Scroll reversal.
QString scrollReversalGroup();
QString scrollReversalSwitch();
QString wheelDirection();
QString wheelDirectionDetail(const AppText &text);
QString permissionGroup();
// The row of the rights every input tool needs: reading the devices and making its own.
QString inputRightsPermission();
// What the page says of the rights and the listener, and its button's title.
QString scrollPermissionDetail(bool trusted, bool running, bool enabled);
QString scrollPermissionButton(bool trusted, bool running, bool enabled);
QString trialGroup();
QString mouseTrial();
QString touchpadTrial();
// The trial area's text for the mouse wheel (`mouse`) or the touchpad.
QString trialText(bool mouse);

// Keep-awake.
QString manualSleepGroup();
QString keepRunning();
QString keepRunningDetail();
QString keepRunningButton(bool enabled);
QString displaySleepGroup();
QString displayOff();
QString displayOffDetail();
QString displayOffButton();

// Quota.
QString quotaGroup();
QString quotaSource();
QString quotaSourceDetail();
QStringList quotaSourceChoices();
QString quotaState();
// The quota line: the panel's detail, or that the selected provider's quota is in step.
QString quotaInStep(bool claude);
QString refresh();
QString resetCountdown();
QString resetCountdownDetail();
QString resetForecast();
QString resetForecastDetail();
QString resetCalendarGroup();
QString resetCalendar();
QString resetCalendarDetail();
QString openCalendar();

// Appearance.
QString appearanceGroup();
QString batteryStyle();
QString batteryStyleDetail();
QStringList batteryStyleChoices();
QString identityStyle();
QString identityStyleDetail();
QStringList identityStyleChoices();

// About.
QString aboutGroup();
// The version follows the blank directly, so an empty version leaves the text ending in it.
QString aboutDetail(const QString &version);
QString checkUpdates();
QString checkUpdatesDetail();
QString helpGroup();
QString guide();
QString guideDetail();
QString showGuide();

// The settings file.
QString writeFailureTitle(const AppText &text);
QString writeFailureDetail(const AppText &text, const QString &path, const QString &reason);
QString unreadableFileTitle(const AppText &text);
// The stored keys are named as the user knows them; keys the user never sees are counted.
QString unreadableFileDetail(const AppText &text, const QString &keptPath, const QStringList &unreadableKeys);
// What the user calls the setting kept under `key`; none for what the application keeps for itself.
std::optional<QString> settingName(const AppText &text, const QString &key);

} // namespace SettingsTexts
