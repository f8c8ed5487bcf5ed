#pragma once

#include <QString>

// An application where gestures never act, by its desktop-file id (compared ignoring case).
struct MouseGestureExcludedApplication {
    QString bundleIdentifier;
    QString name; // shown to the user; the sort key of the list

    // Trims white space and line breaks around the id; the name is kept as given.
    static MouseGestureExcludedApplication make(const QString &bundleIdentifier, const QString &name) {
        return {bundleIdentifier.trimmed(), name};
    }

    bool operator==(const MouseGestureExcludedApplication &) const = default;
};
