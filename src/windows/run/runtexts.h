#pragma once

#include "machine/runhistory.h"
#include "machine/tracecsv.h"

#include <QString>

#include <cstdint>
#include <optional>

// What the window says about a run: its status line and the log lines of its trace.
namespace velmora {

// A count of steps with the Italian grouping of thousands.
QString stepCount(std::uint64_t steps);

// "Passi: N", the steps applied since the compile, followed by why the run stands still when it
// halted ("Fermo: nessuna istruzione per (STATO, SIMBOLO)", the state and the symbol as the grid
// shows them) or when a run to the end paused, or by the cycle that the run is in, once it is
// known and the machine has reached it ("in ciclo dal passo μ (periodo λ)"). Where a run to the
// end stopped at that cycle, the line says only that the machine never halts ("Non si ferma: dal
// passo μ ripete la stessa configurazione ogni λ passi").
QString runStatusText(std::uint64_t steps, const std::optional<Halt> &halt, bool paused,
                      const std::optional<Cycle> &cycle, bool stoppedAtCycle);
// "Passi: N" followed by where a run stopped at a breakpoint: "Fermo al punto di arresto: (STATO,
// SIMBOLO)", the state and the symbol as the grid shows them.
QString breakpointStatusText(std::uint64_t steps, const Halt &at);

QString nothingToTrace(); // "Nessun passo da salvare"
// The trace saved at path holds these steps of its run; the line tells why it is not the whole
// run when it is not.
QString traceSaved(const QString &path, const TraceSpan &span);

} // namespace velmora
