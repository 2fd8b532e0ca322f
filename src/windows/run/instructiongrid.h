#pragma once

#include "windows/widgets/rowcolourdelegate.h"

#include <QTableView>

#include <cstddef>
#include <optional>

namespace velmora {

class InstructionTableModel;
class MachineSession;

// The transition grid: the session's instructions, one per row, with the empty last row that
// stands for "no instruction applies". Its columns share its visible width, without the frame
// and a vertical scroll bar, so that no horizontal one appears; titles that do not fit end in
// "…", with the whole title as the tooltip. A colour hook paints the rows it gives a colour.
//
// The first cell of an instruction's row begins with a narrow mark, which shows the red dot of
// the instruction's breakpoint; F9 on the row, or a click in the mark, asks for the breakpoint to
// be set or taken away.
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
    // Where the breakpoint mark of row lies, in the viewport.
    QRect breakpointMark(int row) const;

Q_SIGNALS:
    void breakpointToggleWanted(std::size_t instruction);

protected:
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The instruction whose mark the click at point hits.
    std::optional<std::size_t> markAt(const QPoint &point) const;
    bool isInstructionRow(int row) const;
    void fitMark();

    InstructionTableModel *rows_ = nullptr;
};

} // namespace velmora
