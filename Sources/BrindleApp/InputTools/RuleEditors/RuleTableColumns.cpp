#include "BrindleApp/InputTools/RuleEditors/RuleTableColumns.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace RuleTableColumns {

namespace {

constexpr const char *spareColumnProperty = "ruleTableSpareColumn";

} // namespace

void configure(QTableView &table, int spareColumn) {
    QHeaderView *header = table.horizontalHeader();
    header->setStretchLastSection(false);
    // A chosen row must not turn the headers bold.
    header->setHighlightSections(false);
    header->setMinimumSectionSize(24);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Sized by `fit`: a stretched section would give up its own content's width to the others.
    header->setSectionResizeMode(spareColumn, QHeaderView::Fixed);
    table.setProperty(spareColumnProperty, spareColumn);
}

void fit(QTableView &table) {
    QHeaderView *header = table.horizontalHeader();
    // Cell widgets set after the rows do not make the header measure again by themselves.
    QMetaObject::invokeMethod(header, "resizeSections", Qt::DirectConnection);
    bool known = false;
    const int spare = table.property(spareColumnProperty).toInt(&known);
    if (!known || spare < 0 || spare >= header->count()) return;
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        if (column != spare && !header->isSectionHidden(column)) others += header->sectionSize(column);
    const QAbstractItemView &view = table;
    const int content = std::max(view.sizeHintForColumn(spare), header->sectionSizeHint(spare));
    const int width = std::max(content, table.viewport()->width() - others);
    if (header->sectionSize(spare) != width) header->resizeSection(spare, width);
}

} // namespace RuleTableColumns
