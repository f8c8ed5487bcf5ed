/*
 * Helpers for the application picker that share no state and each return a new value. One drops
 * and sorts entries, one filters them by search text, and one adds an id to a "|"-separated
 * filter.
 */
#include "BrindleCore/InputTools/ApplicationPickerEntry.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace ApplicationPicker {

QList<ApplicationPickerEntry> distinctSorted(const QList<ApplicationPickerEntry> &entries) {
    QList<ApplicationPickerEntry> result;
    QSet<QString> seen;
    for (const ApplicationPickerEntry &entry : entries) {
        // Skipped entries are not recorded in `seen`, so a later entry with the same id and a name
        // is still kept.
        if (entry.name.isEmpty() || entry.bundleID.isEmpty() || seen.contains(entry.bundleID)) continue;
        seen.insert(entry.bundleID);
        result.append(entry);
    }
    // The C locale compares code points and ignores numeric mode; file browsers there sort as English.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    // With numeric mode, "App 2" sorts before "App 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names the collator finds equal keep their first-seen order.
    std::ranges::stable_sort(result,
                             [&](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
    return result;
}

QList<ApplicationPickerEntry> filtered(const QList<ApplicationPickerEntry> &entries, const QString &search) {
    // Both sides are lowercased, so " Fire " matches a name "Firefox".
    const QString query = search.trimmed().toLower();
    if (query.isEmpty()) return entries;
    QList<ApplicationPickerEntry> result;
    for (const ApplicationPickerEntry &entry : entries)
        if (entry.name.toLower().contains(query) || entry.bundleID.toLower().contains(query)) result.append(entry);
    return result;
}

QString insertingIntoFilter(const QString &filter, const QString &id) {
    const QString current = filter.trimmed();
    // A "*" filter is replaced, not extended: "*" plus "org.x" gives "org.x".
    if (current.isEmpty() || current == u"*") return id;
    // Pieces are neither trimmed nor compared trimmed, so "a||b" plus "c" gives "a|b|c", while "
    // c" plus "c" gives " c|c".
    QStringList pieces = current.split(u'|', Qt::SkipEmptyParts);
    if (!pieces.contains(id)) pieces.append(id);
    return pieces.join(u'|');
}

} // namespace ApplicationPicker
