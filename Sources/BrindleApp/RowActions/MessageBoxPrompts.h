#pragma once

#include "BrindleApp/RowActions/RowActionPrompts.h"
#include "BrindleCore/Text/AppText.h"

#include <QMessageBox>
#include <memory>

// The prompts as message boxes: every button shows its own title as a tool tip, and each box
// comes to the front of the desktop before it runs.
class MessageBoxPrompts final : public RowActionPrompts {
public:
    explicit MessageBoxPrompts(AppText text) : text_(text) {}

    void showAlert(const QString &message, const QString &informativeText) override;
    void showOpenFailure(const QString &message, const QString &error) override;
    ClearAnswer askToClear(const QString &title, const QString &detail) override;

    // The boxes, built but not run, for a look at them.
    static std::unique_ptr<QMessageBox> alertBox(const QString &message, const QString &informativeText,
                                                 const AppText &text);
    static std::unique_ptr<QMessageBox> clearBox(const QString &title, const QString &detail);

private:
    AppText text_;
};
