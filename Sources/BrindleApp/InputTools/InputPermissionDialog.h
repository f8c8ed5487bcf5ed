#pragma once

#include "BrindleApp/InputTools/InputPermissionTexts.h"

#include <QString>

class QWidget;

// Says which rights the input tools lack and how an administrator grants them (the `input` group
// and a udev rule for /dev/uinput). The application never changes them itself.
namespace InputPermissionDialog {

using InputPermissionTexts::explanation;
using InputPermissionTexts::title;
// A non-modal message box that deletes itself when closed.
void show(InputPermissionState state, const AppText &text, QWidget *parent = nullptr);

} // namespace InputPermissionDialog
