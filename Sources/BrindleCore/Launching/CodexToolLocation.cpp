#include "BrindleCore/Launching/CodexToolLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVersionNumber>
#include <algorithm>

namespace CodexToolLocation {

namespace {

const QString toolName = QStringLiteral("codex");
// ~/.npmrc is a short text of settings; anything past this is not read.
constexpr qint64 npmrcReadLimit = 64 * 1024;

bool usableFolder(const QString &folder) { return !folder.isEmpty() && QDir::isAbsolutePath(folder); }

// npm reads "~/" and "${HOME}" in its settings as the home folder.
QString expandHome(QString value, const QString &home) {
    if (value.startsWith(QStringLiteral("~/"))) value = home + value.mid(1);
    value.replace(QStringLiteral("${HOME}"), home).replace(QStringLiteral("$HOME"), home);
    return value;
}

// The "prefix" a user set with `npm config set prefix …`: global installs land in its bin folder.
std::optional<QString> npmrcPrefix(const QString &home) {
    QFile file(home + QStringLiteral("/.npmrc"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.read(npmrcReadLimit));
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed() != QStringLiteral("prefix")) continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return expandHome(value, home);
    }
    return std::nullopt;
}

// nvm's node versions, newest first: a desktop session started without nvm's shell set-up has no
// $NVM_BIN, yet the tool installed under the version in use is still meant.
QStringList nvmVersionBins(const QString &nvmFolder) {
    QDir versions(nvmFolder + QStringLiteral("/versions/node"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QVersionNumber::fromString(a.mid(a.startsWith(u'v') ? 1 : 0)) >
               QVersionNumber::fromString(b.mid(b.startsWith(u'v') ? 1 : 0));
    });
    QStringList bins;
    for (const QString &name : names)
        bins << versions.filePath(name) + QStringLiteral("/bin");
    return bins;
}

} // namespace

QStringList candidates(const Environment &environment) {
    QStringList paths;
    for (const char *variable : {"BRINDLE_CODEX_PATH", "CODEX_PATH"})
        if (const auto value = environment.value(QString::fromLatin1(variable)); value && !value->isEmpty())
            paths << *value;

    QStringList folders = environment.value(QStringLiteral("PATH")).value_or(QString()).split(u':');

    const QString home = environment.home();
    const bool hasHome = usableFolder(home);
    if (hasHome) folders << home + QStringLiteral("/.local/bin") << home + QStringLiteral("/.npm-global/bin");
    for (const char *variable : {"NPM_CONFIG_PREFIX", "npm_config_prefix"})
        if (const auto prefix = environment.value(QString::fromLatin1(variable)))
            folders << expandHome(*prefix, home) + QStringLiteral("/bin");
    if (hasHome)
        if (const auto prefix = npmrcPrefix(home)) folders << *prefix + QStringLiteral("/bin");
    if (const auto nvmBin = environment.value(QStringLiteral("NVM_BIN"))) folders << *nvmBin;
    const QString nvmFolder =
        environment.value(QStringLiteral("NVM_DIR")).value_or(hasHome ? home + QStringLiteral("/.nvm") : QString());
    if (usableFolder(nvmFolder)) folders << nvmFolder + QStringLiteral("/current/bin") << nvmVersionBins(nvmFolder);
    folders << QStringLiteral("/usr/local/bin") << QStringLiteral("/usr/bin");

    // An empty or relative folder would name a tool in whatever folder the application runs in.
    for (const QString &folder : folders) {
        if (!usableFolder(folder)) continue;
        const QString path = QDir(folder).filePath(toolName);
        if (!paths.contains(path)) paths << path;
    }
    paths << QStringLiteral("/Applications/ChatGPT.app/Contents/Resources/codex-cli/CodexCLI.app/Contents/MacOS/codex")
          << QStringLiteral("/Applications/ChatGPT.app/Contents/Resources/codex")
          << QStringLiteral("/Applications/Codex.app/Contents/Resources/codex")
          << QStringLiteral("/opt/homebrew/bin/codex");
    return paths;
}

std::optional<QString> find(const Environment &environment) {
    for (const QString &candidate : candidates(environment)) {
        const QFileInfo info(candidate);
        // Absolute, so that a child is started from the file that was checked, not found again on PATH.
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return std::nullopt;
}

Environment childEnvironment(const Environment &environment, const QString &tool) {
    QHash<QString, QString> variables = environment.variables();
    const QString folder = QFileInfo(tool).absolutePath();
    QString &path = variables[QStringLiteral("PATH")];
    if (!path.split(u':').contains(folder)) path = path.isEmpty() ? folder : path + u':' + folder;
    return Environment(std::move(variables));
}

} // namespace CodexToolLocation
