#pragma once

#include "BrindleApp/KeepAwake/DisplaySleepController.h"
#include "BrindleApp/KeepAwake/KeepAwakeController.h"
#include "BrindleCore/Text/AppLanguage.h"
#include "BrindleUI/Views/Alert.h"

#include <QObject>
#include <QString>
#include <functional>

// The user's two commands around the controllers: keep-awake asks before it turns on and runs one
// change at a time; both show the controller's failure text in an alert.
class KeepAwakeActions final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Puts the question to the user without waiting; `answered` gets true when they chose to enable.
        std::function<void(const Alert &question, std::function<void(bool enable)> answered)> ask;
        std::function<void(const QString &message, const QString &informativeText)> showAlert;
        std::function<void()> closeMenus;       // before the confirmation
        std::function<void()> refreshTasks;     // after a successful change
        std::function<void()> syncMenuState;    // after every change
        std::function<void()> collapseSurfaces; // before the display goes off
    };

    KeepAwakeActions(KeepAwakeController &keepAwake, DisplaySleepController &displaySleep, AppLanguage language,
                     Hooks hooks, QObject *parent = nullptr);

    void toggleTaskSleep();
    void startDisplaySleep();
    bool isChangingTaskSleep() const { return isChangingTaskSleep_; }

    static Alert confirmation(AppLanguage language);
    static QString failureTitle(AppLanguage language);
    static QString displaySleepFailureTitle();

private:
    void change(bool target);

    KeepAwakeController &keepAwake_;
    DisplaySleepController &displaySleep_;
    AppLanguage language_;
    Hooks hooks_;
    bool isChangingTaskSleep_ = false;
    bool isAsking_ = false;
};
