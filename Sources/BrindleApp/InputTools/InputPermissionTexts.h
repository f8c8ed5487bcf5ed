#pragma once

#include "BrindleCore/Text/AppText.h"
#include "Platform/Input/InputBackend.h"

#include <QString>

// What the input-permission dialog says: which rights the input tools lack and how an
// administrator grants them (the `input` group and a udev rule for /dev/uinput).
namespace InputPermissionTexts {
QString title(const AppText &text);
QString explanation(InputPermissionState state, const AppText &text);
} // namespace InputPermissionTexts
