#include "windows/run/tracefile.h"

#include "files/programfile.h"
#include "machine/tracecsv.h"
#include "windows/run/machinesession.h"
#include "windows/run/runtexts.h"
#include "windows/widgets/waitcursor.h"

namespace velmora {

std::optional<QString> saveTrace(const MachineSession &session,
                                 const std::function<std::optional<QString>()> &choosePath)
{
    if (!session.tracedRun())
        return nothingToTrace();
    const std::optional<QString> path = choosePath();
    // A run to the end may have gone on while the dialog was open.
    const RunHistory *run = session.tracedRun();
    if (!path || !run)
        return std::nullopt;
    {
        const auto restoreCursor = waitCursor();
        saveFileBytes(*path, traceCsv(*run));
    }
    return traceSaved(*path, traceSpan(*run));
}

} // namespace velmora
