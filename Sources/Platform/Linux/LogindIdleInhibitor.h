#pragma once

#include "Platform/Power/IdleInhibitor.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

// A systemd-logind "idle" inhibitor lock, asked for asynchronously and held as the descriptor
// logind hands out; closing the descriptor releases it.
class LogindIdleInhibitor final : public QObject, public IdleInhibitor {
    Q_OBJECT
public:
    // Why the lock is held, as `systemd-inhibit --list` and the desktop's own inhibitor lists show it.
    static QString reason();

    explicit LogindIdleInhibitor(QDBusConnection bus, QObject *parent = nullptr);
    ~LogindIdleInhibitor() override;

    void acquire(std::function<void(bool held)> done) override;
    void release() override;
    bool isHeld() const override { return descriptor_ >= 0; }

private:
    QDBusConnection bus_;
    int descriptor_ = -1;
    // Counts requests, so an answer that arrives after a release (or a newer request) is let go.
    int request_ = 0;
};
