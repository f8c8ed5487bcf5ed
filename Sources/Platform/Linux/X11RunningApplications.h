#pragma once

#include "Platform/Linux/DesktopFileIds.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Workspace/RunningApplicationSource.h"

#include <QStringList>
#include <optional>

// The applications of the windows the window manager lists (_NET_CLIENT_LIST): each window's
// WM_CLASS leads to its desktop file, whose name is shown. Docks, desktops and windows kept off
// the task bar are left out, as they are not applications a user switches to. This process's
// own windows carry `ownName`, the name the user knows it by, whatever its class says. Main thread.
class X11RunningApplications final : public RunningApplicationSource {
public:
    X11RunningApplications(const QString &display, QStringList dataFolders, QString ownName = {});

    bool canListApplications() const override { return x11_.isConnected(); }
    QList<ApplicationPickerEntry> runningApplications() const override;

private:
    X11Connection x11_;
    QStringList dataFolders_;
    QString ownName_;
    unsigned int clientListAtom_ = 0;
    unsigned int windowTypeAtom_ = 0;
    unsigned int dockAtom_ = 0;
    unsigned int desktopAtom_ = 0;
    unsigned int stateAtom_ = 0;
    unsigned int skipTaskbarAtom_ = 0;
    unsigned int pidAtom_ = 0;
};
