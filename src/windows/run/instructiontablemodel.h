#pragma once

#include <QAbstractTableModel>

namespace velmora {

class Macchina;

// The transition grid's rows, read straight from the machine's instruction list: one row per
// instruction, then an empty row that stands for "no instruction applies".
class InstructionTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit InstructionTableModel(const Macchina &machine, QObject *parent = nullptr);

    // Shows only the column titles.
    void clear();
    // Shows the machine's instructions and the empty last row.
    void showProgram();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Macchina &machine_;
    int rows_ = 0;
};

} // namespace velmora
