/*
 * Wraps QFileDialog in an object that is set up and then run. nameFilters turns the "|"-separated
 * Filter into Qt name filters. Execute sets the accept mode, filters, default suffix and starting
 * folder, then writes back FileName, FilterIndex and the remembered folder. ExecuteSave runs
 * Execute again while the path a name would be saved under is some other existing file, so the
 * dialog's replace question covers that file too.
 */
#include "windows/widgets/filedialog.h"

#include "files/pathnames.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velmora {

namespace {

// "Programma Automa|*.vlm" is shown as "Programma Automa (*.vlm)"; "A|*.a|B|*.b" as two
// filters.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A filter with no "|" is used as it stands; with an odd number of parts the last, unpaired
    // one is dropped.
    if (parts.size() < 2)
        return {filter};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters += QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters;
}

// "png" for a filter "Immagine PNG (*.png)"; empty unless its pattern is one "*.ext".
QString suffixOf(const QString &nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf(QStringLiteral("(*."));
    if (open < 0 || !nameFilter.endsWith(QLatin1Char(')')))
        return {};
    // For "Immagine PNG (*.png)", open is the index of "(*.", so the suffix starts three
    // characters later and ends before the closing bracket: "png".
    const QString suffix = nameFilter.mid(open + 3, nameFilter.size() - open - 4);
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char(' ')) ? QString()
                                                                                  : suffix;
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
    const QStringList filters = nameFilters(Filter);
    dialog.setNameFilters(filters);
    const QString extension =
        DefaultExt.startsWith(QLatin1Char('.')) ? DefaultExt.mid(1) : DefaultExt;
    // Qt would give the extension also to the name of a file that exists: an open dialog gives
    // it below, by the rule.
    if (kind_ == Kind::Save)
        dialog.setDefaultSuffix(extension);
    if (filters.size() > 1) {
        // A name typed without extension takes that of the filter chosen.
        const auto followFilter = [&dialog](const QString &filter) {
            if (const QString suffix = suffixOf(filter); !suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        };
        // FilterIndex counts from 1; an index outside the list falls back to the first filter.
        const QString first = filters.value(FilterIndex - 1, filters.constFirst());
        dialog.selectNameFilter(first);
        followFilter(first);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    const QFileInfo start(FileName);
    // A relative name opens in the last folder chosen when there is one; an absolute name, or any
    // name before a folder was chosen, sets the folder from its own path.
    if (!FileName.isEmpty() && (start.isAbsolute() || lastFolder_.isEmpty()))
        dialog.setDirectory(start.absolutePath());
    else if (!lastFolder_.isEmpty())
        dialog.setDirectory(lastFolder_);
    if (!FileName.isEmpty())
        dialog.selectFile(start.fileName());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    // The open dialog appends the extension only when the chosen name is no existing file and
    // ChangeFileExt with an empty extension leaves it unchanged.
    if (kind_ == Kind::Open && !extension.isEmpty() && !QFileInfo::exists(FileName) &&
        ChangeFileExt(FileName, QString()) == FileName)
        FileName += QLatin1Char('.') + extension;
    // A selected filter missing from the list gives indexOf -1, so FilterIndex becomes 0.
    FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    lastFolder_ = QFileInfo(FileName).absolutePath();
    return true;
}

std::optional<QString>
FileDialog::ExecuteSave(const std::function<QString(const QString &)> &savedAs)
{
    const auto target = [&] { return savedAs ? savedAs(FileName) : FileName; };
    if (!Execute())
        return std::nullopt;
    QString path = target();
    // Each round reopens the dialog on the existing target so its replace question applies to it.
    // The loop ends once the target is the chosen name itself or no existing file.
    while (path != FileName && QFileInfo(path).isFile()) {
        FileName = path;
        if (!Execute())
            return std::nullopt;
        path = target();
    }
    return path;
}

} // namespace velmora
