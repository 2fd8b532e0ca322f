#pragma once

#include "export/dotrenderer.h"
#include "machine/istruzione.h"

#include <QString>

#include <functional>
#include <string_view>
#include <vector>

namespace velmora {

// Writes the state diagram to the DOT file and renders it to PNG, then SVG, beside it, handing
// each stage's log line to log: "Creazione file: …" before the file is written, then one line
// per run of dot (only one when dot is not found or the first run timed out). Throws FileError
// when the DOT file cannot be written; rendering raises nothing.
void writeStateDiagram(const QString &dotPath, const std::vector<TIStruzione> &instructions,
                       std::string_view currentState,
                       const std::function<void(const QString &)> &log,
                       std::chrono::seconds dotTimeLimit = kDotTimeLimit);

} // namespace velmora
