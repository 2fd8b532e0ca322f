#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// A file that could not be read or written. The message (UTF-8) names the file by its native
// path and gives the system's reason; it is meant for the error report as it stands.
class FileError : public std::runtime_error
{
public:
    enum class Action { Read, Write };

    FileError(Action action, const QString &path, const QString &reason);
};

} // namespace velmora
