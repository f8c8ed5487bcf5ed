/*
 * Maps an update alert onto the application's Alert: the style picks the icon, the first button
 * accepts and is the default, and the picked index goes back through `answered` when one was
 * given.
 */
#include "BrindleApp/Updates/UpdateAlerts.h"

#include "BrindleUI/Views/Alerts.h"

void MessageBoxUpdateAlerts::ask(Style style, const QString &message, const QString &informativeText,
                                 const QStringList &buttons, Answered answered) {
    Alert alert;
    alert.icon = style == Style::warning ? Alert::Icon::warning : Alert::Icon::information;
    alert.message = message;
    alert.informativeText = informativeText;
    // The first button takes the offer; every other one puts it off.
    for (qsizetype index = 0; index < buttons.size(); ++index)
        alert.buttons.append({buttons[index], index == 0 ? Alert::Role::accept : Alert::Role::reject, {}});
    alert.buttonHelp = true;
    alert.defaultButton = 0;
    Alerts::open(alert, [answered = std::move(answered)](AlertAnswer answer) {
        // notice() passes an empty callback, hence the check.
        if (answered) answered(answer.button);
    });
}
