#pragma once

#include <QAbstractTableModel>

namespace velmora {

class MachineSession;

// The transition grid's rows, read straight from the machine's instruction list: one row per
// instruction, then an empty row that stands for "no instruction applies"; only the column
// titles while no program is compiled. It follows the session's compiles.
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
    const MachineSession &session_;
    int rows_ = 0;
};

} // namespace velmora
