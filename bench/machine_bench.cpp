#include "denseloop.h"
#include "machine/cyclewatch.h"
#include "machine/diagnostics.h"
#include "machine/macchina.h"
#include "machine/runhistory.h"
#include "ratios.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// A binary counter that never halts: "right" walks to the blank after the lowest digit,
// "carry" adds one walking back. The number grows leftwards from the start cell by one
// digit per doubling, so it stays far inside the ring for any run.
constexpr std::string_view kCounter = "(right,0,right,0,>)\n"
                                      "(right,1,right,1,>)\n"
                                      "(right,_,carry,_,<)\n"
                                      "(carry,1,carry,0,<)\n"
                                      "(carry,0,right,1,>)\n"
                                      "(carry,_,right,1,>)\n";

// Instructions in states of their own, ahead of the counter, that its run never reaches.
std::string unreachableInstructions(int count)
{
    static constexpr std::array<std::string_view, 3> kSymbols{"0", "1", "_"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        const auto symbol = kSymbols[static_cast<std::size_t>(i) % kSymbols.size()];
        text += "(idle" + std::to_string(i) + "," + std::string(symbol) + ",idle" +
                std::to_string(i + 1) + "," + std::string(symbol) + ",>)\n";
    }
    return text;
}

// step(machine) makes one step.
template<typename Step>
void runCounter(benchmark::State &state, int unreachable, Step step)
{
    Macchina m;
    m.CompilaProgramma(unreachableInstructions(unreachable) + std::string(kCounter));
    const auto &stati = m.Stati();
    m.selectState(
        static_cast<std::size_t>(std::find(stati.begin(), stati.end(), "right") - stati.begin()));
    for (auto _ : state) {
        if (step(m) != StepOutcome::Applied) {
            state.SkipWithError("the counter halted");
            break;
        }
        benchmark::DoNotOptimize(m.EvidenziaIstruzione());
    }
}

StepOutcome plainStep(Macchina &m)
{
    return m.step();
}

void BM_StepCounter(benchmark::State &state)
{
    runCounter(state, 0, plainStep);
}
BENCHMARK(BM_StepCounter);

void BM_StepCounter1000(benchmark::State &state)
{
    runCounter(state, 1000, plainStep);
}
BENCHMARK(BM_StepCounter1000);

// The counter, whose period is far beyond any run, watched for a cycle at every step.
void BM_StepCounterWatched(benchmark::State &state)
{
    CycleWatch watch;
    runCounter(state, 0, [&watch](Macchina &m) { return watch.step(m); });
    if (watch.cycle())
        state.SkipWithError("the counter was reported in a cycle");
}
BENCHMARK(BM_StepCounterWatched);

using bench::BM_ReferenceDenseLoop;
BENCHMARK(BM_ReferenceDenseLoop);

// "Fino alla fine": a counter run in slices, as the window runs it between its events, with
// every step recorded in the history and watched for a cycle, and checked against stopBefore.
void runToEnd(benchmark::State &state, std::string_view program,
              const std::vector<bool> &stopBefore)
{
    constexpr std::uint64_t kSlice = 1 << 20;
    RunHistory history;
    history.watchCycles(true);
    history.compile(program);
    while (state.KeepRunningBatch(kSlice)) {
        if (history.run(kSlice, std::nullopt, stopBefore).applied != kSlice) {
            state.SkipWithError("the counter halted or stopped");
            break;
        }
    }
}

void BM_RunToEnd(benchmark::State &state)
{
    runToEnd(state, kCounter, {});
}
BENCHMARK(BM_RunToEnd);

// With a breakpoint on an instruction that the counter never reaches, so that every step looks
// up the instruction that it applies once more and the run never stops.
void BM_RunToEndBreakpoint(benchmark::State &state)
{
    const std::string program = std::string(kCounter) + "(unused,0,unused,0,-)\n";
    std::vector<bool> stopBefore(7);
    stopBefore[6] = true;
    runToEnd(state, program, stopBefore);
}
BENCHMARK(BM_RunToEndBreakpoint);

