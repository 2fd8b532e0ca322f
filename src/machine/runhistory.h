#pragma once

#include "machine/changelog.h"
#include "machine/cyclewatch.h"
#include "machine/headrange.h"
#include "machine/macchina.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// How much a RunHistory keeps. With the defaults a run of any length takes at most about
// 36 MB: 1 MB of recent changes, 512 checkpoints of 20 KB and 24 MB of records.
struct HistoryLimits
{
    // Changes that a step back takes back at once, without replaying; a power of two.
    std::size_t recentChanges = std::size_t{1} << 16;
    // Changes between two checkpoints at first. Whenever there would be more than
    // maxCheckpoints, every other one goes and the spacing doubles, so a step back replays at
    // most about the run's length / (maxCheckpoints / 2) changes.
    std::uint64_t checkpointSpacing = std::uint64_t{1} << 16;
    std::size_t maxCheckpoints = 512;
    // Records of the changes made by hand and by the tape view. Steps alone make next to none;
    // a view that turns the tape at irregular moments makes one each time. Beyond this many, the
    // oldest half of the records is forgotten, and stepping back ends at the earliest point kept,
    // where the newer half starts.
    std::size_t maxRecords = std::size_t{1} << 20;
};

// Why the latest step attempt halted: the current state's name and the symbol under the head
// as the step read it (trimmed, "_" for a blank), for "Fermo: nessuna istruzione per (STATO,
// SIMBOLO)".
struct Halt
{
    std::string state;
    std::string symbol;

    friend bool operator==(const Halt &, const Halt &) = default;
};

// The current state's name and the symbol under the head as the step reads them, as a Halt
// tells them; for where a run stopped before a step. Throws MachineError when no state is
// current.
Halt stepPlace(const Macchina &machine);

struct RunResult
{
    std::uint64_t applied = 0;
    bool halted = false;
    // Stopped at the cycle that the watch confirmed (see RunHistory::cycle()).
    bool inCycle = false;
    // Stopped before an instruction that the run was asked to stop before.
    bool atBreakpoint = false;
};

// One applied step, for the trace of a run. The texts are valid only during the call that
// hands the row over.
struct TraceRow
{
    std::uint64_t step;         // 1 for the first step after the compile
    std::string_view state;     // the current state before the step
    std::string_view read;      // the symbol under the head as the step read it, "_" for a blank
    std::string_view written;   // the cell afterwards, "_" for a blank
    std::string_view move;      // ">", "<" or "-"
    std::string_view nextState; // the current state after the step
    // The cell read and written, counted from the cell under the head at the compile: 0 there,
    // rising to the right, from -2499 to 2500 round the ring. Rotations of the tape renumber the
    // cells in the view but move no symbol against another, so this count follows the symbols:
    // a cell keeps its number for the whole run, wherever the view has turned the tape.
    int cell;
    std::size_t row; // the instruction's row in the grid: its index + 1
};

// The machine with everything done to it since the compile: the window makes every change
// through this object, which applies it to the machine and records it, so that a step back can
// restore the exact configuration before the latest change (every cell, the turn of the ring,
// the head, the current state and the latest applied instruction), and so that the marked
// instruction and the tape view show again exactly what they showed then.
//
// The changes are steps and the changes made by hand: the head buttons (moveHead), a click on
// a cell (setHead), the tape buttons (rotateTape) and a state picked in the list (selectState).
// A halt is no step and changes nothing. The rotations that the tape view makes before it paints
// go through rotateTapeForView: they are recorded but are no change of their own, since they do
// not change what the view shows; a step back takes them back with the change before them.
//
// Recent changes are taken back from exact records, as fast as a step. Older ones are reached by
// restoring the nearest earlier checkpoint of the whole configuration and replaying the record
// from there, since the machine repeats its steps exactly; the checkpoints thin out as the run
// grows, so memory stays bounded whatever the length of the run (see HistoryLimits).
//
// With the cycle watch on, the steps are watched for a configuration that comes back (see
// CycleWatch), counting from the compile. A change by hand starts the watch afresh from the
// configuration it leaves, since the steps before it no longer lead there, and so does a step
// back that takes such a change back. A step back over steps keeps what the watch knows: the
// steps taken again lead exactly where they led, so the watch waits until the run is past the
// steps it has watched, and a cycle found stays found. The tape view's rotations change no
// configuration and leave it watching.
class RunHistory
{
public:
    explicit RunHistory(HistoryLimits limits = {});

    const Macchina &machine() const { return machine_; }

    // Compiles like Macchina::CompilaProgramma; the history starts again from the result.
    void compile(std::string_view testo);
    // Empties the program like Macchina::AzzeraEsecuzione; the history starts again.
    void AzzeraEsecuzione();
    // Prepares the machine for a new start, as a test case starts it on its input; the history
    // starts again from the result, as after a compile.
    void startFrom(const std::function<void(Macchina &)> &prepare);
    // Hands the run over to a history of its own, which can still trace it, and starts this one
    // again from the machine as it stands.
    RunHistory takeRun();
    // The run flag is no part of the configuration.
    void setInEsecuzione(bool running) { machine_.setInEsecuzione(running); }

