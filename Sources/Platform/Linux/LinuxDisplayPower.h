#pragma once

#include "Platform/Power/DisplayPower.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Turns the display off through DPMS on X11 (`xset dpms force off`), elsewhere through the
// freedesktop screen saver on the session bus.
class LinuxDisplayPower final : public QObject, public DisplayPower {
    Q_OBJECT
public:
    // `x11Display` is the DISPLAY the app runs on (empty: none); `xset` an absolute path.
    LinuxDisplayPower(QString x11Display, QString xset, QDBusConnection sessionBus, QObject *parent = nullptr);
    static LinuxDisplayPower *system(QObject *parent = nullptr);

    void turnOff(std::function<void(bool succeeded)> done) override;

private:
    void activateScreenSaver(std::function<void(bool)> done);

    QString x11Display_;
    QString xset_;
    QDBusConnection sessionBus_;
};
