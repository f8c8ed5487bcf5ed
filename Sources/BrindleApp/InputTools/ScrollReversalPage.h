#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Settings/Setting.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

// The scroll-reversal tool as its settings page sees it.
struct ScrollReversalTool {
    std::function<bool()> hasRights; // the rights the tool needs are there
    std::function<bool()> isRunning;
    // The user flipped the switch: stores it and starts or stops the tool.
    std::function<void(bool)> setEnabled;
    std::function<void()> startIfPermitted;
    // Tells the user how to grant the missing rights.
    std::function<void()> requestTrust;
};

// The mouse-wheel page: the stored switch, whether the tool has its rights and runs, and two
// areas to try scrolling in. While it is on show it looks at the rights every 2 s, so rights
// granted outside the application show. Main thread.
class ScrollReversalPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    static constexpr double permissionPollSeconds = 2.0;

    // `enabled` and `scheduler` must outlive the page.
    ScrollReversalPage(Setting<bool> &enabled, ScrollReversalTool tool, SettingsStore &store, AppText text,
                       Scheduler &scheduler, QObject *parent = nullptr);

    void pageShown() override;
    void pageLeft() override;

    // The one switch; none before the page was first shown.
    QCheckBox *enabledButton() const { return enabledButton_; }

protected:
    QWidget *buildDocument() override;
    void showCurrent() override;
    bool isOutOfDate() const override;

private:
    struct State {
        bool enabled = false;
        bool trusted = false;
        bool running = false;
        bool operator==(const State &) const = default;
    };

    State current() const;
    void toggle(bool on);
    void checkPermission();

    Setting<bool> &enabled_;
    ScrollReversalTool tool_;
    std::unique_ptr<Timer> poll_;
    QPointer<QCheckBox> enabledButton_;
    QPointer<QPushButton> permissionButton_;
    QPointer<QWidget> permissionRow_;
    State rendered_;
};
