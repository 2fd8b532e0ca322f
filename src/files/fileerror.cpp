#include "files/fileerror.h"

#include <QDir>

namespace velmora {
namespace {

std::string message(FileError::Action action, const QString &path, const QString &reason)
{
    const QString text = action == FileError::Action::Read
                             ? QStringLiteral("Impossibile leggere il file \"%1\": %2")
                             : QStringLiteral("Impossibile scrivere il file \"%1\": %2");
    return text.arg(QDir::toNativeSeparators(path), reason).toStdString();
}

} // namespace

FileError::FileError(Action action, const QString &path, const QString &reason)
    : std::runtime_error(message(action, path, reason))
{}

} // namespace velmora
