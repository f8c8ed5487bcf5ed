#include "BrindleCore/InputTools/KeyMappingRuleStore.h"

#include "BrindleCore/InputTools/DoubleCommandTapShortcut.h"
#include "BrindleCore/InputTools/KeyMappingRuleCoding.h"
#include "BrindleCore/InputTools/ModifierTapGesture.h"
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"

namespace KeyMappingRuleStore {

QList<KeyMappingRule> load(SettingsStore &settings, const std::function<QUuid()> &makeId, qsizetype *reidentified) {
    if (reidentified) *reidentified = 0;
    const QString key = QString::fromLatin1(rulesKey);
    if (const auto data = settings.data(key)) {
        auto decoded = KeyMappingRuleCoding::decode(*data, reidentified);
        return decoded ? std::move(decoded).value() : QList<KeyMappingRule>{};
    }
    const ModifierTapGesture tap = ModifierTapGesture::fromLegacySettings(settings);
    const DoubleCommandTapShortcut chord = DoubleCommandTapShortcut::fromLegacySettings(settings);
    const QList<KeyMappingRule> migrated{
        KeyMappingRule{makeId(), KeyMappingTrigger::modifierTap(tap.keyCodes, tap.tapCount),
                       KeyMappingShortcut::make(chord.keyCode, chord.flags), QStringLiteral("Codex"), true}};
    save(migrated, settings);
    return migrated;
}

namespace {
bool isReadable(const SettingsValue &value) {
    const QByteArray *data = std::get_if<QByteArray>(&value);
    return data && KeyMappingRuleCoding::decode(*data).isSuccess();
}
} // namespace

bool hasUnreadableRules(const SettingsStore &settings) {
    return UnreadableSettingBackup::hasUnreadable(settings, QString::fromLatin1(rulesKey), isReadable);
}

void save(const QList<KeyMappingRule> &rules, SettingsStore &settings) {
    const QString key = QString::fromLatin1(rulesKey);
    UnreadableSettingBackup::setAsideIfUnreadable(settings, key, isReadable);
    settings.setValue(key, KeyMappingRuleCoding::encode(rules));
}

} // namespace KeyMappingRuleStore
