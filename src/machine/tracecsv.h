#pragma once

#include "machine/runhistory.h"

#include <cstdint>
#include <string>

namespace velmora {

// The most steps that a trace holds; a longer run is traced from its start up to this many.
inline constexpr std::uint64_t kTraceRowLimit = 1'000'000;

// The trace of the run as comma-separated values by RFC 4180, for a spreadsheet: a line of
// column titles, then a line per step (see TraceRow), each line ending in "\r\n" as the RFC
// has it. A field that holds a '"', a ',' or a line break is put in double quotes with each
// '"' doubled; states and symbols can hold '"'.
std::string traceCsv(const RunHistory &history, std::uint64_t maxRows = kTraceRowLimit);

// The steps that the trace of a run holds: from first to last of the run's total, counted from
// the compile. A trace starts at the earliest step that the history keeps.
struct TraceSpan
{
    std::uint64_t first;
    std::uint64_t last;
    std::uint64_t total;
};
TraceSpan traceSpan(const RunHistory &history, std::uint64_t maxRows = kTraceRowLimit);

} // namespace velmora
