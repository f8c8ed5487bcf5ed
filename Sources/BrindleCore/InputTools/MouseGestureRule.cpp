/*
 * Converts gesture rules to and from stored JSON, checks whether a rule's key and modifiers form a
 * shortcut it can fire, and shows its strokes as arrows. fromJson reads each member in turn and
 * returns the first error; the gesture member may be a direction array or, in older data, one
 * text.
 */
#include "BrindleCore/InputTools/MouseGestureRule.h"

#include "BrindleCore/InputTools/KeyboardShortcut.h"
#include "BrindleCore/InputTools/SystemGestureAction.h"

#include <QJsonArray>

namespace {
using StoredJson::Error;
using Decoded = Result<MouseGestureRule, Error>;

// Any element that is not one of the eight raw values fails the whole array and leaves `out`
// untouched; on success only the first two strokes are kept, and an empty array gives an empty
// gesture.
std::optional<Error> decodeGestureArray(const QJsonValue &value, QList<MouseGestureDirection> &out) {
    if (!value.isArray()) return Error{QStringLiteral("\"gesture\": expected an array")};
    QList<MouseGestureDirection> directions;
    for (const QJsonValue &element : value.toArray()) {
        const auto direction =
            element.isString() ? MouseGestureDirections::fromRawValue(element.toString()) : std::nullopt;
        if (!direction) return Error{QStringLiteral("\"gesture\": not a direction")};
        directions.append(*direction);
    }
    out = directions.mid(0, 2);
    return std::nullopt;
}
} // namespace

bool MouseGestureRule::hasValidShortcut() const {
    // A system-action key code is valid only with a modifier combination that names an action.
    if (SystemGestureAction::isSystemActionKeyCode(keyCode))
        return SystemGestureAction::action(keyCode, modifierFlags).has_value();
    // Linux moves a file to the bin with Delete alone, so such keys need no modifier here.
    return KeyboardShortcut::isValid(keyCode, modifierFlags) || KeyboardShortcut::actsAlone(keyCode);
}

// An empty gesture shows as an empty string.
QString MouseGestureRule::displayGesture() const {
    QString text;
    for (MouseGestureDirection direction : gesture)
        text += MouseGestureDirections::symbol(direction);
    return text;
}

QList<MouseGestureDirection> MouseGestureRule::legacyDirections(const QString &text) {
    QList<MouseGestureDirection> directions;
    // Only U, D, L and R count, in either case, and other characters are skipped: "dxr" gives
    // down, then right. Reading stops after two strokes.
    for (const QChar c : text.toUpper()) {
        if (directions.size() == 2) break;
        if (c == u'U') directions.append(MouseGestureDirection::up);
        if (c == u'D') directions.append(MouseGestureDirection::down);
        if (c == u'L') directions.append(MouseGestureDirection::left);
        if (c == u'R') directions.append(MouseGestureDirection::right);
    }
    return directions;
}

std::optional<KeyMappingShortcut> MouseGestureRule::recordedShortcut(std::uint16_t keyCode, std::uint64_t eventFlags) {
    // Unlike hasValidShortcut, a key that acts alone without modifiers is refused here.
    if (!KeyboardShortcut::isValid(keyCode, eventFlags)) return std::nullopt;
    return KeyMappingShortcut::make(keyCode, eventFlags);
}

QJsonObject MouseGestureRule::toJson() const {
    QJsonArray strokes;
    for (MouseGestureDirection direction : gesture)
        strokes.append(MouseGestureDirections::toRawValue(direction));
    // firesImmediately is always written, though fromJson accepts its absence.
    return QJsonObject{{QStringLiteral("id"), StoredJson::uuidText(id)},
                       {QStringLiteral("gesture"), strokes},
                       {QStringLiteral("appFilter"), appFilter},
                       {QStringLiteral("keyCode"), static_cast<int>(keyCode)},
                       {QStringLiteral("modifierFlags"), StoredJson::fromUnsigned(modifierFlags)},
                       {QStringLiteral("note"), note},
                       {QStringLiteral("firesImmediately"), firesImmediately},
                       {QStringLiteral("isEnabled"), isEnabled}};
}

Decoded MouseGestureRule::fromJson(const QJsonValue &value) {
    // Every member but firesImmediately must be present; the first missing or ill-typed member
    // decides the error.
    if (!value.isObject()) return Decoded::failure({QStringLiteral("rule: expected an object")});
    const QJsonObject object = value.toObject();
    MouseGestureRule rule;
    QJsonValue member;
    std::uint64_t keyCode = 0;
    if (auto e = StoredJson::member(object, QStringLiteral("id"), member)) return Decoded::failure(*e);
    if (auto e = StoredJson::uuid(member, QStringLiteral("id"), rule.id)) return Decoded::failure(*e);
    if (auto e = StoredJson::member(object, QStringLiteral("gesture"), member)) return Decoded::failure(*e);
    // A returned error means the member is not a valid direction array; it is then read as legacy
    // text, and when it is not a string either, the string error is the one reported.
    if (decodeGestureArray(member, rule.gesture)) {
        // Older versions stored the strokes as one text such as "DR".
        QString text;
        if (auto e = StoredJson::string(member, QStringLiteral("gesture"), text)) return Decoded::failure(*e);
        rule.gesture = legacyDirections(text);
    }
    if (auto e = StoredJson::member(object, QStringLiteral("appFilter"), member)) return Decoded::failure(*e);
    if (auto e = StoredJson::string(member, QStringLiteral("appFilter"), rule.appFilter)) return Decoded::failure(*e);
    if (auto e = StoredJson::member(object, QStringLiteral("keyCode"), member)) return Decoded::failure(*e);
    // Bounded to 0xFFFF here, so the narrowing cast below loses nothing.
    if (auto e = StoredJson::unsignedInteger(member, QStringLiteral("keyCode"), 0xFFFF, keyCode))
        return Decoded::failure(*e);
    rule.keyCode = static_cast<std::uint16_t>(keyCode);
    if (auto e = StoredJson::member(object, QStringLiteral("modifierFlags"), member)) return Decoded::failure(*e);
    if (auto e = StoredJson::unsignedInteger(member, QStringLiteral("modifierFlags"), UINT64_MAX, rule.modifierFlags))
        return Decoded::failure(*e);
    if (auto e = StoredJson::member(object, QStringLiteral("note"), member)) return Decoded::failure(*e);
    if (auto e = StoredJson::string(member, QStringLiteral("note"), rule.note)) return Decoded::failure(*e);
    // When absent, the rule keeps the value it was constructed with.
    if (object.contains(QStringLiteral("firesImmediately")))
        if (auto e = StoredJson::boolean(object.value(QStringLiteral("firesImmediately")),
                                         QStringLiteral("firesImmediately"), rule.firesImmediately))
            return Decoded::failure(*e);
    if (auto e = StoredJson::member(object, QStringLiteral("isEnabled"), member)) return Decoded::failure(*e);
    if (auto e = StoredJson::boolean(member, QStringLiteral("isEnabled"), rule.isEnabled)) return Decoded::failure(*e);
    return Decoded::success(rule);
}
