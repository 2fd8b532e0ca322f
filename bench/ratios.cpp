#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace velmora::bench {

namespace {

// Shows the runs as the command line asked and keeps each benchmark's CPU and wall-clock time
// per iteration in seconds, whatever unit it is shown in; with repetitions, the median stands for
// the benchmark.
class CollectingReporter : public benchmark::BenchmarkReporter
{
public:
    explicit CollectingReporter(benchmark::BenchmarkReporter &display)
        : display_(display)
    {}

    bool ReportContext(const Context &context) override { return display_.ReportContext(context); }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        display_.ReportRuns(runs);
        for (const auto &run : runs) {
            const std::string name = run.run_name.str();
            if (run.error_occurred) {
                failed_.insert(name);
                continue;
            }
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedCPUTime() / unit, run.GetAdjustedRealTime() / unit};
            if (run.run_type == Run::RT_Iteration) {
                times_.try_emplace(name, times);
                counters_.try_emplace(name, run.counters);
            } else if (run.aggregate_name == "median") {
                times_.insert_or_assign(name, times);
                counters_.insert_or_assign(name, run.counters);
            }
        }
    }

    void Finalize() override { display_.Finalize(); }

    bool failed(std::string_view name) const { return failed_.contains(std::string(name)); }

    std::optional<double> time(std::string_view name, Clock clock) const
    {
        const auto it = times_.find(std::string(name));
        if (it == times_.end())
            return std::nullopt;
        const double seconds = clock == Clock::Cpu ? it->second.cpu : it->second.wall;
        if (seconds <= 0)
            return std::nullopt;
        return seconds;
    }

    std::optional<double> counter(std::string_view name, std::string_view counter) const
    {
        const auto it = counters_.find(std::string(name));
        if (it == counters_.end())
            return std::nullopt;
        const auto found = it->second.find(std::string(counter));
        if (found == it->second.end())
            return std::nullopt;
        return found->second.value;
    }

private:
    struct Times
    {
        double cpu;
        double wall;
    };

    benchmark::BenchmarkReporter &display_;
    std::map<std::string, Times> times_;
    std::map<std::string, benchmark::UserCounters> counters_;
    std::set<std::string> failed_;
};

const char *boundSign(Bound bound)
{
    return bound == Bound::AtLeast ? ">=" : "<=";
}

bool within(double value, Bound bound, double target)
{
    return bound == Bound::AtLeast ? value >= target : value <= target;
}

bool printRatio(const Ratio &ratio, const CollectingReporter &reporter)
{
    const char *const quantity = ratio.quantity == Quantity::Rate
                                     ? (ratio.clock == Clock::Cpu ? "rate" : "wall rate")
                                     : (ratio.clock == Clock::Cpu ? "time" : "wall time");
    const char *const bound = boundSign(ratio.bound);
    std::printf("%s(%.*s) / %s(%.*s)", quantity, static_cast<int>(ratio.numerator.size()),
                ratio.numerator.data(), quantity, static_cast<int>(ratio.denominator.size()),
                ratio.denominator.data());
    if (reporter.failed(ratio.numerator) || reporter.failed(ratio.denominator)) {
        std::printf(" = ?  target %s %.3g  FAIL (a benchmark failed)\n", bound, ratio.target);
        return false;
    }
    const auto num = reporter.time(ratio.numerator, ratio.clock);
    const auto den = reporter.time(ratio.denominator, ratio.clock);
    if (!num || !den) {
        // Left out by a filter on the command line.
        std::printf(" = ?  target %s %.3g  not run\n", bound, ratio.target);
        return true;
    }
    const double value = ratio.quantity == Quantity::Rate ? *den / *num : *num / *den;
    const bool pass = within(value, ratio.bound, ratio.target);
    std::printf(" = %.3f  target %s %.3g  %s\n", value, bound, ratio.target,
                pass ? "pass" : "FAIL");
    return pass;
}

bool printCounter(const CounterLimit &limit, const CollectingReporter &reporter)
{
    const char *const bound = boundSign(limit.bound);
    std::printf("%.*s of %.*s", static_cast<int>(limit.counter.size()), limit.counter.data(),
                static_cast<int>(limit.benchmark.size()), limit.benchmark.data());
    const auto value = reporter.counter(limit.benchmark, limit.counter);
    if (reporter.failed(limit.benchmark) ||
        (!value && reporter.time(limit.benchmark, Clock::Cpu))) {
        std::printf(" = ?  target %s %.3g  FAIL (the benchmark failed)\n", bound, limit.target);
        return false;
    }
    if (!value) {
        std::printf(" = ?  target %s %.3g  not run\n", bound, limit.target);
        return true;
    }
    const bool pass = within(*value, limit.bound, limit.target);
    std::printf(" = %.3f  target %s %.3g  %s\n", *value, bound, limit.target,
                pass ? "pass" : "FAIL");
    return pass;
}

} // namespace

int runAndCompare(int argc, char **argv, const std::vector<Ratio> &ratios,
                  const std::vector<CounterLimit> &counters)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf(
        "\nRatios (CPU time per iteration unless marked wall, the median when repeated):\n");
    bool allPass = true;
    for (const auto &ratio : ratios)
        allPass = printRatio(ratio, reporter) && allPass;
    for (const auto &limit : counters)
        allPass = printCounter(limit, reporter) && allPass;
    return allPass ? 0 : 1;
}

} // namespace velmora::bench
