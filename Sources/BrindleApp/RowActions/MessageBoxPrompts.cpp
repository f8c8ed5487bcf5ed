#include "BrindleApp/RowActions/MessageBoxPrompts.h"

#include "BrindleApp/RowActions/RowActionTexts.h"
#include "BrindleUI/Views/Alerts.h"

namespace {
// They answer a click in the panel or the island, which may already be gone: they come to the
// front on their own.
Alert frontmost(Alert alert) {
    alert.buttonHelp = true;
    alert.staysOnTop = true;
    return alert;
}
} // namespace

Alert MessageBoxPrompts::notice(const QString &message, const QString &informativeText, const AppText &text) {
    Alert alert;
    alert.objectName = QStringLiteral("rowActionAlert");
    alert.icon = Alert::Icon::information;
    alert.plainText = true;
    alert.message = message;
    alert.informativeText = informativeText;
    alert.buttons = {{RowActionTexts::gotIt(text.language), Alert::Role::accept, {}}};
    return frontmost(alert);
}

Alert MessageBoxPrompts::clearQuestion(const QString &title, const QString &detail) {
    Alert alert;
    alert.objectName = QStringLiteral("clearConfirmation");
    alert.icon = Alert::Icon::none;
    alert.plainText = true;
    alert.message = title;
    alert.informativeText = detail;
    alert.buttons = {{RowActionTexts::clearButton(), Alert::Role::accept, QStringLiteral("clearButton")},
                     {RowActionTexts::cancelButton(), Alert::Role::reject, QStringLiteral("cancelButton")}};
    alert.defaultButton = 0;
    alert.checkBox = RowActionTexts::dontAskAgain();
    return frontmost(alert);
}

void MessageBoxPrompts::showAlert(const QString &message, const QString &informativeText) {
    Alerts::open(notice(message, informativeText, text_));
}

void MessageBoxPrompts::showOpenFailure(const QString &message, const QString &error) {
    Alert alert;
    alert.objectName = QStringLiteral("openFailureAlert");
    alert.icon = Alert::Icon::none;
    alert.plainText = true;
    alert.message = message;
    alert.informativeText = error;
    Alerts::open(frontmost(alert));
}

void MessageBoxPrompts::askToClear(const QString &title, const QString &detail,
                                   std::function<void(ClearAnswer)> answered) {
    Alerts::open(clearQuestion(title, detail), [answered = std::move(answered)](AlertAnswer answer) {
        if (answered) answered({answer.button == 0, answer.checked});
    });
}
