#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How the process starts: the tray application, or one of the two preview harnesses that show a
// single window with fixed contents and never make the application delegate.
enum class StartMode { normal, islandPreview, nodeScoresPreview };

// The command line as the entry point and the delegate read it. Every argument counts, the program
// path included; a switch is compared for exact equality and its first occurrence counts.
namespace CommandLine {
bool contains(const QStringList &arguments, const QString &name);
// The argument right after the first occurrence of `name`; none when the switch is absent or last.
std::optional<QString> value(const QStringList &arguments, const QString &name);
// A switch among `names` whose value is missing: it is the last argument, or the argument after it
// is itself a switch (begins with "--"), which is a forgotten value rather than a file name.
struct MissingValue {
    QString name;
    std::optional<QString> followedBy; // the switch taken for the value, when there is one
};
// The first of `names` that is present without a value; none when all have theirs.
std::optional<MissingValue> missingValue(const QStringList &arguments, const QStringList &names);
// "--notch-preview" wins over "--node-scores-preview"; anything else is the normal start.
StartMode startMode(const QStringList &arguments);
} // namespace CommandLine
