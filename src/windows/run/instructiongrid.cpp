#include "windows/run/instructiongrid.h"

#include "windows/run/instructiontablemodel.h"
#include "windows/widgets/elidedheaderstyle.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace velmora {

InstructionGrid::InstructionGrid(QWidget *parent)
    : QTableView(parent)
{
    auto *headerStyle = new ElidedHeaderStyle;
    headerStyle->setParent(horizontalHeader());
    horizontalHeader()->setStyle(headerStyle);
    fitMark();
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

bool InstructionGrid::isInstructionRow(int row) const
{
    return rows_ && row >= 0 && row < rows_->rowCount() - 1;
}

// The place that the item delegate gives the row's dot: its icon size and a margin either side.
QRect InstructionGrid::breakpointMark(int row) const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    QRect mark = visualRect(rows_->index(row, 0));
    mark.setWidth(iconSize().width() + 2 * margin);
    return mark;
}

std::optional<std::size_t> InstructionGrid::markAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.column() != 0 || !isInstructionRow(index.row()) ||
        !breakpointMark(index.row()).contains(point))
        return std::nullopt;
    return static_cast<std::size_t>(index.row());
}

void InstructionGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        if (const int row = currentIndex().row(); isInstructionRow(row))
            Q_EMIT breakpointToggleWanted(static_cast<std::size_t>(row));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// A click in the mark leaves the marked instruction as it is.
void InstructionGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (const auto instruction = markAt(event->position().toPoint())) {
            Q_EMIT breakpointToggleWanted(*instruction);
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

// The second click of a double click toggles again, as two clicks do.
void InstructionGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && markAt(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// The dot stays a little smaller than the text beside it.
void InstructionGrid::fitMark()
{
    const int size = fontMetrics().height() * 2 / 3;
    setIconSize(QSize(size, size));
}

void InstructionGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitMark();
    QTableView::changeEvent(event);
}

// A vertical scroll bar narrows the visible width without resizing the grid.
bool InstructionGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fitColumns();
    return QTableView::viewportEvent(event);
}

} // namespace velmora
