#pragma once

#include <QString>

#include <stdexcept>

class QFileDevice;

namespace velmora {

// A file that could not be read or written. The message (UTF-8) names the file by its native
// path and says why in Italian; it is meant for the error report as it stands.
class FileError : public std::runtime_error
{
public:
    enum class Action { Read, Write };

    // Why: the device's error, in Italian words.
    FileError(Action action, const QString &path, const QFileDevice &device);
    // Why, in Italian already.
    FileError(Action action, const QString &path, const QString &reason);
};

// The Italian words for a reason that Qt gives when reading or writing a file fails: the
// system's reasons and Qt's own. A reason it does not know comes back as it is.
QString italianReason(FileError::Action action, const QString &reason);

} // namespace velmora
