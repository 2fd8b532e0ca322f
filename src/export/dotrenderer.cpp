#include "export/dotrenderer.h"

#include "files/pathnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace velmora {
namespace {

// What a tool that failed says last is usually why; the lines before it lead up to it.
constexpr qsizetype kFailureLines = 3;

QString lastLines(const QByteArray &output)
{
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.sliced(std::max<qsizetype>(0, lines.size() - kFailureLines))
        .join(QStringLiteral(" · "));
}

// A name in the picture's folder that no file has. The file reserving it goes again at once, so
// that dot creates its own with the usual permissions. Empty when the folder takes no new file.
QString reserveNameBeside(const QString &picturePath)
{
    QTemporaryFile reserved(picturePath + QStringLiteral(".XXXXXX"));
    if (!reserved.open())
        return {};
    return reserved.fileName();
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
    const QString said = lastLines(dot.readAllStandardError());
    if (dot.exitStatus() == QProcess::CrashExit) {
        const QString killed = QStringLiteral("terminato in modo anomalo");
        return said.isEmpty() ? killed : killed + QStringLiteral(": ") + said;
    }
    if (!said.isEmpty())
        return said;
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

    // dot writes beside the picture and its file takes the picture's place only when dot ended
    // well, so that a failed or stopped run leaves an earlier picture as it was.
    // In a folder that takes no new file dot writes the picture itself, as far as it can.
    const QString reserved = reserveNameBeside(outcome.picturePath);
    const QString written = reserved.isEmpty() ? outcome.picturePath : reserved;
    const auto discard = qScopeGuard([&reserved] {
        if (!reserved.isEmpty())
            QFile::remove(reserved);
    });

    QProcess dot;
    dot.setStandardInputFile(QProcess::nullDevice());
    dot.setStandardOutputFile(QProcess::nullDevice());
    dot.start(program, {png ? QStringLiteral("-Tpng") : QStringLiteral("-Tsvg"), dotPath,
                        QStringLiteral("-o"), written});
    if (!dot.waitForStarted(-1))
        return outcome;
    if (!dot.waitForFinished(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(timeLimit).count()))) {
        dot.kill();
        dot.waitForFinished(-1);
        outcome.result = RenderOutcome::Result::DotTimedOut;
        outcome.failure = stoppedAtTimeLimit(timeLimit);
        return outcome;
    }

    // rename() replaces the earlier picture in one step.
    if (dot.exitStatus() == QProcess::NormalExit && dot.exitCode() == 0 &&
        QFileInfo(written).isFile() &&
        (reserved.isEmpty() ||
         std::rename(QFile::encodeName(reserved).constData(),
                     QFile::encodeName(outcome.picturePath).constData()) == 0)) {
        outcome.result = RenderOutcome::Result::Produced;
    } else {
        outcome.result = RenderOutcome::Result::DotFailed;
        outcome.failure = dotFailure(dot);
    }
    return outcome;
}

} // namespace velmora
