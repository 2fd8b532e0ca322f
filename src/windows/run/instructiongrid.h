#pragma once

#include "windows/widgets/rowcolourdelegate.h"

#include <QTableView>

namespace velmora {

class InstructionTableModel;
class MachineSession;

// The transition grid: the session's instructions, one per row, with the empty last row that
// stands for "no instruction applies". Its columns share its visible width, without the frame
// and a vertical scroll bar, so that no horizontal one appears; titles that do not fit end in
// "…", with the whole title as the tooltip. A colour hook paints the rows it gives a colour.
class InstructionGrid final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstructionGrid)

public:
    explicit InstructionGrid(QWidget *parent = nullptr);

    void follow(const MachineSession &session, RowColourDelegate::ColourHook colour);
    // Makes row the current row and scrolls it into view.
    void markRow(int row);
    void fitColumns();

protected:
    bool viewportEvent(QEvent *event) override;

private:
    InstructionTableModel *rows_ = nullptr;
};

} // namespace velmora
