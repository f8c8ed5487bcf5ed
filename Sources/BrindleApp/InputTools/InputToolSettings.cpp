/*
 * Binds the two input-tool switches to the keys InputToolsFeature declares. Each defaults to false
 * and is stored through the exactly and asItself bool codecs.
 */
#include "BrindleApp/InputTools/InputToolSettings.h"

#include "BrindleApp/InputTools/InputToolsFeature.h"
#include "BrindleCore/Settings/SettingCodecs.h"

InputToolSettings::InputToolSettings(SettingsStore &store)
    : scrollReversal(store, QString::fromLatin1(InputToolsFeature::scrollReversalKey), false,
                     SettingCodecs::exactly<bool>(), SettingCodecs::asItself<bool>()),
      keyMapping(store, QString::fromLatin1(InputToolsFeature::keyMappingKey), false, SettingCodecs::exactly<bool>(),
                 SettingCodecs::asItself<bool>()) {}
