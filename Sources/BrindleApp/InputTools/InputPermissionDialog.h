#pragma once

#include "BrindleCore/Text/AppText.h"
#include "Platform/Input/InputBackend.h"

#include <QString>

class QWidget;

// Says which rights the input tools lack and how an administrator grants them (the `input` group
// and a udev rule for /dev/uinput). The application never changes them itself.
namespace InputPermissionDialog {

QString title(const AppText &text);
QString explanation(InputPermissionState state, const AppText &text);
// A non-modal message box that deletes itself when closed.
void show(InputPermissionState state, const AppText &text, QWidget *parent = nullptr);

} // namespace InputPermissionDialog
