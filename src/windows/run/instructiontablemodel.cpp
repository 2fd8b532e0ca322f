/*
 * Serves the grid's rows from the session's instruction list. The row count is cached in rows_ and
 * changes only inside a model reset on compiled, while the cell text is read from the machine on
 * each data() call. Roles other than display are answered only for column 0 of an instruction row,
 * where breakpointData() gives the dot, the tooltip and the accessible text, and
 * breakpointsChanged refreshes only that column. The two icons are built once: a red dot and a
 * transparent one of the same size.
 */
#include "windows/run/instructiontablemodel.h"

#include "windows/run/machinesession.h"
#include "windows/widgets/colours.h"
#include "windows/widgets/shownname.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace velmora {

namespace {

const std::array<const char *, 5> kColumnTitles{"Stato corrente", "Simbolo letto", "Stato futuro",
                                                "Simbolo scritto", "Spostamento"};

// Drawn large, for the view to scale down to its icon size; the same in a selected row, where a
// style would tint it.
QIcon iconOf(const QColor &dot)
{
    // The pixmap starts transparent, and an invalid colour leaves it so, which gives an icon of
    // the same size with nothing drawn.
    constexpr int kSize = 64;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    if (dot.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(4, 4, kSize - 8, kSize - 8));
    }
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace

InstructionTableModel::InstructionTableModel(const MachineSession &session, QObject *parent)
    : QAbstractTableModel(parent)
    , session_(session)
    , breakpointDot_(iconOf(clRed))
    , noBreakpoint_(iconOf(QColor()))
{
    connect(&session_, &MachineSession::compiled, this, [this] {
        beginResetModel();
        // One row per instruction plus the trailing empty row: three instructions give four rows,
        // and no program gives none.
        rows_ = session_.hasProgram() ? static_cast<int>(session_.machine().Istruzioni().size()) + 1
                                      : 0;
        endResetModel();
    });
    connect(&session_, &MachineSession::breakpointsChanged, this, [this] {
        // rows_ - 2 is the last instruction row, before the empty one; with rows_ at 1 there is no
        // instruction, so nothing is signalled.
        if (rows_ > 1)
            Q_EMIT dataChanged(index(0, 0), index(rows_ - 2, 0));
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
    if (!index.isValid())
        return {};
    const auto &istruzioni = session_.machine().Istruzioni();
    const auto row = static_cast<std::size_t>(index.row());
    // The empty last row and the columns after the first get nothing for these roles.
    if (role != Qt::DisplayRole)
        return index.column() == 0 && row < istruzioni.size() ? breakpointData(row, role)
                                                              : QVariant();
    // The empty last row shows empty text in each of its columns.
    if (row >= istruzioni.size())
        return QString();
    const TIStruzione &ins = istruzioni[row];
    // Ordered as kColumnTitles, so the column index picks the field.
    const std::string *const fields[] = {&ins.StatoCorrente, &ins.SimboloLetto, &ins.StatoFuturo,
                                         &ins.SimboloScritto, &ins.Spostamento};
    return shownName(*fields[index.column()]);
}

QVariant InstructionTableModel::breakpointData(std::size_t row, int role) const
{
    const bool breakpoint = session_.hasBreakpoint(row);
    // Each instruction row carries an icon, the transparent one when it has no breakpoint.
    if (role == Qt::DecorationRole)
        return breakpoint ? breakpointDot_ : noBreakpoint_;
    // Without a breakpoint, the tooltip and the accessible roles are left to the view's defaults.
    if (!breakpoint)
        return {};
    switch (role) {
    case Qt::AccessibleTextRole:
        // Reads the row's first cell through data(), so a screen reader hears the current state
        // and then the note. A row whose current state is "q0" reads as "q0, punto di arresto".
        return data(index(static_cast<int>(row), 0), Qt::DisplayRole).toString() +
               QStringLiteral(", punto di arresto");
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Punto di arresto: l'esecuzione si ferma prima di applicare questa "
                              "istruzione (F9 o un clic sul punto rosso lo toglie)");
    default:
        return {};
    }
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
