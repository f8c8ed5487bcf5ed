#pragma once

#include "BrindleApp/RowActions/RowActionPrompts.h"
#include "BrindleCore/Text/AppText.h"
#include "BrindleUI/Views/Alert.h"

// The prompts as the application's alerts: every button shows its own title as a tool tip, and
// each alert comes to the front of the desktop.
class MessageBoxPrompts final : public RowActionPrompts {
public:
    explicit MessageBoxPrompts(AppText text) : text_(text) {}

    void showAlert(const QString &message, const QString &informativeText) override;
    void showOpenFailure(const QString &message, const QString &error) override;
    void askToClear(const QString &title, const QString &detail, std::function<void(ClearAnswer)> answered) override;

    // What the alerts show, for a look at them.
    static Alert notice(const QString &message, const QString &informativeText, const AppText &text);
    static Alert clearQuestion(const QString &title, const QString &detail);

private:
    AppText text_;
};
