/*
 * Builds the row actions' alerts as plain-text, always-on-top Alert values and opens them through
 * Alerts; the static builders let the alerts be inspected without opening them.
 */
#include "BrindleApp/RowActions/MessageBoxPrompts.h"

#include "BrindleApp/RowActions/RowActionTexts.h"
#include "BrindleUI/Views/Alerts.h"

namespace {
// They answer a click in the panel or the island, which may already be gone: they come to the
// front on their own. The texts are shown as they are, never read as markup.
Alert frontmost(const QString &objectName, Alert::Icon icon, const QString &message, const QString &detail) {
    Alert alert;
    alert.objectName = objectName;
    alert.icon = icon;
    alert.plainText = true;
    alert.message = message;
    alert.informativeText = detail;
    alert.buttonHelp = true;
    alert.staysOnTop = true;
    return alert;
}
} // namespace

Alert MessageBoxPrompts::notice(const QString &message, const QString &informativeText, const AppText &text) {
    Alert alert = frontmost(QStringLiteral("rowActionAlert"), Alert::Icon::information, message, informativeText);
    // A single accept button, titled in the user's language, dismisses the notice.
    alert.buttons = {{RowActionTexts::gotIt(text.language), Alert::Role::accept, {}}};
    return alert;
}

Alert MessageBoxPrompts::clearQuestion(const QString &title, const QString &detail) {
    Alert alert = frontmost(QStringLiteral("clearConfirmation"), Alert::Icon::none, title, detail);
    // Button order matters: askToClear reads index 0 as the Clear button, which is also the
    // default, so Enter confirms.
    alert.buttons = {{RowActionTexts::clearButton(), Alert::Role::accept, QStringLiteral("clearButton")},
                     {RowActionTexts::cancelButton(), Alert::Role::reject, QStringLiteral("cancelButton")}};
    alert.defaultButton = 0;
    // The check box carries the "不再提醒" choice back in the answer's checked flag.
    alert.checkBox = RowActionTexts::dontAskAgain();
    return alert;
}

void MessageBoxPrompts::showAlert(const QString &message, const QString &informativeText) {
    Alerts::open(notice(message, informativeText, text_));
}

void MessageBoxPrompts::showOpenFailure(const QString &message, const QString &error) {
    Alerts::open(frontmost(QStringLiteral("openFailureAlert"), Alert::Icon::none, message, error));
}

void MessageBoxPrompts::askToClear(const QString &title, const QString &detail,
                                   std::function<void(ClearAnswer)> answered) {
    Alerts::open(clearQuestion(title, detail), [answered = std::move(answered)](AlertAnswer answer) {
        // Any button other than the first, Cancel included, reads as not confirmed; the check box
        // state is passed on either way, and a null callback is simply not called.
        if (answered) answered({answer.button == 0, answer.checked});
    });
}
