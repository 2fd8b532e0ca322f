#include "windows/run/machinesession.h"

#include "testcases/caserun.h"
#include "windows/run/framethrottle.h"

#include <QScopeGuard>

namespace velmora {

namespace {

using Change = MachineSession::Change;

// A step changes all but the turn of the tape.
constexpr MachineSession::Changes kStep =
    Change::State | Change::Head | Change::Cells | Change::Applied | Change::Status;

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
    what |= pending_;
    pending_ = {};
    if (what)
        Q_EMIT changed(what);
}

void MachineSession::clear()
{
    history_.AzzeraEsecuzione();
    hasProgram_ = false;
    pending_ = {};
    Q_EMIT compiled();
}

void MachineSession::compile(std::string_view text)
{
    if (history_.steps() > history_.earliestStep())
        previousRun_ = history_.takeRun();
    pending_ = {};
    const auto tellViews = qScopeGuard([this] { Q_EMIT compiled(); });
    hasProgram_ = true;
    history_.compile(text);
}

void MachineSession::startCase(const std::string &input)
{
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
    const RunResult result = history_.run(maxSteps, view);
    if (result.applied > 0 || result.halted) {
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

const RunHistory *MachineSession::tracedRun() const
{
    if (history_.steps() > history_.earliestStep())
        return &history_;
    if (previousRun_.steps() > previousRun_.earliestStep())
        return &previousRun_;
    return nullptr;
}

} // namespace velmora
