/*
 * Turns the rule list to and from compact JSON and, on reading, gives any rule whose id repeats an
 * earlier one a new id. encode walks the rules, always writing id, note and isEnabled, and writing
 * trigger and target only when present; the encode helpers mirror the decode helpers member for
 * member. decode parses the document and runs decodeRule on each element, stopping at the first
 * error. Only then does a second pass over the finished list make the ids unique. Errors come back
 * as StoredJson::Error values that name the member that failed.
 */
#include "BrindleCore/InputTools/KeyMappingRuleCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace KeyMappingRuleCoding {
namespace {
using StoredJson::Error;
using Rules = QList<KeyMappingRule>;

// The flags are written through StoredJson::fromUnsigned and read back through unsignedInteger
// with a UINT64_MAX limit, so both sides must keep that form.
QJsonObject encodeShortcut(const KeyMappingShortcut &shortcut) {
    return QJsonObject{{QStringLiteral("keyCode"), static_cast<int>(shortcut.keyCode)},
                       {QStringLiteral("flags"), StoredJson::fromUnsigned(shortcut.flags)}};
}

// The "_0" wrapper around a chord is part of the stored form, and decodeTrigger requires it. A
// trigger that is not a shortcut is taken as a modifier tap, the variant's only other kind, so tap
// is never null here. Keys are written in the set's ascending order.
QJsonObject encodeTrigger(const KeyMappingTrigger &trigger) {
    if (const KeyMappingShortcut *chord = trigger.asShortcut())
        return QJsonObject{{QStringLiteral("shortcut"), QJsonObject{{QStringLiteral("_0"), encodeShortcut(*chord)}}}};
    const auto *tap = trigger.asModifierTap();
    QJsonArray keys;
    for (std::uint16_t key : tap->keyCodes)
        keys.append(static_cast<int>(key));
    return QJsonObject{{QStringLiteral("modifierTap"),
                        QJsonObject{{QStringLiteral("keyCodes"), keys}, {QStringLiteral("tapCount"), tap->tapCount}}}};
}

// Leaves out untouched on failure; the message names key so the caller's member shows in it.
std::optional<Error> decodeObject(const QJsonValue &value, const QString &key, QJsonObject &out) {
    if (!value.isObject()) return Error{QStringLiteral("\"%1\": expected an object").arg(key)};
    out = value.toObject();
    return std::nullopt;
}

// keyCode is read into a 64-bit temporary with a 0xFFFF limit, so the narrowing cast below keeps
// every bit. flags go into out.flags exactly as read, with no masking.
std::optional<Error> decodeShortcut(const QJsonValue &value, const QString &key, KeyMappingShortcut &out) {
    QJsonObject object;
    QJsonValue member;
    std::uint64_t keyCode = 0;
    if (auto e = decodeObject(value, key, object)) return e;
    if (auto e = StoredJson::member(object, QStringLiteral("keyCode"), member)) return e;
    if (auto e = StoredJson::unsignedInteger(member, QStringLiteral("keyCode"), 0xFFFF, keyCode)) return e;
    if (auto e = StoredJson::member(object, QStringLiteral("flags"), member)) return e;
    if (auto e = StoredJson::unsignedInteger(member, QStringLiteral("flags"), UINT64_MAX, out.flags)) return e;
    out.keyCode = static_cast<std::uint16_t>(keyCode);
    return std::nullopt;
}

// A null value means a rule with no trigger and leaves out as it was. Otherwise the object needs
// exactly one member, and that member's name picks the kind: {"modifierTap": {...}} passes, while
// {} or an object holding both kinds fails. Repeated tap keys collapse in the set, so [55, 55]
// reads as one key. tapCount is accepted as any signed integer, and only isValid checks its range.
std::optional<Error> decodeTrigger(const QJsonValue &value, std::optional<KeyMappingTrigger> &out) {
    if (value.isNull()) return std::nullopt;
    QJsonObject object;
    if (auto e = decodeObject(value, QStringLiteral("trigger"), object)) return e;
    if (object.size() != 1) return Error{QStringLiteral("Invalid number of keys found, expected one.")};
    const QString kind = object.begin().key();
    QJsonObject payload;
    if (auto e = decodeObject(object.begin().value(), kind, payload)) return e;
    QJsonValue member;
    if (kind == u"shortcut") {
        KeyMappingShortcut chord;
        if (auto e = StoredJson::member(payload, QStringLiteral("_0"), member)) return e;
        if (auto e = decodeShortcut(member, QStringLiteral("_0"), chord)) return e;
        out = KeyMappingTrigger::shortcut(chord);
        return std::nullopt;
    }
    if (kind == u"modifierTap") {
        if (auto e = StoredJson::member(payload, QStringLiteral("keyCodes"), member)) return e;
        if (!member.isArray()) return Error{QStringLiteral("\"keyCodes\": expected an array")};
        std::set<std::uint16_t> keys;
        for (const QJsonValue &element : member.toArray()) {
            std::uint64_t key = 0;
            if (auto e = StoredJson::unsignedInteger(element, QStringLiteral("keyCodes"), 0xFFFF, key)) return e;
            keys.insert(static_cast<std::uint16_t>(key));
        }
        qint64 tapCount = 0;
        if (auto e = StoredJson::member(payload, QStringLiteral("tapCount"), member)) return e;
        if (auto e = StoredJson::signedInteger(member, QStringLiteral("tapCount"), tapCount)) return e;
        out = KeyMappingTrigger::modifierTap(std::move(keys), tapCount);
        return std::nullopt;
    }
    return Error{QStringLiteral("\"trigger\": unknown kind \"%1\"").arg(kind)};
}

// id, note and isEnabled are required. A missing or null trigger or target leaves that optional
// empty. Members are filled in one by one, so a failure leaves the rule partly set; decode then
// discards it.
std::optional<Error> decodeRule(const QJsonValue &value, KeyMappingRule &rule) {
    QJsonObject object;
    QJsonValue member;
    if (auto e = decodeObject(value, QStringLiteral("rule"), object)) return e;
    if (auto e = StoredJson::member(object, QStringLiteral("id"), member)) return e;
    if (auto e = StoredJson::uuid(member, QStringLiteral("id"), rule.id)) return e;
    if (object.contains(QStringLiteral("trigger")))
        if (auto e = decodeTrigger(object.value(QStringLiteral("trigger")), rule.trigger)) return e;
    if (const QJsonValue target = object.value(QStringLiteral("target")); !target.isUndefined() && !target.isNull()) {
        KeyMappingShortcut shortcut;
        if (auto e = decodeShortcut(target, QStringLiteral("target"), shortcut)) return e;
        rule.target = shortcut;
    }
    if (auto e = StoredJson::member(object, QStringLiteral("note"), member)) return e;
    if (auto e = StoredJson::string(member, QStringLiteral("note"), rule.note)) return e;
    if (auto e = StoredJson::member(object, QStringLiteral("isEnabled"), member)) return e;
    return StoredJson::boolean(member, QStringLiteral("isEnabled"), rule.isEnabled);
}
} // namespace

