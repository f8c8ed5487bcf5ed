/*
 * Picks the island's screen, builds the picker's entries and the line under it, and derives stable
 * screen ids. displayID produces upper-case UUID text. idsMatch lets a stored id find its screen
 * even when its case differs, and both resolvedDisplayID and options rely on it to find the
 * remembered screen among the connected ones.
 */
#include "BrindleUI/Island/IslandDisplaySelection.h"

#include "BrindleUI/Island/IslandTexts.h"

#include <QHash>
#include <QUuid>

namespace {

// Trims the text and treats blank text like no text, so a stored name of only spaces falls back to
// the generic label.
std::optional<QString> nonempty(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

} // namespace

namespace IslandDisplaySelection {

bool idsMatch(const QString &a, const QString &b) {
    const QUuid left = QUuid::fromString(a);
    const QUuid right = QUuid::fromString(b);
    // Both ids must parse as UUIDs. A UUID compared with a plain name falls through to the text
    // test, which is case-sensitive.
    if (!left.isNull() && !right.isNull()) return left == right;
    return a == b;
}

std::optional<QString> resolvedDisplayID(const std::optional<QString> &preferredID,
                                         const QList<IslandDisplayDescriptor> &displays,
                                         const std::optional<QString> &mainDisplayID) {
    // Returns the listed display's own spelling of the id, not the stored one. A preferred screen
    // that is not connected falls through to the later rules, and an empty list gives none.
    if (preferredID)
        for (const IslandDisplayDescriptor &display : displays)
            if (idsMatch(display.id, *preferredID)) return display.id;
    for (const IslandDisplayDescriptor &display : displays)
        if (display.hasCutout) return display.id;
    if (mainDisplayID)
        for (const IslandDisplayDescriptor &display : displays)
            if (idsMatch(display.id, *mainDisplayID)) return display.id;
    if (displays.isEmpty()) return std::nullopt;
    return displays.first().id;
}

QList<IslandDisplayOption> options(const QList<IslandDisplayDescriptor> &displays,
                                   const std::optional<QString> &preferredID,
                                   const std::optional<QString> &preferredName) {
    QList<QString> titles;
    QHash<QString, int> shared;
    // The first pass counts how many screens share each title. A built-in screen always takes the
    // built-in title, and a blank name takes the unnamed one.
    for (const IslandDisplayDescriptor &display : displays) {
        QString title = display.isBuiltIn ? IslandTexts::builtInDisplay() : display.name.trimmed();
        if (title.isEmpty()) title = IslandTexts::unnamedDisplay();
        titles << title;
        ++shared[title];
    }

    QList<IslandDisplayOption> result{{std::nullopt, IslandTexts::automaticDisplay(), true}};
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        QString title = titles[i];
        // Ordinals follow list order and go only to titles that are shared, in full-width
        // brackets: two screens with the same name become (1) and (2). The primary suffix goes
        // after the number.
        const int ordinal = ++seen[titles[i]];
        if (shared[titles[i]] > 1) title += QStringLiteral("（%1）").arg(ordinal);
        if (displays[i].isPrimary) title += IslandTexts::primaryDisplaySuffix();
        result.append({displays[i].id, title, true});
    }

    if (preferredID) {
        const bool connected = std::any_of(displays.begin(), displays.end(), [&](const IslandDisplayDescriptor &d) {
            return idsMatch(d.id, *preferredID);
        });
        // The remembered but absent screen is appended last, with its flag false, unlike every
        // other entry.
        if (!connected)
            result.append(
                {*preferredID,
                 nonempty(preferredName).value_or(IslandTexts::chosenDisplay()) + IslandTexts::notConnectedSuffix(),
                 false});
    }
    return result;
}

QString detail(bool chosenIsConnected, const std::optional<QString> &borrowedName) {
    if (chosenIsConnected) return IslandTexts::displayDetail();
    return IslandTexts::borrowedDisplayDetail(borrowedName.value_or(IslandTexts::anyAvailableDisplay()));
}

} // namespace IslandDisplaySelection

namespace IslandDisplayIdentity {

QString displayID(const QString &manufacturer, const QString &model, const QString &serialNumber,
                  const QString &connectorName) {
    // Our own namespace, so these ids never collide with name-based UUIDs of anything else.
    static const QUuid space(QStringLiteral("{6f1c2a8e-3b7d-5e40-9a51-0c8d7e2f4b19}"));
    const bool identified = !(manufacturer.isEmpty() && model.isEmpty() && serialNumber.isEmpty());
    // The newline separator keeps manufacturer "ab" with model "c" apart from "a" with "bc". Two
    // alike monitors that report the same model and no serial number share one id.
    const QString name = identified ? manufacturer + QChar(u'\n') + model + QChar(u'\n') + serialNumber
                                    : QStringLiteral("connector\n") + connectorName;
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces).toUpper();
}

bool isBuiltInConnector(const QString &connectorName) {
    // The prefix test is case-sensitive: "eDP-1" matches, but "edp-1" does not.
    for (const char *prefix : {"eDP", "LVDS", "DSI"})
        if (connectorName.startsWith(QLatin1String(prefix))) return true;
    return false;
}

} // namespace IslandDisplayIdentity
