#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace velmora {

// Sets PATH for the life of the object and puts the old value back afterwards.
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

} // namespace velmora
