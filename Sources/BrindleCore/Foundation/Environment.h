#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

// The process environment as the program reads it (HOME, XDG folders, tool overrides),
// injected so that tests run in a temporary home.
class Environment {
public:
    Environment() = default;
    explicit Environment(QHash<QString, QString> variables) : variables_(std::move(variables)) {}
    static Environment fromProcess();

    // None when unset; an empty value is returned as set and empty.
    std::optional<QString> value(const QString &name) const;
    const QHash<QString, QString> &variables() const { return variables_; }
    QProcessEnvironment toProcessEnvironment() const;

    QString home() const;
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    QString configHome() const;
    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    QString dataHome() const;
    // The folder of the program's settings files: <configHome>/brindle.
    QString settingsFolder() const;
    // The program's data files: <dataHome>/Brindle.
    QString appDataFolder() const;
    // The settings file of one defaults suite.
    QString settingsFilePath(const QString &suite) const;

private:
    QString absoluteOr(const QString &name, const QString &fallback) const;
    QHash<QString, QString> variables_;
};

// The suite of the application's own settings.
inline constexpr const char *applicationSettingsSuite = "local.tessmark.brindle";
