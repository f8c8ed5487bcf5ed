#include "BrindleApp/InputTools/RuleEditors/RuleTableColumns.h"

#include <QHeaderView>
#include <QTableView>

namespace RuleTableColumns {

void configure(QTableView &table, int spareColumn) {
    QHeaderView *header = table.horizontalHeader();
    header->setStretchLastSection(false);
    // A chosen row must not turn the headers bold.
    header->setHighlightSections(false);
    header->setMinimumSectionSize(24);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(spareColumn, QHeaderView::Stretch);
}

void fit(QTableView &table) {
    // Cell widgets set after the rows do not make the header measure again by themselves.
    QMetaObject::invokeMethod(table.horizontalHeader(), "resizeSections", Qt::DirectConnection);
}

} // namespace RuleTableColumns
