/*
 * Reads switches by exact match. `value` and `missingValue` look only at the argument after a
 * switch's first occurrence.
 */
#include "BrindleApp/Spine/StartMode.h"

namespace CommandLine {

bool contains(const QStringList &arguments, const QString &name) { return arguments.contains(name); }

std::optional<QString> value(const QStringList &arguments, const QString &name) {
    const qsizetype index = arguments.indexOf(name);
    // E.g. {"app", "--file"} gives none: the index is 1 and 2 is past the end.
    if (index < 0 || index + 1 >= arguments.size()) return std::nullopt;
    return arguments.at(index + 1);
}

std::optional<MissingValue> missingValue(const QStringList &arguments, const QStringList &names) {
    for (const QString &name : names) {
        if (!contains(arguments, name)) continue;
        const std::optional<QString> given = value(arguments, name);
        if (!given) return MissingValue{name, std::nullopt};
        // E.g. "--file --show-panel" reports "--file" followed by "--show-panel".
        if (given->startsWith(QLatin1String("--"))) return MissingValue{name, *given};
    }
    return std::nullopt;
}

StartMode startMode(const QStringList &arguments) {
    if (contains(arguments, QStringLiteral("--notch-preview"))) return StartMode::islandPreview;
    if (contains(arguments, QStringLiteral("--node-scores-preview"))) return StartMode::nodeScoresPreview;
    return StartMode::normal;
}

} // namespace CommandLine
