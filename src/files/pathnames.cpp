#include "files/pathnames.h"

namespace velmora {
namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The position of the last character that satisfies matches, or -1.
template<typename Predicate>
qsizetype findLast(const QString &path, Predicate matches)
{
    qsizetype at = path.size() - 1;
    while (at >= 0 && !matches(path[at]))
        --at;
    return at;
}

} // namespace

QString ChangeFileExt(const QString &path, const QString &ext)
{
    const qsizetype last = findLast(path, [](QChar c) { return c == u'.' || isSeparator(c); });
    // A dot that begins the file name (".prog") starts no extension.
    const bool extensionDot = last > 0 && path[last] == u'.' && !isSeparator(path[last - 1]);
    return (extensionDot ? path.left(last) : path) + ext;
}

QString ExtractFileName(const QString &path)
{
    return path.mid(findLast(path, isSeparator) + 1);
}

} // namespace velmora
