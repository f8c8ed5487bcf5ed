#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/InputTools/MouseGestureExcludedApplication.h"
#include "BrindleCore/Settings/Setting.h"

#include <QList>
#include <QString>
#include <optional>

// Whether mouse gestures are on, and the applications where they never act.
struct MouseGesturePreferences {
    bool isEnabled = false;
    QList<MouseGestureExcludedApplication> excludedApplications;

    static constexpr const char *enabledDefaultsKey = "mouseGesturesEnabled";
    static constexpr const char *exclusionsDefaultsKey = "mouseGestureExcludedApplications";
    // Blender draws with the right button: one entry, which also covers its plain desktop-file id.
    static const QList<MouseGestureExcludedApplication> &defaultExclusions();

    // The stored switch; none when nothing stored there is a switch.
    static Setting<std::optional<bool>> enabledSetting(SettingsStore &settings);
    // The stored exclusions, kept as a JSON array; unreadable or absent ones read as the default ones.
    static Setting<QList<MouseGestureExcludedApplication>> exclusionsSetting(SettingsStore &settings);

    // Someone with rules from an earlier version keeps gestures on, a new user starts with them off;
    // that first answer is written when no switch is stored (and kept for this run should the file
    // refuse it). Unreadable or absent exclusions give
    // the default ones, which are not written.
    static MouseGesturePreferences load(SettingsStore &settings);
    // The user's change: writes both settings, first setting aside unreadable stored exclusions.
    // False when the settings file refused it.
    bool save(SettingsStore &settings) const;

    // Adds, or replaces the entry of the same application (see `covers`), and keeps the list sorted by name as a file
    // browser would (case-insensitive, digit runs by value). An empty id changes nothing.
    void exclude(const MouseGestureExcludedApplication &application);
    void removeExclusion(const QString &bundleIdentifier);
    // Gestures act for this application; an unknown application is allowed while gestures are on.
    bool allows(const std::optional<QString> &bundleIdentifier) const;

    bool operator==(const MouseGesturePreferences &) const = default;
};
