#pragma once

#include <QString>
#include <functional>
#include <optional>

// Every change the settings window's own pages make, carried out by the application. Called on
// the main thread. Each starts out doing nothing, so a window not yet wired is harmless; the
// window itself never reports a failure: an action that can fail tells the user itself.
struct SettingsActions {
    std::function<void(bool)> setLaunchAtLogin = [](bool) {};
    std::function<void(int)> setDisplayMode = [](int) {}; // 0 the island, any other the menu bar
    std::function<void(const std::optional<QString> &)> setIslandDisplay = [](const std::optional<QString> &) {};
    std::function<void(int)> setIslandDual = [](int) {};     // 1 both providers, other one
    std::function<void(int)> setIslandDualLeft = [](int) {}; // 0 Codex on the left, other Claude
    std::function<void(bool)> setManualSleep = [](bool) {};  // nothing when already so
    std::function<void(int)> setQuotaProvider = [](int) {};  // 0 Codex, other Claude
    std::function<void(int)> setBatteryStyle = [](int) {};   // an index out of range changes nothing
    std::function<void(int)> setIdentityStyle = [](int) {};  // the same
    std::function<void(bool)> setResetCountdown = [](bool) {};
    std::function<void(bool)> setResetForecast = [](bool) {};
    std::function<void()> openNodeScores = [] {};
    std::function<void()> checkUpdates = [] {};
    // Empty when there is no guide to show: the about page then leaves out its guide group.
    std::function<void()> showOnboarding;
    std::function<void()> openResetCalendar = [] {};
    std::function<void()> openDisplaySleep = [] {};
    std::function<void()> refreshQuota = [] {};
};
