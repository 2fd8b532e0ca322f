#pragma once

#include <benchmark/benchmark.h>

namespace velmora::bench {

// A binary counter stepped with nothing but integers: the cost a step cannot go below, and the
// yardstick that the benchmark programs measure against in their own runs.
void BM_ReferenceDenseLoop(benchmark::State &state);

} // namespace velmora::bench
