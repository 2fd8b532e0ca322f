#include "diagramexport.h"

#include "dotgraph.h"
#include "dotrenderer.h"
#include "exportlog.h"
#include "programfile.h"

namespace velmora {

void writeStateDiagram(const QString &dotPath, const std::vector<TIStruzione> &istruzioni,
                       std::string_view statoCorrente,
                       const std::function<void(const QString &)> &log)
{
    const std::string text = stateDiagramDot(istruzioni, statoCorrente);
    log(exportlog::creatingFile(dotPath));
    SaveToFile(dotPath, text);
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
        const RenderOutcome outcome = renderDot(dotPath, format);
        log(exportlog::rendered(outcome));
        if (outcome.result == RenderOutcome::Result::DotNotFound)
            break; // the second run would not find it either
    }
}

} // namespace velmora
