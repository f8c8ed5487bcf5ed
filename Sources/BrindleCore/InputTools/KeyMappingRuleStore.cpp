/*
 * Reads and writes the rule list as one byte-array setting, and builds a first list from the older
 * tap settings when nothing is stored. Before writing, the code asks UnreadableSettingBackup to
 * set the stored value aside if isReadable rejects it, so a list that failed to decode is kept
 * rather than overwritten. hasUnreadableRules reports that state to the model.
 */
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"

#include "BrindleCore/InputTools/DoubleCommandTapShortcut.h"
#include "BrindleCore/InputTools/KeyMappingRuleCoding.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"
#include "BrindleCore/Settings/SettingCodecs.h"

namespace KeyMappingRuleStore {

Setting<std::optional<QByteArray>> rulesDocument(SettingsStore &settings) {
    return Setting<std::optional<QByteArray>>(settings, QString::fromLatin1(rulesKey), std::nullopt,
                                              SettingCodecs::optionalExactly<QByteArray>(),
                                              SettingCodecs::optionalAsItself<QByteArray>());
}

namespace {
// A value that is not a byte array counts as unreadable, and so do bytes that fail to decode.
bool isReadable(const SettingsValue &value) {
    const QByteArray *data = std::get_if<QByteArray>(&value);
    return data && KeyMappingRuleCoding::decode(*data).isSuccess();
}
} // namespace

QList<KeyMappingRule> load(SettingsStore &settings, const std::function<QUuid()> &makeId, qsizetype *reidentified) {
    if (reidentified) *reidentified = 0;
    // A stored list that cannot be decoded gives no rules and writes nothing, so the stored data
    // stays for the next save to set aside.
    if (const std::optional<QByteArray> data = rulesDocument(settings).value()) {
        auto decoded = KeyMappingRuleCoding::decode(*data, reidentified);
        return decoded ? std::move(decoded).value() : QList<KeyMappingRule>{};
    }
    const ModifierTapGesture tap = ModifierTapGesture::fromLegacySettings(settings);
    const DoubleCommandTapShortcut chord = DoubleCommandTapShortcut::fromLegacySettings(settings);
    // The migrated rule keeps the old tap keys, tap count and target chord, and starts enabled.
    const QList<KeyMappingRule> migrated{
        KeyMappingRule{makeId(), KeyMappingTrigger::modifierTap(tap.keyCodes, tap.tapCount),
                       KeyMappingShortcut::make(chord.keyCode, chord.flags), QStringLiteral("Codex"), true}};
    Setting<std::optional<QByteArray>> document = rulesDocument(settings);
    UnreadableSettingBackup::setAsideIfUnreadable(settings, document.key(), isReadable);
    document.keep(KeyMappingRuleCoding::encode(migrated));
    return migrated;
}

bool hasUnreadableRules(const SettingsStore &settings) {
    return UnreadableSettingBackup::hasUnreadable(settings, QString::fromLatin1(rulesKey), isReadable);
}

bool save(const QList<KeyMappingRule> &rules, SettingsStore &settings) {
    Setting<std::optional<QByteArray>> document = rulesDocument(settings);
    UnreadableSettingBackup::setAsideIfUnreadable(settings, document.key(), isReadable);
    return document.set(KeyMappingRuleCoding::encode(rules));
}

} // namespace KeyMappingRuleStore
