#pragma once

#include "BrindleApp/Settings/Pages/BuiltSettingsPage.h"
#include "BrindleApp/Spine/InputToolsControl.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/Settings/Setting.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

// The mouse-wheel page: the stored switch, whether the tool has its rights and runs, and two
// areas to try scrolling in. While it is on show it looks at the rights every 2 s, so rights
// granted outside the application show. Main thread.
class ScrollReversalPage final : public BuiltSettingsPage {
    Q_OBJECT
public:
    static constexpr double permissionPollSeconds = 2.0;

    // Everything given must outlive the page.
    struct Collaborators {
        // The tool's stored switch, which the page shows and follows.
        Setting<bool> &enabled;
        InputToolsControl &tools;
        SettingsStore &store;
        AppText text;
        Scheduler &scheduler;
    };

    explicit ScrollReversalPage(Collaborators collaborators, QObject *parent = nullptr);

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
    InputToolsControl &tools_;
    std::unique_ptr<Timer> poll_;
    QPointer<QCheckBox> enabledButton_;
    QPointer<QPushButton> permissionButton_;
    QPointer<QWidget> permissionRow_;
    State rendered_;
};
