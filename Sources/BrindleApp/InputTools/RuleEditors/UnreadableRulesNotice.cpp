/*
 * Puts a hidden, word-wrapped label in a table's viewport and shows it only while the table is
 * empty and its stored rules could not be read. install makes the label once; update is called
 * whenever either condition may have changed.
 */
#include "BrindleApp/InputTools/RuleEditors/UnreadableRulesNotice.h"

#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleCore/InputTools/UnreadableSettingBackup.h"
#include "BrindleUI/Theme/Theme.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace UnreadableRulesNotice {

QLabel *install(QTableView &table) {
    auto *notice = Theme::makeLabel(QString(), 12, QColor(0xE6, 0x7E, 0x00));
    notice->setObjectName(QStringLiteral("unreadableRulesNotice"));
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setTextFormat(Qt::PlainText);
    // Clicks on the empty area pass through the notice and still reach the table under it.
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cells are the viewport's children too, but only the notice is laid out.
    auto *layout = new QVBoxLayout(table.viewport());
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addWidget(notice, 0, Qt::AlignCenter);
    notice->hide();
    return notice;
}

void update(QLabel &notice, bool tableEmpty, bool unreadable, const SettingsStore &store, const QString &key,
            const AppText &text) {
    // Either condition being false hides it: a table with rows, or an empty table whose rules were
    // read, needs no notice.
    if (!tableEmpty || !unreadable) {
        notice.hide();
        return;
    }
    notice.setText(RuleEditorTexts(text).unreadableRules().arg(UnreadableSettingBackup::unreadableHolder(store, key)));
    notice.show();
}

} // namespace UnreadableRulesNotice
