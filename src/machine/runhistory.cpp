#include "machine/runhistory.h"

#include "machine/programtext.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {

// The same move round the ring in the fewest places: from -2499 to 2500.
int shortestOnRing(int places)
{
    places %= kTapeCells;
    if (places > kTapeCells / 2)
        places -= kTapeCells;
    else if (places <= -kTapeCells / 2)
        places += kTapeCells;
    return places;
}

void turnTape(Macchina &machine, int places)
{
    for (; places > 0; --places)
        machine.RuotaNastroDestra();
    for (; places < 0; ++places)
        machine.RuotaNastroSinistra();
}

void apply(Macchina &machine, const Change &change)
{
    switch (change.kind) {
    case Change::Kind::MoveHead:
        machine.moveHead(change.value);
        break;
    case Change::Kind::SetHead:
        machine.setHead(change.value);
        break;
    case Change::Kind::RotateTape:
    case Change::Kind::ViewRotate:
        turnTape(machine, change.value);
        break;
    case Change::Kind::SelectState:
        machine.selectState(
            change.value < 0 ? std::nullopt
                             : std::optional<std::size_t>(static_cast<std::size_t>(change.value)));
        break;
    }
}

// A machine repeats its steps exactly, so a recorded step applies again when replayed.
void replayStep(Macchina &machine)
{
    if (machine.step() != StepOutcome::Applied)
        throw std::logic_error("a recorded step did not apply when replayed");
}

// A cell as the step reads it, and as it is shown, with "_" for a blank.
std::string_view asRead(const std::string &cell)
{
    const std::string_view trimmed = trimControls(cell);
    return trimmed.empty() ? kBlank : trimmed;
}

std::string_view asShown(const std::string &cell)
{
    return cell.empty() ? kBlank : std::string_view(cell);
}

// How run() steps the machine: as it is, or watched for a cycle, at which the run stops.
struct PlainSteps
{
    Macchina &machine;
    StepOutcome step() { return machine.step(); }
    static bool stopped() { return false; }
};

struct WatchedSteps
{
    Macchina &machine;
    CycleWatch &watch;
    StepOutcome step() { return watch.step(machine); }
    bool stopped() const { return watch.cycle().has_value(); }
};

// Where a run stops before a step: nowhere, or before the instructions set in stopBefore.
struct NoStops
{
    constexpr bool operator()() const { return false; }
};

class BreakpointStops
{
public:
    BreakpointStops(const Macchina &machine, const std::vector<bool> &stopBefore, bool passFirst)
        : machine_(machine)
        , stopBefore_(stopBefore)
        , pass_(passFirst)
    {}

    bool operator()()
    {
        if (pass_) {
            pass_ = false;
            return false;
        }
        const std::optional<std::size_t> next = machine_.stepInstruction();
        return next && *next < stopBefore_.size() && stopBefore_[*next];
    }

private:
    const Macchina &machine_;
    const std::vector<bool> &stopBefore_;
    bool pass_;
};

// The cell of the ring under the head, which no rotation changes.
int ringCell(const Macchina::HeadSnapshot &at)
{
    return (at.origin + at.head) % kTapeCells;
}

} // namespace

Halt stepPlace(const Macchina &machine)
{
    return {machine.currentStateName(), std::string(asRead(machine.Cella(machine.Testina())))};
}

RunHistory::RunHistory(HistoryLimits limits)
    : limits_(limits)
{
    const std::size_t recent = limits.recentChanges;
    if (recent == 0 || (recent & (recent - 1)) != 0 || limits.checkpointSpacing == 0 ||
        limits.maxCheckpoints < 2 || limits.maxRecords < 2)
        throw std::invalid_argument("invalid history limits");
    recent_.resize(recent);
    reset();
}

void RunHistory::compile(std::string_view testo)
{
    machine_.CompilaProgramma(testo);
    reset();
}

void RunHistory::AzzeraEsecuzione()
{
    machine_.AzzeraEsecuzione();
    reset();
}

