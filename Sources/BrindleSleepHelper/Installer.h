#pragma once

#include "BrindleSleepHelper/HelperError.h"
#include "BrindleSleepHelper/RootOwner.h"

#include <QString>
#include <cstdint>
#include <optional>

// Every place the installer writes to or reads from; tests pass folders of their own.
struct InstallerLayout {
    QString baseFolder;
    QString programFolder;
    QString unitFolder;
    QString sourceProgram; // copied into the program folder
    QString systemctl;
    RootOwner root;
    // Where the folders above the program and the unit are checked from: "/" on a real system.
    QString systemRoot = QStringLiteral("/");

    static InstallerLayout system();
};

// Installs the helper for one user: the root-owned base folder, the user's own lease folder in it,
// the program copied from the running executable, and a systemd unit that keeps it running.
class Installer {
public:
    explicit Installer(InstallerLayout layout) : layout_(std::move(layout)) {}

    // Not transactional: what a failed step leaves stays, and a new installation repeats every step.
    // A program already installed stays in place until its replacement is complete.
    std::optional<HelperFailure> install(std::uint32_t uid) const;

    static QByteArray unitFile(const QString &programPath);

private:
    InstallerLayout layout_;
};
