#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace velmora::bench {

namespace {

// Shows the runs as the command line asked and keeps each benchmark's CPU time per iteration in
// seconds, whatever unit it is shown in; with repetitions, the median stands for the benchmark.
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
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration)
                times_.try_emplace(name, seconds);
            else if (run.aggregate_name == "median")
                times_.insert_or_assign(name, seconds);
        }
    }

    void Finalize() override { display_.Finalize(); }

    bool failed(std::string_view name) const { return failed_.contains(std::string(name)); }

    std::optional<double> time(std::string_view name) const
    {
        const auto it = times_.find(std::string(name));
        if (it == times_.end() || it->second <= 0)
            return std::nullopt;
        return it->second;
    }

private:
    benchmark::BenchmarkReporter &display_;
    std::map<std::string, double> times_;
    std::set<std::string> failed_;
};

bool printRatio(const Ratio &ratio, const CollectingReporter &reporter)
{
    const char *const quantity = ratio.quantity == Quantity::Rate ? "rate" : "time";
    const char *const bound = ratio.bound == Bound::AtLeast ? ">=" : "<=";
    std::printf("%s(%.*s) / %s(%.*s)", quantity, static_cast<int>(ratio.numerator.size()),
                ratio.numerator.data(), quantity, static_cast<int>(ratio.denominator.size()),
                ratio.denominator.data());
    if (reporter.failed(ratio.numerator) || reporter.failed(ratio.denominator)) {
        std::printf(" = ?  target %s %.3g  FAIL (a benchmark failed)\n", bound, ratio.target);
        return false;
    }
    const auto num = reporter.time(ratio.numerator);
    const auto den = reporter.time(ratio.denominator);
    if (!num || !den) {
        // Left out by a filter on the command line.
        std::printf(" = ?  target %s %.3g  not run\n", bound, ratio.target);
        return true;
    }
    const double value = ratio.quantity == Quantity::Rate ? *den / *num : *num / *den;
    const bool pass = ratio.bound == Bound::AtLeast ? value >= ratio.target : value <= ratio.target;
    std::printf(" = %.3f  target %s %.3g  %s\n", value, bound, ratio.target,
                pass ? "pass" : "FAIL");
    return pass;
}

} // namespace

int runAndCompare(int argc, char **argv, const std::vector<Ratio> &ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (CPU time per iteration, the median when repeated):\n");
    bool allPass = true;
    for (const auto &ratio : ratios)
        allPass = printRatio(ratio, reporter) && allPass;
    return allPass ? 0 : 1;
}

} // namespace velmora::bench
