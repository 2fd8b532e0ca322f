#include "files/fileerror.h"

#include <QDir>
#include <QFileDevice>

#include <cerrno>

namespace velmora {
namespace {

std::string message(FileError::Action action, const QString &path, const QString &reason)
{
    const QString text = action == FileError::Action::Read
                             ? QStringLiteral("Impossibile leggere il file \"%1\": %2")
                             : QStringLiteral("Impossibile scrivere il file \"%1\": %2");
    return text.arg(QDir::toNativeSeparators(path), reason).toStdString();
}

struct SystemReason
{
    int code;
    const char *words;
    // When writing, if the words differ: a save creates its file, so a missing entry is the
    // folder.
    const char *writeWords = nullptr;
};

// Every reason that opening, reading, writing or replacing a file can give.
constexpr SystemReason kSystemReasons[] = {
    {ENOENT, "file inesistente", "cartella inesistente"},
    {EACCES, "permesso negato"},
    {EPERM, "operazione non permessa"},
    {EISDIR, "è una cartella"},
    {ENOTDIR, "una parte del percorso non è una cartella"},
    {ENAMETOOLONG, "nome troppo lungo"},
    {ELOOP, "troppi collegamenti simbolici nel percorso"},
    {EMFILE, "troppi file aperti"},
    {ENFILE, "troppi file aperti nel sistema"},
    {ENOSPC, "spazio esaurito sul disco"},
    {EDQUOT, "spazio concesso sul disco esaurito"},
    {EROFS, "il disco è in sola lettura"},
    {EFBIG, "file troppo grande"},
    {EOVERFLOW, "file troppo grande"},
    {EIO, "errore di lettura o scrittura del disco"},
    {ETXTBSY, "file in uso"},
    {EBUSY, "file o dispositivo occupato"},
    {EEXIST, "il file esiste già"},
    {EXDEV, "non si può spostare il file su un altro disco"},
    {ENOMEM, "memoria esaurita"},
    {ENXIO, "dispositivo inesistente"},
    {ENODEV, "dispositivo inesistente"},
    {EAGAIN, "risorsa momentaneamente non disponibile"},
    {EINTR, "operazione interrotta"},
    {EINVAL, "operazione non valida per questo file"},
    {ESTALE, "file non più disponibile sul disco di rete"},
};

} // namespace

QString italianReason(FileError::Action action, const QString &reason)
{
    // Qt's own reasons.
    if (reason == u"file to open is a directory" || reason == u"Filename refers to a directory")
        return QStringLiteral("è una cartella");
    if (reason.startsWith(u"Existing file ") && reason.endsWith(u" is not writable"))
        return QStringLiteral("il file esistente non si può scrivere");
    if (reason == u"Unknown error")
        return QStringLiteral("errore sconosciuto");
    // The system's, in the words Qt gives them, whatever the language.
    for (const SystemReason &r : kSystemReasons) {
        if (reason == qt_error_string(r.code))
            return QString::fromUtf8(
                action == FileError::Action::Write && r.writeWords ? r.writeWords : r.words);
    }
    return reason;
}

FileError::FileError(Action action, const QString &path, const QFileDevice &device)
    : FileError(action, path, italianReason(action, device.errorString()))
{}

FileError::FileError(Action action, const QString &path, const QString &reason)
    : std::runtime_error(message(action, path, reason))
{}

} // namespace velmora
