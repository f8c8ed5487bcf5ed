#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>

// gnome-session's inhibitor interface on a private bus: records each Inhibit and Uninhibit; the
// cookie of the n-th call is n.
class FakeGnomeSessionManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    struct Call {
        QString appId;
        uint toplevelXid = 0;
        QString reason;
        uint flags = 0;
    };
    bool registerOn(QDBusConnection bus);
    // The cookies handed out and not given back.
    QList<uint> held() const;

    QList<Call> calls;
    QList<uint> handedOut;
    QList<uint> released;
    QString refusal; // an error name to answer Inhibit with instead of a cookie

public Q_SLOTS:
    uint Inhibit(const QString &appId, uint toplevelXid, const QString &reason, uint flags);
    void Uninhibit(uint cookie);
};

// The freedesktop power-management inhibitor that KDE's and Xfce's power managers serve.
class FakePowerManagementInhibit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PowerManagement.Inhibit")
public:
    bool registerOn(QDBusConnection bus);
    QList<uint> held() const;

    QList<QStringList> calls; // application, reason
    QList<uint> handedOut;
    QList<uint> released;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);
};
