/*
 * Fits the column first, then adds 16 pixels: contents 100 wide give 116.
 */
#include "tablecolumns.h"

#include <QTableView>

namespace
{
constexpr int columnPadding = 16;
} // namespace

void TableColumns::fitToContents(QTableView* table, int column)
{
    table->resizeColumnToContents(column);
    table->setColumnWidth(column, table->columnWidth(column) + columnPadding);
}
