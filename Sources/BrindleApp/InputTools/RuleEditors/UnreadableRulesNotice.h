#pragma once

#include "BrindleCore/Foundation/SettingsStore.h"
#include "BrindleCore/Text/AppText.h"

class QLabel;
class QTableView;

// What an empty rule table says when the rules stored for it could not be read, so that an
// empty table is never taken for rules the user deleted. Main thread.
namespace UnreadableRulesNotice {

// A hidden notice centred in the table's empty area.
QLabel *install(QTableView &table);
// Shows the notice while the table is empty and the rules under `key` could not be read,
// naming the entry of the settings file that holds them.
void update(QLabel &notice, bool tableEmpty, bool unreadable, const SettingsStore &store, const QString &key,
            const AppText &text);

} // namespace UnreadableRulesNotice
