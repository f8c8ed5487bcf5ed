#pragma once

#include "BrindleCore/Foundation/Result.h"
#include "BrindleCore/InputTools/KeyMappingShortcut.h"
#include "BrindleCore/InputTools/MouseGestureDirection.h"
#include "BrindleCore/InputTools/StoredJson.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

// One gesture rule: which strokes, in which applications, send which chord or system action.
struct MouseGestureRule {
    QUuid id;
    QList<MouseGestureDirection> gesture; // one or two strokes to be usable
    QString appFilter;                    // "|"-separated wildcard patterns of application ids
    std::uint16_t keyCode = 0;            // a key, or a system action's pseudo key code
    std::uint64_t modifierFlags = 0;
    QString note;
    bool firesImmediately = false; // fire while the button is still held
    bool isEnabled = false;

    bool hasValidGesture() const { return gesture.size() == 1 || gesture.size() == 2; }
    // A system action needs flags 0; any other key needs Shift, Control, Option or Command.
    bool hasValidShortcut() const;
    bool isUsable() const { return isEnabled && hasValidGesture() && hasValidShortcut(); }
    QString displayGesture() const;

    // The older text form: "U", "D", "L", "R" in any case, other characters skipped, at most two.
    static QList<MouseGestureDirection> legacyDirections(const QString &text);

    // What a recorded key press gives the rule: the key with only its chord modifiers, so that the
    // device's own state (Caps Lock, fn, keypad) is never sent later; none without a chord modifier.
    static std::optional<KeyMappingShortcut> recordedShortcut(std::uint16_t keyCode, std::uint64_t eventFlags);

    QJsonObject toJson() const;
    static Result<MouseGestureRule, StoredJson::Error> fromJson(const QJsonValue &value);

    bool operator==(const MouseGestureRule &) const = default;
};
