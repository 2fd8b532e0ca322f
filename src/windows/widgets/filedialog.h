#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

// An open or save dialog that is set up before each use: Filter ("description|*.ext", or
// several such pairs joined by "|"), DefaultExt (".ext", given to a typed name without
// extension; by an open dialog only when the name names no existing file), FilterIndex (of several
// filters, the one shown first, counted from 1; after Execute, the one chosen) and FileName (the
// starting name; after Execute, the chosen path). It uses the desktop's own dialog where there is
// one, opens in the folder last chosen in it, and the save dialog asks before it replaces a file.
class FileDialog final
{
public:
    enum class Kind { Open, Save };

    FileDialog(Kind kind, QWidget *parent);

    QString Filter;
    QString DefaultExt;
    int FilterIndex = 1;
    QString FileName;

    // Shows the dialog; true when the user chose a file, false when they cancelled.
    bool Execute();
    // Shows a save dialog and gives the path to save under, or nothing when the user cancelled.
    // savedAs gives the path that a chosen name is saved under (with FilterIndex the filter
    // chosen), the name itself unless given. When that is another file that exists, the dialog
    // opens again on it, so that it asks before that file is replaced too.
    std::optional<QString> ExecuteSave(const std::function<QString(const QString &)> &savedAs = {});

private:
    Kind kind_;
    QWidget *parent_;
    QString lastFolder_;
};

} // namespace velmora
