#pragma once

#include "support/testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace velmora {

// Sets PATH for one test and puts the old value back afterwards.
class SearchPath
{
public:
    explicit SearchPath(const QString &value)
        : saved_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(value));
    }
    ~SearchPath() { qputenv("PATH", saved_); }
    SearchPath(const SearchPath &) = delete;
    SearchPath &operator=(const SearchPath &) = delete;

private:
    QByteArray saved_;
};

// A stand-in for dot: a shell script, executable.
inline void writeScript(const QString &path, const QByteArray &body)
{
    writeBytes(path, body.startsWith("#!") ? body : "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A folder to put on PATH: it holds a fake dot running script, or no dot when script is empty.
inline QString binFolder(const QTemporaryDir &dir, const QByteArray &script)
{
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkdir(bin);
    if (!script.isEmpty())
        writeScript(bin + QStringLiteral("/dot"), script);
    return bin;
}

} // namespace velmora
