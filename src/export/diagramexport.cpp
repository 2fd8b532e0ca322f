#include "export/diagramexport.h"

#include "export/dotgraph.h"
#include "export/dotrenderer.h"
#include "export/exportlog.h"
#include "files/programfile.h"

namespace velmora {

void writeStateDiagram(const QString &dotPath, const std::vector<TIStruzione> &instructions,
                       std::string_view currentState,
                       const std::function<void(const QString &)> &log,
                       std::chrono::seconds dotTimeLimit)
{
    const std::string text = stateDiagramDot(instructions, currentState);
    log(exportlog::creatingFile(dotPath));
    SaveToFile(dotPath, text);
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
        const RenderOutcome outcome = renderDot(dotPath, format, dotTimeLimit);
        log(exportlog::rendered(outcome));
        // The second run would not find dot either, or would wait as long again.
        if (outcome.result == RenderOutcome::Result::DotNotFound ||
            outcome.result == RenderOutcome::Result::DotTimedOut)
            break;
    }
}

} // namespace velmora
