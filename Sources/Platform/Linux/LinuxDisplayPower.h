#pragma once

#include "Platform/Power/DisplayPower.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Turns the screens off through what the session really offers, trying in turn until one works:
// GNOME's compositor (Mutter's display configuration, power-save mode 3: off), KDE's power
// management (its "Turn Off Screen" action), DPMS on X11 through `xset` once `xset q` shows the
// server can do it (Xvfb, VNC and xrdp servers, which cannot, accept `dpms force off` and do
// nothing), and the freedesktop screen saver where it answers that it is active. Fails when none did.
class LinuxDisplayPower final : public QObject, public DisplayPower {
    Q_OBJECT
public:
    // `x11Display` is the DISPLAY the app runs on (empty: none); `xset` an absolute path.
    LinuxDisplayPower(QString x11Display, QString xset, QDBusConnection sessionBus, QObject *parent = nullptr);
    // The system's xset and session bus; `x11Display` empty outside an X11 session.
    static LinuxDisplayPower *system(QString x11Display, QObject *parent = nullptr);

    void turnOff(std::function<void(bool succeeded)> done) override;

    // Whether `xset q` says the server can turn its screens off. Its "dpms force off" exits with 0
    // on a server without DPMS too, having done nothing.
    static bool serverHasDpms(const QByteArray &xsetQuery);

private:
    using Attempt = std::function<void(std::function<void(bool)>)>;
    void tryInTurn(std::shared_ptr<std::vector<Attempt>> attempts, std::size_t index, std::function<void(bool)> done);
    void callBus(const QString &service, const QString &path, const QString &interface, const QString &method,
                 const QVariantList &arguments, bool needsTrueReply, std::function<void(bool)> done);
    void mutterPowerSave(std::function<void(bool)> done);
    void kdeTurnOffScreen(std::function<void(bool)> done);
    void x11Dpms(std::function<void(bool)> done);
    void freedesktopScreenSaver(std::function<void(bool)> done);
    void runXset(const QStringList &arguments, std::function<void(bool exitedZero, QByteArray output)> done);

    QString x11Display_;
    QString xset_;
    QDBusConnection sessionBus_;
};
