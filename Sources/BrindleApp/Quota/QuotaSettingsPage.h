#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleUI/Display/DisplaySettings.h"

#include <QList>
#include <QPointer>
#include <QString>

class SegmentedControl;
class ToggleSwitch;

// The quota page: which provider's quota is shown, its state with a refresh, the status item's
// reset countdown and, for Codex, the reset forecast and the reset calendar. Its rows are bound
// to the shared display settings; the buttons leave as signals. Main thread.
class QuotaSettingsPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    // `display` must outlive the page.
    QuotaSettingsPage(DisplaySettings &display, SettingsStore &store, AppText text, QObject *parent = nullptr);

    // The quota's state in words; an open page shows a new one at once.
    void setStatus(const QString &status);
    // The line under the quota's state: `detail`, or that the provider's quota is in step.
    static QString status(const QString &detail, QuotaProvider provider);

Q_SIGNALS:
    void refreshRequested();
    void resetCalendarRequested();

protected:
    QWidget *buildDocument() override;
    void showCurrent() override;
    bool isOutOfDate() const override;

private:
    struct Shown {
        QuotaProvider provider = QuotaProvider::codex;
        bool countdown = false;
        bool forecast = false;
        QString status;
        bool operator==(const Shown &) const = default;
    };
    Shown current() const;

    DisplaySettings &display_;
    QString status_;
    Shown rendered_;
    QPointer<SegmentedControl> source_;
    QPointer<QWidget> statusRow_;
    QPointer<ToggleSwitch> countdown_;
    QPointer<ToggleSwitch> forecast_;
    QPointer<QWidget> forecastRow_;
    QList<QPointer<QWidget>> calendarGroup_;
};
