#pragma once

#include "BrindleApp/LaunchAtLogin/AutostartEntry.h"
#include "BrindleApp/Spine/LaunchAtLoginSwitch.h"
#include "BrindleCore/Text/AppText.h"

#include <QObject>
#include <functional>

// Whether the application starts at login, and the switch for it that the settings window calls.
// Nothing is cached: each read looks at the entry on disk. A failed switch says so in a notice
// and leaves the state as the disk has it. Main thread only.
class LaunchAtLoginController final : public QObject, public LaunchAtLoginSwitch {
    Q_OBJECT
public:
    enum class State { enabled, disabled };

    struct Collaborators {
        AutostartEntry entry;
        AppText text;
        std::function<void(const QString &message, const QString &informativeText)> showAlert;
    };

    explicit LaunchAtLoginController(Collaborators collaborators, QObject *parent = nullptr);

    State state() const;
    bool isEnabled() const override { return state() == State::enabled; }
    // The settings window's switch.
    void setEnabled(bool enabled) override;

    const AutostartEntry &entry() const { return collaborators_.entry; }

Q_SIGNALS:
    // After every switch, failed or not, so that what shows it reads the state again.
    void changed();
    // A notice is about to show: the menu and the panel close, so that it is not covered.
    void alertWillShow();

private:
    Collaborators collaborators_;
};
