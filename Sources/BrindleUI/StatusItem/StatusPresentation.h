#pragma once

#include <QImage>
#include <QList>
#include <QString>

// What the tray item shows for one provider. Both images are templates: black with partial alpha,
// drawn at a device pixel ratio of 2, which the tray layer tints for a light or dark panel.
struct StatusPresentation {
    QImage image;        // the whole picture: identity, battery, percentage, countdown
    QImage batteryImage; // the battery alone
    QString accessibilityLabel;
    QList<QImage> trayImages; // square templates for a tray slot, one per size (TrayIconRenderer)
};
