#pragma once

#include <QString>

// The file-name rules. Both "/" and "\\" count as folder separators.
namespace velmora {

// Replaces the file name's last extension (from its last "." on) with ext, which is given with
// its dot or is empty. A name without extension, or whose only dot is its first character,
// gets ext appended.
QString ChangeFileExt(const QString &path, const QString &ext);

// Everything after the last separator; the whole path when it holds none.
QString ExtractFileName(const QString &path);

} // namespace velmora