// A machine that loops from step 1,000,000 with a period of 1,000,000 steps. In each cell it
// passes through 200 states and then moves right, so a turn of the ring takes 1,000,000 steps.
// It starts in p1 on the mark "e" and walks the states p1 ... p199, p0 once round; p0 finding
// the mark enters the states q0 ... q199, which walk the same way and never write, so the mark
// comes back under the head, in q0, every turn.
std::string prefixedLoop()
{
    constexpr int kStatesPerCell = 200;
    std::string text = "I=e\n";
    const auto walk = [&text](char name, int first) {
        for (int k = 0; k < kStatesPerCell; ++k) {
            const int i = (first + k) % kStatesPerCell;
            const std::string from = name + std::to_string(i);
            const std::string to = name + std::to_string((i + 1) % kStatesPerCell);
            const char *move = i == kStatesPerCell - 1 ? ">" : "-";
            for (const char *symbol : {"e", "_"}) {
                const bool entry = name == 'p' && i == 0 && symbol[0] == 'e';
                text += "(" + from + "," + symbol + "," + (entry ? "q0" : to) + "," + symbol + "," +
                        (entry ? "-" : move) + ")\n";
            }
        }
    };
    walk('p', 1);
    walk('q', 0);
    return text;
}

// From the compile to the cycle confirmed, its start and period found, in "Fino alla fine".
void BM_FindCycle(benchmark::State &state)
{
    const std::string program = prefixedLoop();
    RunHistory history;
    history.watchCycles(true);
    for (auto _ : state) {
        history.compile(program);
        const RunResult result = history.run(UINT64_MAX);
        if (!result.inCycle || history.cycle() != Cycle{1'000'000, 1'000'000}) {
            state.SkipWithError("the cycle was not found as it is");
            break;
        }
    }
}
BENCHMARK(BM_FindCycle)->Unit(benchmark::kMillisecond);

// Steps back over steps just made, which the history takes back from its recent records.
void BM_StepBackRecent(benchmark::State &state)
{
    constexpr std::uint64_t kBatch = HistoryLimits{}.recentChanges;
    RunHistory history;
    history.compile(kCounter);
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        history.run(kBatch);
        state.ResumeTiming();
        for (std::uint64_t i = 0; i < kBatch; ++i)
            history.stepBack();
    }
    if (history.steps() != 0)
        state.SkipWithError("the steps back did not reach the compile");
}
BENCHMARK(BM_StepBackRecent);

