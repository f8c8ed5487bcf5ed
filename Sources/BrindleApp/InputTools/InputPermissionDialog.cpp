/*
 * Opens the permission help as a modeless information alert, built from the explanation for the
 * given rights state, with the text selectable so the shell commands in it can be copied.
 */
#include "BrindleApp/InputTools/InputPermissionDialog.h"

#include "BrindleUI/Views/Alerts.h"

namespace InputPermissionDialog {

void show(InputPermissionState state, const AppText &text, QWidget *parent) {
    Alert alert;
    alert.icon = Alert::Icon::information;
    alert.title = title(text);
    alert.message = explanation(state, text);
    alert.selectableText = true;
    alert.modality = Alert::Modality::modeless;
    Alerts::open(alert, {}, parent);
}

} // namespace InputPermissionDialog