    // One step, recorded when it applies an instruction; a halt is noted (see halt()). Throws
    // MachineError like Macchina::step, and then changes and records nothing.
    StepOutcome step();
    // Steps until the machine halts or maxSteps steps have been applied, at the machine's own
    // speed, recording each; with the cycle watch on, also until the step at which a cycle was
    // confirmed, and not at all past it. The window runs this in slices between its events. With a
    // view, the tape is turned after every step that leaves the head outside it, as a tape view
    // painted after each step would turn it (see rotateTapeForView), so that the run ends
    // where a run shown step by step ends.
    //
    // The run also stops before a step that would apply an instruction whose index is set in
    // stopBefore (shorter than Istruzioni(): the rest are not set), except the first step when
    // passFirst is set, so that a run stopped there goes on. An empty stopBefore costs nothing;
    // any other costs a second look-up of the instruction per step.
    RunResult run(std::uint64_t maxSteps, std::optional<HeadRange> view = std::nullopt,
                  const std::vector<bool> &stopBefore = {}, bool passFirst = false);

    // Changes by hand, as on the machine. One that changes nothing is not recorded.
    void moveHead(int cells);
    void setHead(int cell);
    // Places to turn the tape with the head, RuotaNastroDestra for each place up and
    // RuotaNastroSinistra for each place down.
    void rotateTape(int places);
    void selectState(std::optional<std::size_t> state);
    // The tape view's own rotations before a paint; see the class comment.
    void rotateTapeForView(int places);

    // Takes back the latest step or change by hand; false, changing nothing, at the earliest
    // point kept (the compile, unless maxRecords was passed).
    bool stepBack();
    bool canStepBack() const { return point_ > checkpoints_.front().point; }

    // Turns the cycle watch on or off; either way it starts afresh from the machine as it stands.
    void watchCycles(bool on);
    bool watchingCycles() const { return watching_; }
    // The cycle that the watch confirmed since it last started, if any.
    const std::optional<Cycle> &cycle() const { return watch_.cycle(); }
    // The step at which the cycle was confirmed, once it is.
    std::optional<std::uint64_t> cycleConfirmedAt() const { return cycleConfirmedAt_; }

    // Steps applied since the compile.
    std::uint64_t steps() const { return steps_; }
    // Steps applied before the earliest point kept: 0 unless maxRecords was passed.
    std::uint64_t earliestStep() const { return checkpoints_.front().steps; }
    // Why the latest step attempt halted, when it did and nothing has changed since.
    const std::optional<Halt> &halt() const { return halt_; }

    // Calls visit for each step from the earliest point kept, at most maxRows times, by
    // replaying the run on a copy of the machine; true when every step was visited.
    bool forEachTraceRow(std::uint64_t maxRows,
                         const std::function<void(const TraceRow &)> &visit) const;

    // About the bytes that the history holds besides the machine, the heap's own overhead aside.
    std::size_t memoryBytes() const;
    // Changes between two checkpoints now: the most that a step back replays.
    std::uint64_t checkpointSpacing() const { return spacing_; }

private:
    struct Checkpoint
    {
        std::uint64_t point; // changes since the compile
        std::uint64_t steps;
        std::uint64_t position; // in log_
        std::unique_ptr<const Macchina::Snapshot> configuration;
    };

    void reset();
    void restartWatch();
    // A step, watched when the run is past the steps watched already.
    StepOutcome watchedStep();
    // run() with stopHere(), true when the run stops before the next step.
    template<typename StopHere>
    RunResult runUntil(std::uint64_t maxSteps, const std::optional<HeadRange> &view,
                       StopHere &stopHere);
    // With steps, a PlainSteps or a WatchedSteps, and viewTurn(head), the turn that the view
    // makes after a step.
    template<typename Steps, typename StopHere>
    RunResult runWith(std::uint64_t maxSteps, const std::optional<HeadRange> &view, Steps steps,
                      StopHere &stopHere);
    template<typename Steps, typename ViewTurn, typename StopHere>
    RunResult runSteps(std::uint64_t maxSteps, Steps steps, ViewTurn viewTurn, StopHere &stopHere);
    // Applies a change by hand through apply and records it; when apply throws, nothing is.
    template<typename Apply>
    void record(Change change, Apply &&apply);
    // Books count changes just made, whose records are already in recent_.
    void afterChanges(std::uint64_t count);
    void remember(std::uint64_t point, const Macchina::HeadSnapshot &before)
    {
        recent_[point & (recent_.size() - 1)] = before;
    }
    void noteHalt();
    Checkpoint checkpointHere() const;
    void addCheckpoint();
    void forgetOldest();
    // A checkpoint at position, where a record starts after from: the machine replays the
    // changes between them and is then put back as it stands.
    Checkpoint checkpointAt(const Checkpoint &from, std::uint64_t position);
    // Brings the machine to point_ from the latest checkpoint, refilling the recent records.
    void replayToPoint();

    Macchina machine_;
    HistoryLimits limits_;
    ChangeLog log_;
    std::vector<Checkpoint> checkpoints_;        // by point; the first is the earliest point kept
    std::vector<Macchina::HeadSnapshot> recent_; // before change p, in slot p mod its size
    std::uint64_t recentCount_ = 0;              // changes up to point_ held there
    std::uint64_t spacing_ = 0;
    std::uint64_t point_ = 0; // changes since the compile
    std::uint64_t steps_ = 0;
    int startCell_ = 0; // the ring's cell under the head at the compile
    std::optional<Halt> halt_;
    bool watching_ = false;
    CycleWatch watch_;
    // The steps that the watch has seen: more than steps_ after a step back.
    std::uint64_t watchedTo_ = 0;
    std::optional<std::uint64_t> cycleConfirmedAt_;
};

} // namespace velmora