// A rule with no trigger or no target simply lacks that member, and decodeRule reads the gap back
// as absent.
QByteArray encode(const Rules &rules) {
    QJsonArray array;
    for (const KeyMappingRule &rule : rules) {
        QJsonObject object{{QStringLiteral("id"), StoredJson::uuidText(rule.id)},
                           {QStringLiteral("note"), rule.note},
                           {QStringLiteral("isEnabled"), rule.isEnabled}};
        if (rule.trigger) object.insert(QStringLiteral("trigger"), encodeTrigger(*rule.trigger));
        if (rule.target) object.insert(QStringLiteral("target"), encodeShortcut(*rule.target));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Result<Rules, Error> decode(const QByteArray &data, qsizetype *reidentified) {
    // Zeroed first, so a parse failure reports zero.
    if (reidentified) *reidentified = 0;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) return Result<Rules, Error>::failure({parseError.errorString()});
    if (!document.isArray()) return Result<Rules, Error>::failure({QStringLiteral("expected an array of rules")});
    Rules rules;
    for (const QJsonValue &value : document.array()) {
        KeyMappingRule rule;
        if (auto e = decodeRule(value, rule)) return Result<Rules, Error>::failure(*e);
        rules.append(rule);
    }
    // taken holds every id in the list, so a new id never repeats any rule, even one later in the
    // list. seen holds the ids met so far, so the first rule with an id keeps it. For example, ids
    // A, B, A give the third rule createUuidV5(A, "2"); if that is already taken, it is hashed
    // again with "2" until it is free. Because these name-based ids depend only on the old id and
    // the position, the same file gives the same new ids at every reading.
    QSet<QUuid> taken;
    for (const KeyMappingRule &rule : std::as_const(rules))
        taken.insert(rule.id);
    QSet<QUuid> seen;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        KeyMappingRule &rule = rules[i];
        if (!seen.contains(rule.id)) {
            seen.insert(rule.id);
            continue;
        }
        QUuid fresh = QUuid::createUuidV5(rule.id, QString::number(i));
        while (taken.contains(fresh))
            fresh = QUuid::createUuidV5(fresh, QString::number(i));
        rule.id = fresh;
        taken.insert(fresh);
        seen.insert(fresh);
        if (reidentified) ++*reidentified;
    }
    return Result<Rules, Error>::success(rules);
}

} // namespace KeyMappingRuleCoding
