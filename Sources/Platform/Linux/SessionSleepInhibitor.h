#pragma once

#include "Platform/Power/IdleInhibitor.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

// The desktop session's own hold on automatic suspend. GNOME's power daemon suspends an idle
// machine unless gnome-session has an inhibitor for it, and then asks logind as the user, which a
// logind "idle" lock does not stop; KDE's and Xfce's power managers keep a list of their own behind
// the freedesktop power-management interface. So the lock is asked of gnome-session first
// (Inhibit with the suspend flag alone: its idle flag would also keep the screen from blanking and
// locking, leaving a session unlocked for as long as tasks run), else of the freedesktop
// interface; none is held where neither answers. Both let go of it when the caller leaves the bus, should the app end
// without a release.
class SessionSleepInhibitor final : public QObject, public IdleInhibitor {
    Q_OBJECT
public:
    static constexpr unsigned int gnomeSuspend = 4; // gnome-session's inhibit flag

    SessionSleepInhibitor(QDBusConnection sessionBus, QString applicationId, QString reason, QObject *parent = nullptr);
    ~SessionSleepInhibitor() override;

    // What display sleep holds while tasks run: logind's idle lock on the system bus and the
    // session's own hold on the session bus, together.
    static std::unique_ptr<IdleInhibitor> withLogind(QDBusConnection systemBus, QDBusConnection sessionBus);

    void acquire(std::function<void(bool held)> done) override;
    void release() override;
    bool isHeld() const override { return holder_ != Holder::none; }

private:
    enum class Holder { none, gnomeSession, freedesktop };
    void askFreedesktop(int request, std::function<void(bool)> done);
    void answered(Holder holder, int request, const QDBusMessage &reply, std::function<void(bool)> done);
    void letGo(Holder holder, unsigned int cookie);

    QDBusConnection bus_;
    QString applicationId_;
    QString reason_;
    Holder holder_ = Holder::none;
    unsigned int cookie_ = 0;
    // Counts requests, so an answer that arrives after a release (or a newer request) is let go.
    int request_ = 0;
};
