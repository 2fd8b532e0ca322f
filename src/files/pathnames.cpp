#include "files/pathnames.h"

#include "textrules/filenames.h"

namespace velmora {

QString ChangeFileExt(const QString &path, const QString &ext)
{
    return QString::fromStdString(ChangeFileExt(path.toStdString(), ext.toStdString()));
}

QString ExtractFileName(const QString &path)
{
    return QString::fromStdString(ExtractFileName(path.toStdString()));
}

} // namespace velmora