// Bytes that the program has taken from the heap, mapped blocks included.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One step back 100 million steps into a run, past the recent records, at the point farthest
// from the checkpoint before it: the history restores that checkpoint and replays all the
// steps since. Also reports the heap that the history took for the run, which must stay
// within 64 MiB.
void BM_StepBackDeep(benchmark::State &state)
{
    constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    constexpr std::uint64_t kRecent = HistoryLimits{}.recentChanges;
    const std::size_t heapBefore = heapInUse();
    RunHistory history;
    history.compile(kCounter);
    history.run(100'000'000);
    const std::size_t bytes = heapInUse() - heapBefore;
    state.counters["history_bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kDefaults,
                           benchmark::Counter::OneK::kIs1024);
    if (bytes > kMaxBytes) {
        state.SkipWithError("the history took more than 64 MiB");
        return;
    }

    // Every change is a step here, so the step count is the point a checkpoint falls on.
    const std::uint64_t spacing = history.checkpointSpacing();
    history.run(spacing - history.steps() % spacing + kRecent);
    for (auto _ : state) {
        state.PauseTiming();
        // Back through the recent records to the checkpoint, which leaves none of them.
        for (std::uint64_t i = 0; i < kRecent; ++i)
            history.stepBack();
        state.ResumeTiming();
        history.stepBack();
        state.PauseTiming();
        history.run(kRecent + 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepBackDeep)->Unit(benchmark::kMillisecond)->Iterations(32);

void BM_Rotate(benchmark::State &state)
{
    Macchina m;
    m.CompilaProgramma(kCounter);
    for (auto _ : state) {
        m.RuotaNastroDestra();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Rotate);

// A program of instructions in distinct states, with a short tape line.
constexpr std::string_view kChainTape = "I=0,1,1,0\n";

std::string chainInstruction(int i)
{
    return "(s" + std::to_string(i) + "," + std::to_string(i % 2) + ",s" + std::to_string(i + 1) +
           "," + std::to_string((i + 1) % 2) + ",>)\n";
}

std::string chainProgram(int count)
{
    std::string text(kChainTape);
    for (int i = 0; i < count; ++i)
        text += chainInstruction(i);
    return text;
}

// The same program as long as the largest program file that loads, 5 MiB.
std::string largestChainProgram()
{
    constexpr std::size_t kLargestFile = 5 * 1024 * 1024;
    std::string text(kChainTape);
    for (int i = 0;; ++i) {
        const std::string line = chainInstruction(i);
        if (text.size() + line.size() > kLargestFile)
            return text;
        text += line;
    }
}

// Compiles again and again on one machine, which keeps the room it took the first time, so that
// every size is timed alike: without the allocation of memory that a first compile makes.
void compileChain(benchmark::State &state, int count)
{
    const std::string text = chainProgram(count);
    Macchina m;
    m.CompilaProgramma(text);
    for (auto _ : state) {
        m.CompilaProgramma(text);
        benchmark::ClobberMemory();
    }
}

// The everyday figure: a program much larger than a class writes, whose tables still fit in the
// processor's caches.
void BM_Compile10k(benchmark::State &state)
{
    compileChain(state, 10'000);
}
BENCHMARK(BM_Compile10k)->Unit(benchmark::kMillisecond);

// Two sizes whose name tables are both larger than the processor's own caches, so that their
// ratio shows how the work grows more than where the tables stop fitting. A new name still costs
// more in the larger table, which memory serves more slowly.
void BM_Compile100k(benchmark::State &state)
{
    compileChain(state, 100'000);
}
BENCHMARK(BM_Compile100k)->Unit(benchmark::kMillisecond);

// A few iterations are enough at this size, and a fixed count spares the second setup that
// estimating the count would take.
void BM_Compile1M(benchmark::State &state)
{
    compileChain(state, 1'000'000);
}
BENCHMARK(BM_Compile1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void diagnoseChain(benchmark::State &state, const std::string &text)
{
    Diagnostics d;
    for (auto _ : state) {
        d.diagnose(text);
        benchmark::DoNotOptimize(d.findings().data());
    }
}

void BM_Diagnose10k(benchmark::State &state)
{
    diagnoseChain(state, chainProgram(10'000));
}
BENCHMARK(BM_Diagnose10k)->Unit(benchmark::kMillisecond);

void BM_Diagnose100k(benchmark::State &state)
{
    diagnoseChain(state, chainProgram(100'000));
}
BENCHMARK(BM_Diagnose100k)->Unit(benchmark::kMillisecond);

// What a keystroke would cost without the incremental path.
void BM_Diagnose5MB(benchmark::State &state)
{
    diagnoseChain(state, largestChainProgram());
}
BENCHMARK(BM_Diagnose5MB)->Unit(benchmark::kMillisecond);

// One keystroke in the middle of a chain program, and the update after it: a letter typed into
// a state's name, then deleted again by the next iteration. d holds the diagnosis of text.
void typeAndDelete(benchmark::State &state, Diagnostics &d, const std::string &text)
{
    std::string typed = text;
    typed.insert(typed.find("(s", typed.size() / 2) + 2, "x");
    bool isTyped = false;
    for (auto _ : state) {
        isTyped = !isTyped;
        d.update(isTyped ? typed : text);
        benchmark::DoNotOptimize(d.findings().data());
    }
}

void BM_Keystroke5MB(benchmark::State &state)
{
    const std::string text = largestChainProgram();
    Diagnostics d;
    d.diagnose(text);
    typeAndDelete(state, d, text);
}
BENCHMARK(BM_Keystroke5MB)->Unit(benchmark::kMillisecond);

// A program of 200 lines, as the editor holds it while a student types.
const std::string kTwoHundredLines = chainProgram(199);

void BM_KeystrokeFresh(benchmark::State &state)
{
    Diagnostics d;
    d.diagnose(kTwoHundredLines);
    typeAndDelete(state, d, kTwoHundredLines);
}
BENCHMARK(BM_KeystrokeFresh)->Unit(benchmark::kMicrosecond);

// The diagnosis of kTwoHundredLines after 100,000 edits, each of which renamed the state of the
// middle rule to a name not typed before, as a long session in the editor types them.
Diagnostics afterManyEdits()
{
    const std::string &text = kTwoHundredLines;
    Diagnostics d;
    d.diagnose(text);
    const std::size_t name = text.find("(s", text.size() / 2) + 1;
    std::string edited = text;
    for (int edit = 0; edit < 100'000; ++edit) {
        edited.replace(name, edited.find(',', name) - name, "e" + std::to_string(edit));
        d.update(edited);
    }
    d.update(text);
    return d;
}

// The same keystroke on that diagnosis, which must not keep the names edited away. The edits are
// made once; each run takes a copy.
void BM_KeystrokeAfterManyEdits(benchmark::State &state)
{
    static const Diagnostics edited = afterManyEdits();
    Diagnostics d = edited;
    typeAndDelete(state, d, kTwoHundredLines);
}
BENCHMARK(BM_KeystrokeAfterManyEdits)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    using velmora::bench::Bound;
    using velmora::bench::Quantity;
    return velmora::bench::runAndCompare(
        argc, argv,
        {
            {"BM_StepCounter", "BM_ReferenceDenseLoop", Quantity::Rate, Bound::AtLeast, 1.0 / 3},
            {"BM_StepCounter1000", "BM_StepCounter", Quantity::Rate, Bound::AtLeast, 0.8},
            {"BM_StepCounterWatched", "BM_StepCounter", Quantity::Rate, Bound::AtLeast, 0.75},
            {"BM_FindCycle", "BM_StepCounter", Quantity::Time, Bound::AtMost, 8e6},
            {"BM_Rotate", "BM_StepCounter", Quantity::Time, Bound::AtMost, 1.0},
            {"BM_Compile1M/iterations:3", "BM_Compile100k", Quantity::Time, Bound::AtMost, 20.0},
            {"BM_RunToEnd", "BM_StepCounter", Quantity::Rate, Bound::AtLeast, 0.8},
            {"BM_RunToEndBreakpoint", "BM_RunToEnd", Quantity::Rate, Bound::AtLeast, 0.5},
            {"BM_StepBackRecent", "BM_StepCounter", Quantity::Time, Bound::AtMost, 1.0},
            {"BM_StepBackDeep/iterations:32", "BM_StepCounter", Quantity::Time, Bound::AtMost, 5e6},
            {"BM_Diagnose100k", "BM_Compile100k", Quantity::Time, Bound::AtMost, 3.0},
            {"BM_Diagnose100k", "BM_Diagnose10k", Quantity::Time, Bound::AtMost, 15.0},
            {"BM_Keystroke5MB", "BM_Diagnose5MB", Quantity::Time, Bound::AtMost, 0.25},
            {"BM_KeystrokeAfterManyEdits", "BM_KeystrokeFresh", Quantity::Time, Bound::AtMost, 2.0},
        });
}
