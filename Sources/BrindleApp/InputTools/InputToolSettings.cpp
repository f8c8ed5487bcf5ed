#include "BrindleApp/InputTools/InputToolSettings.h"

#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleCore/InputTools/KeyMappingRuleStore.h"
#include "BrindleCore/InputTools/MouseGesturePreferences.h"
#include "BrindleCore/InputTools/MouseGestureRuleDefaults.h"
#include "BrindleCore/Settings/SettingCodecs.h"

InputToolSettings::InputToolSettings(SettingsStore &store)
    : scrollReversal(store, QString::fromLatin1(InputToolsFeature::scrollReversalKey), false,
                     SettingCodecs::exactly<bool>(), SettingCodecs::asItself<bool>()),
      keyMapping(store, QString::fromLatin1(InputToolsFeature::keyMappingKey), false, SettingCodecs::exactly<bool>(),
                 SettingCodecs::asItself<bool>()),
      gestures(store, QString::fromLatin1(MouseGesturePreferences::enabledDefaultsKey), false,
               SettingCodecs::exactly<bool>(), SettingCodecs::asItself<bool>()),
      gestureExclusions(store, QString::fromLatin1(MouseGesturePreferences::exclusionsDefaultsKey), QByteArray(),
                        SettingCodecs::exactly<QByteArray>(), SettingCodecs::asItself<QByteArray>()),
      gestureRules(store, QString::fromLatin1(MouseGestureRuleDefaults::rulesKey), QByteArray(),
                   SettingCodecs::exactly<QByteArray>(), SettingCodecs::asItself<QByteArray>()),
      keyMappingRules(store, QString::fromLatin1(KeyMappingRuleStore::rulesKey), QByteArray(),
                      SettingCodecs::exactly<QByteArray>(), SettingCodecs::asItself<QByteArray>()) {}
