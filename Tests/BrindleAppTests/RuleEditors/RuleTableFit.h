#pragma once

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

// A rule table fills its width exactly: no header and no cell is narrower than it needs, and
// the free-text column `spareColumn` has what the others leave.
inline void expectColumnsFit(const QTableView &table, int spareColumn) {
    const QHeaderView *header = table.horizontalHeader();
    const int columns = table.model()->columnCount();
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        SCOPED_TRACE(column);
        const int width = table.columnWidth(column);
        used += width;
        EXPECT_GE(width, header->sectionSizeHint(column)) << "the header is clipped";
        if (column == spareColumn) continue;
        for (int row = 0; row < table.model()->rowCount(); ++row) {
            if (const QWidget *cell = table.indexWidget(table.model()->index(row, column))) {
                EXPECT_GE(width, cell->sizeHint().width()) << "row " << row << " is clipped";
            }
        }
    }
    EXPECT_EQ(used, table.viewport()->width()) << "no width is left unused";
}
