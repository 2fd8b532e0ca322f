#include "export/exportlog.h"

namespace velmora::exportlog {

QString nothingToExport()
{
    return QStringLiteral("Nulla da esportare");
}

QString started(const QString &dotPath)
{
    return QStringLiteral("Export DOT: ") + dotPath;
}

QString creatingFile(const QString &dotPath)
{
    return QStringLiteral("Creazione file: ") + dotPath;
}

QString rendered(const RenderOutcome &outcome)
{
    switch (outcome.result) {
    case RenderOutcome::Result::Produced:
        return (outcome.format == PictureFormat::Png ? QStringLiteral("Produzione immagine: ")
                                                     : QStringLiteral("Produzione grafico: ")) +
               outcome.picturePath;
    case RenderOutcome::Result::DotNotFound:
        return QStringLiteral("dot non trovato: installare Graphviz");
    case RenderOutcome::Result::DotFailed:
    case RenderOutcome::Result::DotTimedOut:
        return QStringLiteral("Errore di dot: ") + outcome.failure;
    }
    return {};
}

QString finished()
{
    return QStringLiteral("Export DOT terminato");
}

} // namespace velmora::exportlog
