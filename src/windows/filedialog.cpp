/*
 * Wraps a QFileDialog for opening or saving one file. Execute reads Filter, DefaultExt and
 * FileName before it shows the dialog. On acceptance it writes the chosen path back to FileName
 * and keeps its folder as the start of the next call.
 */
#include "windows/filedialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velmora {

namespace {

// "Programma Automa|*.vlm" is shown as "Programma Automa (*.vlm)".
QString nameFilter(const QString &filter)
{
    // Only the first bar splits the filter, so "A|*.x|y" becomes "A (*.x|y)"; a filter without a
    // bar is passed on as it is.
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return QStringLiteral("%1 (%2)").arg(filter.left(bar), filter.mid(bar + 1));
}

} // namespace

FileDialog::FileDialog(Kind kind, QWidget *parent)
    : kind_(kind)
    , parent_(parent)
{}

bool FileDialog::Execute()
{
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(kind_ == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter(Filter));
    dialog.setDefaultSuffix(DefaultExt.startsWith(QLatin1Char('.')) ? DefaultExt.mid(1)
                                                                    : DefaultExt);
    const QFileInfo start(FileName);
    // An absolute FileName always chooses the folder; a relative one does only while no folder is
    // remembered, and then absolutePath resolves it against the current directory.
    if (!FileName.isEmpty() && (start.isAbsolute() || lastFolder_.isEmpty()))
        dialog.setDirectory(start.absolutePath());
    else if (!lastFolder_.isEmpty())
        dialog.setDirectory(lastFolder_);
    if (!FileName.isEmpty())
        dialog.selectFile(start.fileName());

    // A cancel leaves FileName and lastFolder_ as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    lastFolder_ = QFileInfo(FileName).absolutePath();
    return true;
}

} // namespace velmora
