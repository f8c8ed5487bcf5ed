#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QString>

// Stands in for systemd-logind's manager on a private bus. Each Inhibit hands out the write end of a
// pipe and keeps the read end, so the test sees when the caller lets go of its lock.
class FakeLogindManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Call {
        QString what;
        QString who;
        QString why;
        QString mode;
    };

    ~FakeLogindManager() override;
    bool registerOn(QDBusConnection bus);
    // Whether the lock handed out by call `index` is still open somewhere other than here.
    bool isHeld(int index) const;

    QList<Call> calls;
    QString refusal; // an error name to answer with instead of a lock

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode);

private:
    QList<int> readEnds_;
};
