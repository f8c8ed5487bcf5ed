#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleCore/Settings/Setting.h"

#include <QPointer>
#include <QString>

class QPushButton;

// The sleep page: keep-awake's stored switch with its state in words, and the display's "off now".
// The buttons leave as signals; keep-awake asks before it changes. Main thread.
class SleepSettingsPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    // `enabled` must outlive the page.
    SleepSettingsPage(Setting<bool> &enabled, SettingsStore &store, AppText text, QObject *parent = nullptr);

    // Keep-awake's state in words; an open page shows a new one at once.
    void setStatus(const QString &status);

Q_SIGNALS:
    void keepAwakeToggleRequested();
    void displaySleepRequested();

protected:
    QWidget *buildDocument() override;
    void showCurrent() override;
    bool isOutOfDate() const override;

private:
    Setting<bool> &enabled_;
    QString status_;
    bool renderedEnabled_ = false;
    QString renderedStatus_;
    QPointer<QPushButton> toggle_;
    QPointer<QWidget> keepRunningRow_;
};
