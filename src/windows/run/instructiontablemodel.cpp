#include "windows/run/instructiontablemodel.h"

#include "windows/run/machinesession.h"
#include "windows/widgets/shownname.h"

#include <array>

namespace velmora {

namespace {

const std::array<const char *, 5> kColumnTitles{"Stato corrente", "Simbolo letto", "Stato futuro",
                                                "Simbolo scritto", "Spostamento"};

} // namespace

InstructionTableModel::InstructionTableModel(const MachineSession &session, QObject *parent)
    : QAbstractTableModel(parent)
    , session_(session)
{
    connect(&session_, &MachineSession::compiled, this, [this] {
        beginResetModel();
        rows_ = session_.hasProgram() ? static_cast<int>(session_.machine().Istruzioni().size()) + 1
                                      : 0;
        endResetModel();
    });
}

int InstructionTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int InstructionTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kColumnTitles.size());
}

QVariant InstructionTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto &istruzioni = session_.machine().Istruzioni();
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= istruzioni.size())
        return QString();
    const TIStruzione &ins = istruzioni[row];
    const std::string *const fields[] = {&ins.StatoCorrente, &ins.SimboloLetto, &ins.StatoFuturo,
                                         &ins.SimboloScritto, &ins.Spostamento};
    return shownName(*fields[index.column()]);
}

QVariant InstructionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tooltip gives the whole of a title shortened to fit its column.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) ||
        section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kColumnTitles[static_cast<std::size_t>(section)]);
}

} // namespace velmora
