/*
 * Wraps a RunHistory with the notifications the views need. Each step or change by hand goes
 * through tell(), which merges in what runs left in pending_ and emits changed; run() only adds to
 * pending_ and lets the FrameThrottle call tell() once per frame. compile() and clear() drop
 * pending_ and the breakpoint stop, then emit compiled after placeBreakpoints() has mapped the
 * kept breakpoint texts onto the new instruction list. Breakpoints live twice: as instruction
 * texts in breakpoints_, and as per-index flags in stopBefore_ for runs.
 */
#include "windows/run/machinesession.h"

#include "testcases/caserun.h"
#include "windows/run/framethrottle.h"

#include <QScopeGuard>

#include <algorithm>

namespace velmora {

namespace {

using Change = MachineSession::Change;

// A step changes all but the turn of the tape.
constexpr MachineSession::Changes kStep =
    Change::State | Change::Head | Change::Cells | Change::Applied | Change::Status;

// The five fields in grid order form the key a breakpoint is kept under, so instructions of the
// same text share one breakpoint.
std::array<std::string, 5> textOf(const TIStruzione &instruction)
{
    return {instruction.StatoCorrente, instruction.SimboloLetto, instruction.StatoFuturo,
            instruction.SimboloScritto, instruction.Spostamento};
}

} // namespace

MachineSession::MachineSession(QObject *parent)
    : QObject(parent)
    , runFrames_(new FrameThrottle([this] { tell({}); }, this))
{
    // A run that never halts says so: "Fino alla fine" stops at its cycle.
    history_.watchCycles(true);
}

MachineSession::~MachineSession() = default;

void MachineSession::setFrameLength(std::function<std::chrono::nanoseconds()> frame)
{
    runFrames_->setFrameLength(std::move(frame));
}

void MachineSession::tell(Changes what)
{
    // Whatever a run left pending is told together with this change, so a change by hand never
    // leaves run changes untold.
    what |= pending_;
    pending_ = {};
    if (!what)
        return;
    // With the stop cleared, runStopsHere() can answer true again at the same place.
    breakpointStop_.reset();
    Q_EMIT changed(what);
}

void MachineSession::clear()
{
    history_.AzzeraEsecuzione();
    hasProgram_ = false;
    pending_ = {};
    breakpointStop_.reset();
    placeBreakpoints();
    Q_EMIT compiled();
}

void MachineSession::compile(std::string_view text)
{
    // Only a run that made a step past its earliest kept point replaces previousRun_; otherwise
    // the older traced run stays.
    if (history_.steps() > history_.earliestStep())
        previousRun_ = history_.takeRun();
    pending_ = {};
    breakpointStop_.reset();
    // The guard emits compiled even when history_.compile throws halfway, so the views follow the
    // machine as the failed compile left it.
    const auto tellViews = qScopeGuard([this] {
        placeBreakpoints();
        Q_EMIT compiled();
    });
    // Set before compiling, so a compile that throws still counts as a program.
    hasProgram_ = true;
    history_.compile(text);
}

void MachineSession::startCase(const std::string &input)
{
    // The views are told everything even when startFrom throws.
    const auto tellViews = qScopeGuard([this] { tell(everything()); });
    history_.startFrom([&input](Macchina &machine) { startAsCase(machine, input); });
}

StepOutcome MachineSession::step()
{
    const StepOutcome outcome = history_.step();
    if (outcome == StepOutcome::Applied)
        tell(kStep);
    else if (outcome == StepOutcome::Halted)
        tell(Change::Status);
    return outcome;
}

bool MachineSession::stepBack()
{
    if (!history_.stepBack())
        return false;
    tell(everything());
    return true;
}

void MachineSession::moveHead(int cells)
{
    history_.moveHead(cells);
    tell(Changes(Change::Head) | Change::Status);
}

void MachineSession::setHead(int cell)
{
    history_.setHead(cell);
    tell(Changes(Change::Head) | Change::Status);
}

void MachineSession::rotateTape(int places)
{
    history_.rotateTape(places);
    tell(Changes(Change::Turn) | Change::Status);
}

void MachineSession::selectState(std::optional<std::size_t> state)
{
    history_.selectState(state);
    tell(Changes(Change::State) | Change::Status);
}

RunResult MachineSession::run(std::uint64_t maxSteps, std::optional<HeadRange> view)
{
    // stopBefore_ and whether the run stands at its breakpoint stop go along, so that the run
    // stops where runStopsHere() would.
    const RunResult result = history_.run(maxSteps, view, stopBefore_, breakpointStop_.has_value());
    // A run that neither stepped nor halted leaves the breakpoint stop and pending_ as they were.
    if (result.applied > 0 || result.halted) {
        breakpointStop_.reset();
        pending_ |= everything();
        runFrames_->request();
    }
    return result;
}

void MachineSession::showRun()
{
    tell({});
}

void MachineSession::rotateTapeForView(int places)
{
    history_.rotateTapeForView(places);
}

void MachineSession::setInEsecuzione(bool running)
{
    history_.setInEsecuzione(running);
}

void MachineSession::placeBreakpoints()
{
    // The index flags are rebuilt from the texts after each compile or toggle, since the indices
    // change with the program.
    stopBefore_.clear();
    if (breakpoints_.empty())
        return;
    const auto &istruzioni = machine().Istruzioni();
    std::set<InstructionText> kept;
    // Texts found in this pass go into kept, which replaces breakpoints_; any other text is
    // dropped.
    std::vector<bool> stopBefore(istruzioni.size());
    for (std::size_t i = 0; i < istruzioni.size(); ++i) {
        InstructionText text = textOf(istruzioni[i]);
        if (breakpoints_.count(text) > 0) {
            stopBefore[i] = true;
            kept.insert(std::move(text));
        }
    }
    breakpoints_ = std::move(kept);
    // stopBefore_ stays empty when no text was found, so hasBreakpoint() and runStopsHere() have
    // nothing to look up.
    if (!breakpoints_.empty())
        stopBefore_ = std::move(stopBefore);
}

void MachineSession::toggleBreakpoint(std::size_t instruction)
{
    const auto &istruzioni = machine().Istruzioni();
    if (instruction >= istruzioni.size())
        return;
    InstructionText text = textOf(istruzioni[instruction]);
    // hasBreakpoint() reads stopBefore_, which still matches breakpoints_ here; erasing the text
    // also clears every other instruction of the same text.
    if (hasBreakpoint(instruction))
        breakpoints_.erase(text);
    else
        breakpoints_.insert(std::move(text));
    placeBreakpoints();
    Q_EMIT breakpointsChanged();
}

void MachineSession::toggleStateBreakpoints(std::size_t state)
{
    const auto &istruzioni = machine().Istruzioni();
    if (state >= machine().Stati().size())
        return;
    const std::string &name = machine().Stati()[state];
    std::vector<std::size_t> ofState;
    for (std::size_t i = 0; i < istruzioni.size(); ++i) {
        if (istruzioni[i].StatoCorrente == name)
            ofState.push_back(i);
    }
    if (ofState.empty())
        return;
    // One instruction without a breakpoint makes it a set: with two of three set, all three get
    // one; with all three set, all lose it.
    const bool allSet = std::all_of(ofState.begin(), ofState.end(),
                                    [this](std::size_t i) { return hasBreakpoint(i); });
    for (const std::size_t i : ofState) {
        if (allSet)
            breakpoints_.erase(textOf(istruzioni[i]));
        else
            breakpoints_.insert(textOf(istruzioni[i]));
    }
    placeBreakpoints();
    Q_EMIT breakpointsChanged();
}

bool MachineSession::runStopsHere() const
{
    // Without a current state the step fails, and says why.
    if (stopBefore_.empty() || breakpointStop_ || !machine().currentState())
        return false;
    // stepInstruction() gives the index of the instruction the next step would apply, or none;
    // when not empty, stopBefore_ is as long as the instruction list.
    const std::optional<std::size_t> next = machine().stepInstruction();
    return next && stopBefore_[*next];
}

void MachineSession::stopAtBreakpoint()
{
    // Run changes are flushed first because tell() clears breakpointStop_; the stop is set
    // afterwards, and Status is emitted directly so that the stop survives it.
    tell({});
    breakpointStop_ = stepPlace(machine());
    Q_EMIT changed(Change::Status);
}

const RunHistory *MachineSession::tracedRun() const
{
    // The current history comes first once it has a step; previousRun_ is only the fallback.
    if (history_.steps() > history_.earliestStep())
        return &history_;
    if (previousRun_.steps() > previousRun_.earliestStep())
        return &previousRun_;
    return nullptr;
}

} // namespace velmora
