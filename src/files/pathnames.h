#pragma once

#include <QString>

// The file-name rules of filenames.h for Qt paths.
namespace velmora {

QString ChangeFileExt(const QString &path, const QString &ext);
QString ExtractFileName(const QString &path);

} // namespace velmora
