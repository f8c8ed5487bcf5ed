#pragma once

#include <QList>
#include <QString>

// A running application as the gesture rules' application picker offers it: its name and its
// desktop-file id, the id a rule's application filter matches.
struct ApplicationPickerEntry {
    QString name;
    QString bundleID;

    bool operator==(const ApplicationPickerEntry &) const = default;
};

namespace ApplicationPicker {

// Drops entries without a name or an id, keeps the first of each id (exact comparison) and sorts
// the rest by name as a file browser would, stably.
QList<ApplicationPickerEntry> distinctSorted(const QList<ApplicationPickerEntry> &entries);
// The entries whose name or id contains the search text, trimmed, without regard to case; all of
// them when the trimmed text is empty.
QList<ApplicationPickerEntry> filtered(const QList<ApplicationPickerEntry> &entries, const QString &search);
// The filter with `id` added as one more "|" piece. A blank or "*" filter becomes the id alone; a
// piece already equal to the id (exactly, untrimmed) leaves the pieces as they are. Empty pieces go.
QString insertingIntoFilter(const QString &filter, const QString &id);

} // namespace ApplicationPicker
