#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QProcess;

// Whether the desktop says its panels are dark, and when that changes. Three places may say, asked
// in this order of trust: Xfce's panel dark mode (xfconf), the freedesktop settings portal's
// "color-scheme", GNOME's "color-scheme" and "gtk-theme" (gsettings). Every question goes out
// without waiting and every change is followed through the bus; until an answer comes, and where
// no desktop says, the answer is none.
class DesktopColorScheme final : public QObject {
    Q_OBJECT
public:
    struct Desktop {
        bool xfce = false;                // XDG_CURRENT_DESKTOP names XFCE: xfconf is asked
        bool gnome = false;               // it names GNOME (or a GNOME-based desktop): gsettings is asked
        std::optional<QString> gsettings; // the program's absolute path, where there is one
    };

    DesktopColorScheme(QDBusConnection bus, Desktop desktop, QObject *parent = nullptr);
    ~DesktopColorScheme() override;

    // True: dark panels; false: light ones; none: nobody says.
    std::optional<bool> prefersDark() const;

    // The portal's "color-scheme" value: 1 dark, 2 light, anything else no preference.
    static std::optional<bool> fromPortal(uint value);
    // GNOME's answers as `gsettings get` prints them ("'prefer-dark'", "'Adwaita-dark'").
    static std::optional<bool> fromGnome(const QByteArray &colorScheme, const QByteArray &gtkTheme);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onXfconfChanged(const QString &channel, const QString &property, const QDBusVariant &value);
    void onXfconfRemoved(const QString &channel, const QString &property);
    void onPortalChanged(const QString &group, const QString &key, const QDBusVariant &value);
    void onDconfNotify(const QString &prefix, const QStringList &changes, const QString &tag);

private:
    void askXfconf();
    void askPortal();
    void askGnome();
    void runGsettings(const QString &key, std::function<void(QByteArray)> done);
    void set(std::optional<bool> &slot, std::optional<bool> value);

    QDBusConnection bus_;
    Desktop desktop_;
    std::optional<bool> xfce_;
    std::optional<bool> portal_;
    std::optional<bool> gnome_;
    QProcess *gsettingsProcess_ = nullptr;
    bool gnomeAgain_ = false;
};
