#pragma once

class QTableView;

// Column widths of the dialogs' tables.
namespace TableColumns
{

// Makes the column as wide as its widest text, with room beside it: the style alone leaves the
// text touching the grid lines.
void fitToContents(QTableView* table, int column);

} // namespace TableColumns
