#include "windows/run/instructiongrid.h"

#include "windows/run/instructiontablemodel.h"
#include "windows/widgets/elidedheaderstyle.h"

#include <QEvent>
#include <QHeaderView>

namespace velmora {

InstructionGrid::InstructionGrid(QWidget *parent)
    : QTableView(parent)
{
    auto *headerStyle = new ElidedHeaderStyle;
    headerStyle->setParent(horizontalHeader());
    horizontalHeader()->setStyle(headerStyle);
}

void InstructionGrid::follow(const MachineSession &session, RowColourDelegate::ColourHook colour)
{
    rows_ = new InstructionTableModel(session, this);
    setModel(rows_);
    setItemDelegate(new RowColourDelegate(std::move(colour), this));
}

void InstructionGrid::markRow(int row)
{
    const QModelIndex index = rows_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void InstructionGrid::fitColumns()
{
    if (!rows_)
        return;
    const int width = viewport()->width() / rows_->columnCount();
    for (int column = 0; column < rows_->columnCount(); ++column)
        setColumnWidth(column, width);
}

// A vertical scroll bar narrows the visible width without resizing the grid.
bool InstructionGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fitColumns();
    return QTableView::viewportEvent(event);
}

} // namespace velmora
