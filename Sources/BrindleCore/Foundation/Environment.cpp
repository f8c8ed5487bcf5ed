/*
 * Copies the environment variables into a hash and derives the program's folders from HOME and the
 * XDG variables. Each XDG variable falls back to its home-relative default when it is unusable.
 */
#include "BrindleCore/Foundation/Environment.h"

#include <QDir>

Environment Environment::fromProcess() {
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> variables;
    for (const QString &name : process.keys())
        variables.insert(name, process.value(name));
    // HOME is filled from Qt's home folder when the process lacks it, so for a process environment
    // home() is never left unset.
    if (!variables.contains(QStringLiteral("HOME"))) variables.insert(QStringLiteral("HOME"), QDir::homePath());
    return Environment(std::move(variables));
}

std::optional<QString> Environment::value(const QString &name) const {
    const auto it = variables_.constFind(name);
    if (it == variables_.constEnd()) return std::nullopt;
    return *it;
}

QProcessEnvironment Environment::toProcessEnvironment() const {
    QProcessEnvironment environment;
    for (auto it = variables_.constBegin(); it != variables_.constEnd(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

// Empty when HOME is absent, which can happen for an environment built from a given hash.
QString Environment::home() const { return variables_.value(QStringLiteral("HOME")); }

QString Environment::absoluteOr(const QString &name, const QString &fallback) const {
    const QString set = variables_.value(name);
    // An empty or relative value falls back to the default; an absolute one is cleaned, so
    // "/tmp/cfg/" becomes "/tmp/cfg".
    return !set.isEmpty() && QDir::isAbsolutePath(set) ? QDir::cleanPath(set) : fallback;
}

QString Environment::configHome() const {
    return absoluteOr(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
}

QString Environment::dataHome() const {
    return absoluteOr(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
}

QString Environment::settingsFolder() const { return configHome() + QStringLiteral("/brindle"); }

QString Environment::appDataFolder() const { return dataHome() + QStringLiteral("/Brindle"); }

QString Environment::settingsFilePath(const QString &suite) const {
    return settingsFolder() + u'/' + suite + QStringLiteral(".json");
}
