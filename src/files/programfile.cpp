#include "files/programfile.h"

#include "files/fileerror.h"
#include "textrules/linerules.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace velmora {
namespace {

std::string withLineRules(std::string_view text)
{
    return joinLines(splitLines(text));
}

std::string fromUtf16(std::string_view bytes, QStringDecoder::Encoding encoding)
{
    // The caller has taken the mark off: a U+FEFF that follows is text.
    QStringDecoder decode(encoding, QStringDecoder::Flag::Stateless |
                                        QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

// The file's bytes with a byte-order mark, if any, resolved: what stays is plain bytes.
std::string withoutByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return fromUtf16(bytes.substr(2), QStringDecoder::Utf16LE);
    if (bytes.starts_with("\xFE\xFF"))
        return fromUtf16(bytes.substr(2), QStringDecoder::Utf16BE);
    return std::string(bytes);
}

} // namespace

std::string LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Action::Read, path, file.errorString());
    // Reading one byte past the limit tells a file that is too large, also one whose size the
    // system does not know beforehand.
    const QByteArray bytes = file.read(kMaxProgramFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::Action::Read, path, file.errorString());
    if (bytes.size() > kMaxProgramFileBytes)
        throw FileError(
            FileError::Action::Read, path,
            QStringLiteral("supera il limite di %1 MB").arg(kMaxProgramFileBytes / (1024 * 1024)));
    return withLineRules(withoutByteOrderMark(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

void SaveToFile(const QString &path, std::string_view text)
{
    saveFileBytes(path, withLineRules(text));
}

void saveFileBytes(const QString &path, std::string_view bytes)
{
    QSaveFile file(path);
    // The replace goes through a new file in the folder; a file that may be written in a folder
    // that takes no new file is written in place instead.
    const QFileInfo existing(path);
    if (existing.isFile() && existing.isWritable() &&
        !QFileInfo(existing.absolutePath()).isWritable())
        file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(FileError::Action::Write, path, file.errorString());
    // Qt takes a short write (a full disk) for success and would commit the truncated file;
    // writing the rest makes the system give its reason. The uncommitted file is discarded.
    for (std::size_t written = 0; written < bytes.size();) {
        const qint64 count =
            file.write(bytes.data() + written, static_cast<qint64>(bytes.size() - written));
        if (count <= 0)
            throw FileError(FileError::Action::Write, path, file.errorString());
        written += static_cast<std::size_t>(count);
    }
    if (!file.commit())
        throw FileError(FileError::Action::Write, path, file.errorString());
}

} // namespace velmora
