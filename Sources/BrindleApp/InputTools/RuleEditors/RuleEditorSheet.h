#pragma once

#include <QDialog>
#include <functional>

// A sheet of a rule editor: a dialog modal to the editor's window, without a close button, that
// holds one content widget at that widget's fixed size. It goes away with `finish()`; the window
// manager's close and a stray Escape run `onDismiss` instead, so the editor's own bookkeeping sees
// every way out. Main thread.
class RuleEditorSheet final : public QDialog {
    Q_OBJECT
public:
    // Shown at once over `owner`'s window; deleted once finished.
    static RuleEditorSheet *open(QWidget *owner, QWidget *content, const QString &title,
                                 std::function<void()> onDismiss = {});

    // Hides the sheet and lets it go once the current event is over.
    void finish();

    void reject() override;

private:
    RuleEditorSheet(QWidget *owner, std::function<void()> onDismiss);

    std::function<void()> onDismiss_;
    bool finished_ = false;
};
