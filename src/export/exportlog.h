#pragma once

#include "export/dotrenderer.h"

#include <QString>

// Every line that the diagram export writes to its log.
namespace velmora::exportlog {

QString nothingToExport();                    // "Nulla da esportare"
QString started(const QString &dotPath);      // "Export DOT: " and the path
QString creatingFile(const QString &dotPath); // "Creazione file: " and the path
// "Produzione immagine: " or "Produzione grafico: " and the picture's path,
// "dot non trovato: installare Graphviz", or "Errore di dot: " and what went wrong.
QString rendered(const RenderOutcome &outcome);
QString finished(); // "Export DOT terminato"

} // namespace velmora::exportlog
