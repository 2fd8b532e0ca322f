#pragma once

#include <string_view>
#include <vector>

// Runs the benchmarks of a program and then prints how pairs of them compare, each against a
// target, so that speed goals read as one figure per line rather than raw times.
namespace velmora::bench {

// A ratio of two benchmarks' figures: rates (iterations per second) or times per iteration.
enum class Quantity { Rate, Time };
enum class Bound { AtLeast, AtMost };
// CPU time of the benchmark's thread, or wall-clock time for work spread over threads.
enum class Clock { Cpu, Wall };

struct Ratio
{
    std::string_view numerator;
    std::string_view denominator;
    Quantity quantity;
    Bound bound;
    double target;
    Clock clock = Clock::Cpu;
};

// A figure that a benchmark works out itself within its run, such as a ratio of memory sizes:
// one of its counters.
struct CounterLimit
{
    std::string_view benchmark;
    std::string_view counter;
    Bound bound;
    double target;
};

// Does what BENCHMARK_MAIN does, then prints every ratio and counter with "pass" or "FAIL".
// Returns the exit status: non-zero when one misses its target or one of its benchmarks failed.
int runAndCompare(int argc, char **argv, const std::vector<Ratio> &ratios,
                  const std::vector<CounterLimit> &counters = {});

} // namespace velmora::bench
