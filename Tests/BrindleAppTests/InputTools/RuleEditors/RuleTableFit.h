#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

// Whether `field` draws its whole text: with the caret at the end, nothing has scrolled out on
// the left and the caret is inside the field.
inline bool showsWholeText(QLineEdit &field) {
    const int kept = field.cursorPosition();
    const auto caretAt = [&field](int position) {
        field.setCursorPosition(position);
        // A line edit scrolls its text to the caret while it paints.
        field.grab();
        return field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    const QRect start = caretAt(0);
    const QRect end = caretAt(int(field.text().size()));
    field.setCursorPosition(kept);
    return end.center().x() - start.center().x() >= field.fontMetrics().horizontalAdvance(field.text()) &&
           end.right() <= field.width();
}

// A rule table fills its width exactly and draws everything in it whole: no header is narrower
// than its title, no control of a cell narrower than it asks or outside its cell, and every text
// field has room for a few characters and shows all its text. The free-text column `spareColumn`
// has what the others leave; when the columns need more than the width, the table scrolls.
inline void expectColumnsFit(const QTableView &table, int spareColumn) {
    const QHeaderView *header = table.horizontalHeader();
    const int columns = table.model()->columnCount();
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        SCOPED_TRACE(column);
        const int width = table.columnWidth(column);
        used += width;
        EXPECT_GE(width, header->sectionSizeHint(column)) << "the header is clipped";
        for (int row = 0; row < table.model()->rowCount(); ++row) {
            SCOPED_TRACE(row);
            QWidget *cell = table.indexWidget(table.model()->index(row, column));
            if (!cell) continue;
            EXPECT_LE(cell->width(), width);
            for (QWidget *control : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!control->isVisibleTo(cell)) continue;
                SCOPED_TRACE(control->objectName().toStdString());
                EXPECT_GE(control->x(), 0);
                EXPECT_LE(control->geometry().right(), cell->width() - 1) << "a control is cut off";
                if (auto *field = qobject_cast<QLineEdit *>(control)) {
                    EXPECT_TRUE(showsWholeText(*field)) << "\"" << field->text().toStdString() << "\" is clipped";
                    EXPECT_GE(field->width(), 6 * field->fontMetrics().horizontalAdvance(QLatin1Char('x')))
                        << "too narrow to type into";
                } else {
                    // A control of a fixed size is drawn at that size.
                    EXPECT_GE(control->width(), std::min(control->sizeHint().width(), control->maximumWidth()))
                        << "a control is squeezed";
                }
            }
        }
    }
    const int shown = table.viewport()->width();
    if (used > shown) {
        EXPECT_TRUE(table.horizontalScrollBar()->isVisible()) << "columns wider than the table, which cannot scroll";
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), used - shown);
        const QAbstractItemView &view = table;
        EXPECT_EQ(table.columnWidth(spareColumn),
                  std::max(view.sizeHintForColumn(spareColumn), header->sectionSizeHint(spareColumn)))
            << "the free-text column is wider than its texts while the table scrolls";
    } else {
        EXPECT_EQ(used, shown) << "no width is left unused";
    }
}
