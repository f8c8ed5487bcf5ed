#pragma once

#include <QString>

// An application where gestures never act, by its desktop-file id (compared ignoring case).
// One application may be installed under more than one id: a Flatpak's reverse-DNS id
// ("org.blender.Blender") and the distribution's plain one ("blender"); one entry covers both.
struct MouseGestureExcludedApplication {
    QString bundleIdentifier;
    QString name; // shown to the user; the sort key of the list

    // Trims white space and line breaks around the id; the name is kept as given.
    static MouseGestureExcludedApplication make(const QString &bundleIdentifier, const QString &name) {
        return {bundleIdentifier.trimmed(), name};
    }

    // Whether `bundleIdentifier` names this entry's application under one of its ids.
    bool covers(const QString &bundleIdentifier) const {
        return sameApplication(this->bundleIdentifier, bundleIdentifier);
    }
    // The ids are equal ignoring case, or one is the last part of the other, a reverse-DNS id of
    // at least three parts, and has no dot itself.
    static bool sameApplication(const QString &a, const QString &b) {
        if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
        const auto plainTail = [](const QString &reverseDns, const QString &plain) {
            return !plain.isEmpty() && !plain.contains(u'.') && reverseDns.count(u'.') >= 2 &&
                   reverseDns.section(u'.', -1).compare(plain, Qt::CaseInsensitive) == 0;
        };
        return plainTail(a, b) || plainTail(b, a);
    }

    bool operator==(const MouseGestureExcludedApplication &) const = default;
};
