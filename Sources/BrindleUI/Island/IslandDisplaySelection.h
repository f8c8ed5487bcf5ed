#pragma once

#include "BrindleCore/Settings/IslandDisplayOption.h"

#include <QList>
#include <QString>
#include <optional>

// One screen as the island's screen choice sees it.
struct IslandDisplayDescriptor {
    // Upper-case UUID text, the same for a monitor on every run (see IslandDisplayIdentity).
    QString id;
    QString name;
    bool isBuiltIn = false;
    bool isPrimary = false;
    bool hasCutout = false;

    bool operator==(const IslandDisplayDescriptor &) const = default;
};

// The rules that pick the island's screen and list the choices. Ids match when both parse as
// UUIDs and are equal (so a stored id in any case still finds its screen), else when the texts
// are equal.
namespace IslandDisplaySelection {
bool idsMatch(const QString &a, const QString &b);
// The preferred screen, else the first with a notch, else the main one, else the first.
std::optional<QString> resolvedDisplayID(const std::optional<QString> &preferredID,
                                         const QList<IslandDisplayDescriptor> &displays,
                                         const std::optional<QString> &mainDisplayID);
// The automatic entry, one per screen (shared names numbered, the main screen marked) and, when
// the remembered screen is away, an unavailable entry for it.
QList<IslandDisplayOption> options(const QList<IslandDisplayDescriptor> &displays,
                                   const std::optional<QString> &preferredID,
                                   const std::optional<QString> &preferredName);
// What the island says under the picker while the chosen screen is away: it borrows
// `borrowedName` (none when no screen could be named).
QString detail(bool chosenIsConnected, const std::optional<QString> &borrowedName);
} // namespace IslandDisplaySelection

// How a screen gets its stable id and what kind of screen it is, from what the window system
// reports about it.
namespace IslandDisplayIdentity {
// A name-based (version 5) UUID of the monitor's manufacturer, model and serial number, so the
// same monitor has the same id on every run and on any connector. A monitor that reports none of
// the three is known by its connector name instead.
QString displayID(const QString &manufacturer, const QString &model, const QString &serialNumber,
                  const QString &connectorName);
// A laptop's own panel: the connector is eDP, LVDS or DSI.
bool isBuiltInConnector(const QString &connectorName);
} // namespace IslandDisplayIdentity
