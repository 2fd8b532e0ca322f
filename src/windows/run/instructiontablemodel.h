#pragma once

#include <QAbstractTableModel>
#include <QIcon>

namespace velmora {

class MachineSession;

// The transition grid's rows, read straight from the machine's instruction list: one row per
// instruction, then an empty row that stands for "no instruction applies"; only the column
// titles while no program is compiled. It follows the session's compiles and breakpoints: the
// first cell of an instruction's row holds its breakpoint's red dot, or an empty place for it,
// and tells screen readers and the tooltip of the breakpoint.
class InstructionTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit InstructionTableModel(const MachineSession &session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant breakpointData(std::size_t row, int role) const;

    const MachineSession &session_;
    int rows_ = 0;
    QIcon breakpointDot_;
    QIcon noBreakpoint_;
};

} // namespace velmora
