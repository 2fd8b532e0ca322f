#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class MachineSession;

// Saves the trace of the session's latest run with steps (MachineSession::tracedRun) as CSV, at
// the path that choosePath asks the user for when there is such a run. Gives the log's line for
// what came of it, or nothing when the user cancelled.
std::optional<QString> saveTrace(const MachineSession &session,
                                 const std::function<std::optional<QString>()> &choosePath);

} // namespace velmora
