#pragma once

class QTableView;

// How both rule tables share out their width. Fixed widths made for one platform's fonts clip
// cells and headers under another's and leave space unused, so each column is as wide as the
// wider of its header and its widest cell, and the free-text column also takes what is left.
// When the columns need more than the table's width, the table scrolls sideways rather than
// squeezing a column until its texts are cut.
namespace RuleTableColumns {

// Sets the table's header up so; `spareColumn` is the free-text column.
void configure(QTableView &table, int spareColumn);
// Sizes the columns again, after the cells were rebuilt or the table's width changed.
void fit(QTableView &table);

} // namespace RuleTableColumns
