#include "export/dotrenderer.h"

#include "files/pathnames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace velmora {
namespace {

QString firstLine(const QByteArray &output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}

} // namespace

// A relative folder in PATH, such as ".", would find a dot in the working folder; and
// findExecutable() searches all of PATH when it is given no folders.
QString findDot()
{
    QStringList folders;
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    for (const QString &folder : path.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders += folder;
    }
    return folders.isEmpty() ? QString()
                             : QStandardPaths::findExecutable(QStringLiteral("dot"), folders);
}

QString dotFailure(QProcess &dot)
{
    if (const QString line = firstLine(dot.readAllStandardError()); !line.isEmpty())
        return line;
    if (dot.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("terminato in modo anomalo");
    if (dot.exitCode() != 0)
        return QString::number(dot.exitCode());
    return QStringLiteral("nessun file prodotto");
}

QString stoppedAtTimeLimit(std::chrono::seconds timeLimit)
{
    return QStringLiteral("interrotto dopo %1 s").arg(timeLimit.count());
}

RenderOutcome renderDot(const QString &dotPath, PictureFormat format,
                        std::chrono::seconds timeLimit)
{
    const bool png = format == PictureFormat::Png;
    RenderOutcome outcome;
    outcome.format = format;
    outcome.picturePath =
        ChangeFileExt(dotPath, png ? QStringLiteral(".png") : QStringLiteral(".svg"));

    const QString program = findDot();
    if (program.isEmpty())
        return outcome;

    QFile::remove(outcome.picturePath);
    // Should the old picture resist removal, only a rewritten one counts.
    const QDateTime leftOver = QFileInfo(outcome.picturePath).lastModified();

    QProcess dot;
    dot.setStandardInputFile(QProcess::nullDevice());
    dot.setStandardOutputFile(QProcess::nullDevice());
    dot.start(program, {png ? QStringLiteral("-Tpng") : QStringLiteral("-Tsvg"), dotPath,
                        QStringLiteral("-o"), outcome.picturePath});
    if (!dot.waitForStarted(-1))
        return outcome;
    if (!dot.waitForFinished(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(timeLimit).count()))) {
        dot.kill();
        dot.waitForFinished(-1);
        QFile::remove(outcome.picturePath);
        outcome.result = RenderOutcome::Result::DotTimedOut;
        outcome.failure = stoppedAtTimeLimit(timeLimit);
        return outcome;
    }

    const QFileInfo picture(outcome.picturePath);
    const bool written = picture.isFile() && picture.lastModified() != leftOver;
    if (dot.exitStatus() == QProcess::NormalExit && dot.exitCode() == 0 && written) {
        outcome.result = RenderOutcome::Result::Produced;
    } else {
        outcome.result = RenderOutcome::Result::DotFailed;
        outcome.failure = dotFailure(dot);
    }
    return outcome;
}

} // namespace velmora