void RunHistory::startFrom(const std::function<void(Macchina &)> &prepare)
{
    try {
        prepare(machine_);
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

RunHistory RunHistory::takeRun()
{
    RunHistory run(limits_);
    std::swap(*this, run);
    machine_ = run.machine_;
    watching_ = run.watching_;
    reset();
    return run;
}

void RunHistory::reset()
{
    log_.clear();
    checkpoints_.clear();
    recentCount_ = 0;
    spacing_ = limits_.checkpointSpacing;
    point_ = 0;
    steps_ = 0;
    halt_.reset();
    startCell_ = ringCell(machine_.headSnapshot());
    addCheckpoint();
    restartWatch();
}

void RunHistory::restartWatch()
{
    watch_.restart(steps_);
    watchedTo_ = steps_;
    cycleConfirmedAt_.reset();
}

void RunHistory::watchCycles(bool on)
{
    watching_ = on;
    restartWatch();
}

StepOutcome RunHistory::watchedStep()
{
    if (!watching_ || steps_ < watchedTo_)
        return machine_.step();
    const StepOutcome outcome = watch_.step(machine_);
    if (outcome == StepOutcome::Applied) {
        ++watchedTo_;
        if (watch_.cycle() && !cycleConfirmedAt_)
            cycleConfirmedAt_ = watchedTo_;
    }
    return outcome;
}

StepOutcome RunHistory::step()
{
    const Macchina::HeadSnapshot before = machine_.headSnapshot();
    const StepOutcome outcome = watchedStep();
    if (outcome == StepOutcome::Applied) {
        remember(point_ + 1, before);
        log_.addSteps(1);
        ++steps_;
        afterChanges(1);
    } else if (outcome == StepOutcome::Halted) {
        noteHalt();
    }
    return outcome;
}

RunResult RunHistory::run(std::uint64_t maxSteps, std::optional<HeadRange> view,
                          const std::vector<bool> &stopBefore, bool passFirst)
{
    if (stopBefore.empty()) {
        NoStops nowhere;
        return runUntil(maxSteps, view, nowhere);
    }
    BreakpointStops breakpoints(machine_, stopBefore, passFirst);
    return runUntil(maxSteps, view, breakpoints);
}

template<typename StopHere>
RunResult RunHistory::runUntil(std::uint64_t maxSteps, const std::optional<HeadRange> &view,
                               StopHere &stopHere)
{
    if (!watching_)
        return runWith(maxSteps, view, PlainSteps{machine_}, stopHere);
    // The run goes on to the step at which its cycle was confirmed, and no further.
    if (cycleConfirmedAt_) {
        const std::uint64_t left = *cycleConfirmedAt_ - std::min(steps_, *cycleConfirmedAt_);
        RunResult result = runWith(std::min(maxSteps, left), view, PlainSteps{machine_}, stopHere);
        result.inCycle = steps_ >= *cycleConfirmedAt_;
        return result;
    }
    // The steps that the watch has seen are taken again unwatched.
    RunResult result;
    if (steps_ < watchedTo_) {
        result =
            runWith(std::min(maxSteps, watchedTo_ - steps_), view, PlainSteps{machine_}, stopHere);
        if (result.halted || result.atBreakpoint || result.applied == maxSteps)
            return result;
    }
    const RunResult watched =
        runWith(maxSteps - result.applied, view, WatchedSteps{machine_, watch_}, stopHere);
    watchedTo_ = steps_;
    if (watch_.cycle())
        cycleConfirmedAt_ = steps_;
    return {result.applied + watched.applied, watched.halted, watched.inCycle,
            watched.atBreakpoint};
}

template<typename Steps, typename StopHere>
RunResult RunHistory::runWith(std::uint64_t maxSteps, const std::optional<HeadRange> &view,
                              Steps steps, StopHere &stopHere)
{
    if (view)
        return runSteps(
            maxSteps, steps, [range = *view](int head) { return range.rotationFor(head); },
            stopHere);
    return runSteps(
        maxSteps, steps, [](int) { return 0; }, stopHere);
}

template<typename Steps, typename ViewTurn, typename StopHere>
RunResult RunHistory::runSteps(std::uint64_t maxSteps, Steps steps, ViewTurn viewTurn,
                               StopHere &stopHere)
{
    RunResult result;
    result.inCycle = steps.stopped();
    StepOutcome outcome = StepOutcome::Applied;
    Macchina::HeadSnapshot *const recent = recent_.data();
    const std::uint64_t mask = recent_.size() - 1;
    while (result.applied < maxSteps && outcome == StepOutcome::Applied && !result.inCycle &&
           !result.atBreakpoint) {
        // Slices end on the points where checkpoints are due, after a step that the view follows
        // with a turn, at a cycle found and before a breakpoint. Only the very first step can
        // throw (no current state), before anything has changed.
        const std::uint64_t slice =
            std::min(maxSteps - result.applied, spacing_ - point_ % spacing_);
        const std::uint64_t first = point_ + 1;
        std::uint64_t done = 0;
        int turn = 0;
        while (done < slice && turn == 0) {
            if (stopHere()) {
                result.atBreakpoint = true;
                break;
            }
            const Macchina::HeadSnapshot before = machine_.headSnapshot();
            outcome = steps.step();
            if (outcome != StepOutcome::Applied)
                break;
            recent[(first + done) & mask] = before;
            ++done;
            turn = viewTurn(machine_.Testina());
            if (steps.stopped()) {
                result.inCycle = true;
                break;
            }
        }
        if (done > 0) {
            log_.addSteps(done);
            steps_ += done;
            afterChanges(done);
        }
        result.applied += done;
        if (turn != 0)
            rotateTapeForView(turn);
    }
    if (outcome == StepOutcome::Halted) {
        noteHalt();
        result.halted = true;
    }
    return result;
}

template<typename Apply>
void RunHistory::record(Change change, Apply &&apply)
{
    const Macchina::HeadSnapshot before = machine_.headSnapshot();
    apply();
    remember(point_ + 1, before);
    log_.add(change);
    afterChanges(1);
    restartWatch();
}

void RunHistory::moveHead(int cells)
{
    cells = shortestOnRing(cells);
    if (cells != 0)
        record({Change::Kind::MoveHead, cells}, [&] { machine_.moveHead(cells); });
}

void RunHistory::setHead(int cell)
{
    if (cell != machine_.Testina())
        record({Change::Kind::SetHead, cell}, [&] { machine_.setHead(cell); });
}

void RunHistory::rotateTape(int places)
{
    places = shortestOnRing(places);
    if (places != 0)
        record({Change::Kind::RotateTape, places}, [&] { turnTape(machine_, places); });
}

void RunHistory::selectState(std::optional<std::size_t> state)
{
    if (state == machine_.currentState())
        return;
    // A state that does not exist throws before anything is recorded.
    const auto index = state ? static_cast<std::int32_t>(*state) : -1;
    record({Change::Kind::SelectState, index}, [&] { machine_.selectState(state); });
}

void RunHistory::rotateTapeForView(int places)
{
    places = shortestOnRing(places);
    if (places == 0)
        return;
    turnTape(machine_, places);
    log_.add({Change::Kind::ViewRotate, places});
    if (log_.records() > limits_.maxRecords)
        forgetOldest();
}

void RunHistory::afterChanges(std::uint64_t count)
{
    point_ += count;
    recentCount_ = std::min<std::uint64_t>(recentCount_ + count, recent_.size());
    halt_.reset();
    if (point_ % spacing_ == 0)
        addCheckpoint();
    if (log_.records() > limits_.maxRecords)
        forgetOldest();
}

void RunHistory::noteHalt()
{
    halt_ = stepPlace(machine_);
}

bool RunHistory::stepBack()
{
    if (!canStepBack())
        return false;
    halt_.reset();
    const bool step = log_.removeLast();
    if (step)
        --steps_;
    --point_;
    while (checkpoints_.back().point > point_)
        checkpoints_.pop_back();
    if (recentCount_ > 0) {
        machine_.restore(recent_[(point_ + 1) & (recent_.size() - 1)]);
        --recentCount_;
    } else {
        replayToPoint();
    }
    if (!step)
        restartWatch();
    return true;
}

void RunHistory::replayToPoint()
{
    const Checkpoint &from = checkpoints_.back();
    machine_.restore(*from.configuration);
    const std::uint64_t kept = std::min<std::uint64_t>(point_ - from.point, recent_.size());
    const std::uint64_t firstKept = point_ - kept + 1;
    std::uint64_t point = from.point;
    log_.replay(from.position, [&](std::uint64_t steps, const Change *change) {
        for (; steps > 0 && point + 1 < firstKept; --steps, ++point)
            replayStep(machine_);
        for (; steps > 0; --steps) {
            remember(++point, machine_.headSnapshot());
            replayStep(machine_);
        }
        if (change) {
            if (change->kind != Change::Kind::ViewRotate && ++point >= firstKept)
                remember(point, machine_.headSnapshot());
            apply(machine_, *change);
        }
        return true;
    });
    recentCount_ = kept;
}

RunHistory::Checkpoint RunHistory::checkpointHere() const
{
    return {point_, steps_, log_.end(),
            std::make_unique<const Macchina::Snapshot>(machine_.snapshot())};
}

void RunHistory::addCheckpoint()
{
    checkpoints_.push_back(checkpointHere());
    while (checkpoints_.size() > limits_.maxCheckpoints) {
        spacing_ *= 2;
        // The first checkpoint is the earliest point kept, wherever it lies.
        checkpoints_.erase(
            std::remove_if(checkpoints_.begin() + 1, checkpoints_.end(),
                           [this](const Checkpoint &c) { return c.point % spacing_ != 0; }),
            checkpoints_.end());
    }
}

// Keeps the newer half of the records: where they start becomes the earliest point kept. The
// checkpoints may all lie before it, far apart after a long run, so one is made there.
void RunHistory::forgetOldest()
{
    const std::uint64_t middle = log_.recordStart(log_.records() / 2);
    // The first checkpoint lies before the second record's start, so before the middle.
    const auto after = std::find_if(checkpoints_.begin(), checkpoints_.end(),
                                    [middle](const Checkpoint &c) { return c.position > middle; });
    const auto kept = std::prev(after);
    if (kept->position != middle)
        *kept = checkpointAt(*kept, middle);
    checkpoints_.erase(checkpoints_.begin(), kept);
    log_.forgetBefore(middle);
}

RunHistory::Checkpoint RunHistory::checkpointAt(const Checkpoint &from, std::uint64_t position)
{
    const Macchina::Snapshot present = machine_.snapshot();
    machine_.restore(*from.configuration);
    Checkpoint made{from.point, from.steps, from.position, nullptr};
    // Each visit ends where a repetition of a record ends, so the replay stops at position.
    log_.replay(from.position, [&](std::uint64_t steps, const Change *change) {
        if (made.position == position)
            return false;
        for (std::uint64_t i = 0; i < steps; ++i)
            replayStep(machine_);
        made.point += steps;
        made.steps += steps;
        made.position += steps;
        if (change) {
            apply(machine_, *change);
            ++made.position;
            if (change->kind != Change::Kind::ViewRotate)
                ++made.point;
        }
        return true;
    });
    if (made.position != position)
        throw std::logic_error("the replay passed the position of the checkpoint");
    made.configuration = std::make_unique<const Macchina::Snapshot>(machine_.snapshot());
    machine_.restore(present);
    return made;
}

bool RunHistory::forEachTraceRow(std::uint64_t maxRows,
                                 const std::function<void(const TraceRow &)> &visit) const
{
    const Checkpoint &from = checkpoints_.front();
    Macchina machine = machine_;
    machine.restore(*from.configuration);
    std::uint64_t step = from.steps;
    bool whole = true;
    log_.replay(from.position, [&](std::uint64_t steps, const Change *change) {
        for (; steps > 0; --steps) {
            if (step - from.steps == maxRows) {
                whole = false;
                return false;
            }
            const Macchina::HeadSnapshot before = machine.headSnapshot();
            TraceRow row{};
            row.step = ++step;
            row.state = machine.currentStateName();
            row.read = asRead(machine.Cella(before.head));
            replayStep(machine);
            const std::size_t applied = *machine.appliedInstruction();
            row.written = asShown(machine.Cella(before.head));
            row.move = machine.Istruzioni()[applied].Spostamento;
            row.nextState = machine.currentStateName();
            row.cell = shortestOnRing(ringCell(before) - startCell_);
            row.row = applied + 1;
            visit(row);
        }
        if (change)
            apply(machine, *change);
        return true;
    });
    return whole;
}

std::size_t RunHistory::memoryBytes() const
{
    return recent_.capacity() * sizeof(Macchina::HeadSnapshot) +
           checkpoints_.capacity() * sizeof(Checkpoint) +
           checkpoints_.size() * sizeof(Macchina::Snapshot) + log_.memoryBytes();
}

} // namespace velmora
