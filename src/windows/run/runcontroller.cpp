#include "windows/run/runcontroller.h"

#include "windows/run/formtimer.h"
#include "windows/run/machinesession.h"
#include "windows/run/slicedwork.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

#include <algorithm>
#include <exception>

namespace velmora {

namespace {

// How long a slice of a run to the end keeps the window's events waiting: half a frame of a
// common screen.
constexpr std::chrono::milliseconds kSliceTime(8);
// Steps between two looks at the clock during a slice: a fraction of a millisecond.
constexpr std::uint64_t kStepsPerUnit = 1 << 14;

} // namespace

RunController::RunController(MachineSession &session, QObject *parent)
    : QObject(parent)
    , session_(session)
    , tmrDelay(new FormTimer(100, false, this))
    , toEnd_(new SlicedWork(
          kSliceTime, [this] { return slice(); }, this))
{
    // Its ticks come back as Tick through the window, whose handler they are.
    tmrDelay->setObjectName(QStringLiteral("tmrDelay"));
    connect(&session_, &MachineSession::compiled, this, [this] {
        if (std::exchange(stoppedAt_, std::nullopt))
            Q_EMIT modeChanged();
    });
}

RunController::~RunController() = default;

RunController::Mode RunController::mode() const
{
    if (toEnd_->running())
        return Mode::ToEnd;
    if (loop_)
        return Mode::FullSpeed;
    if (tmrDelay->enabled())
        return Mode::Timed;
    if (stoppedAt_ && stoppedAt_->steps == session_.history().steps())
        return stoppedAt_->mode;
    return Mode::Idle;
}

void RunController::handle(const Event &event)
{
    const Mode before = mode();
    switch (event.kind) {
    case Event::Kind::Start:
        // A run to the end goes on as it is: a run beside it would mix their steps.
        if (!hasProgram() || toEnd_->running())
            return;
        if (event.fullSpeed) {
            tmrDelay->setEnabled(false);
            setRunning(true);
            setGreen(true);
            // A press during the loop goes on with the loop already running: a loop nested in
            // it per press would look the same and use up the stack after thousands of presses.
            if (!loop_)
                runAtFullSpeed();
        } else {
            tmrDelay->setInterval(event.interval);
            tmrDelay->setEnabled(true);
            setRunning(true);
            setGreen(true);
        }
        break;
    case Event::Kind::Stop:
    case Event::Kind::Close:
        setRunning(false);
        break;
    case Event::Kind::DelayPicked:
        tmrDelay->setInterval(event.interval);
        break;
    case Event::Kind::Tick:
        if (stopsAtBreakpoint()) {
            tmrDelay->setEnabled(false);
            setGreen(false);
        } else if (running()) {
            Q_EMIT stepWanted();
            // A step that failed has switched the timer off: the run is over, and stays red.
            if (tmrDelay->enabled())
                setGreen(true);
        } else {
            tmrDelay->setEnabled(false);
            setGreen(false);
        }
        QCoreApplication::processEvents();
        break;
    case Event::Kind::Step:
        step();
        break;
    case Event::Kind::RunToEnd:
        // Takes over any run: a timed one stops ticking, and the loop of a run at full speed
        // ends at its next turn.
        if (!hasProgram())
            return;
        tmrDelay->setEnabled(false);
        stoppedAt_.reset();
        setRunning(true);
        setGreen(true);
        if (!toEnd_->running()) {
            left_ = stepsPerStart_;
            toEnd_->start();
        }
        break;
    case Event::Kind::StepBack:
        // A run would take its next step at once and cover the step back.
        setRunning(false);
        session_.stepBack();
        break;
    }
    if (mode() != before)
        Q_EMIT modeChanged();
}

void RunController::runAtFullSpeed()
{
    {
        const QScopedValueRollback loop(loop_, true);
        Q_EMIT modeChanged();
        while (running() && !toEnd_->running() && !stopsAtBreakpoint()) {
            Q_EMIT stepWanted();
            QCoreApplication::processEvents();
        }
    }
    if (!toEnd_->running())
        setGreen(false);
    Q_EMIT modeChanged();
}

bool RunController::stopsAtBreakpoint()
{
    if (!running() || !session_.runStopsHere())
        return false;
    setRunning(false);
    session_.stopAtBreakpoint();
    return true;
}

void RunController::step()
{
    StepOutcome outcome;
    try {
        outcome = session_.step();
    } catch (...) {
        // Whatever run asked for the step ends: the failed step must not be tried again.
        setRunning(false);
        tmrDelay->setEnabled(false);
        setGreen(false);
        throw;
    }
    if (outcome == StepOutcome::Halted)
        setGreen(false);
}

bool RunController::slice()
{
    // A new compile may leave nothing to run.
    if (!running() || !hasProgram()) {
        setRunning(false);
        endRunToEnd(Ending::Stopped);
        return true;
    }
    RunResult result;
    try {
        result = session_.run(std::min(kStepsPerUnit, left_), view_ ? view_() : std::nullopt);
    } catch (const std::exception &error) {
        setRunning(false);
        endRunToEnd(Ending::Failed);
        Q_EMIT failed(QString::fromUtf8(error.what()));
        return true;
    }
    left_ -= result.applied;
    if (result.halted) {
        endRunToEnd(Ending::Halted);
        return true;
    }
    if (result.atBreakpoint) {
        setRunning(false);
        endRunToEnd(Ending::Breakpoint);
        return true;
    }
    // Once the cycle is known the run stops where it was confirmed, at once when it stands
    // there already: pressed again, "Fino alla fine" says so again without running on.
    if (result.inCycle || left_ == 0) {
        setRunning(false);
        endRunToEnd(result.inCycle ? Ending::Cycle : Ending::Paused);
        return true;
    }
    return false;
}

void RunController::endRunToEnd(Ending ending)
{
    toEnd_->stop();
    if (ending == Ending::Paused || ending == Ending::Cycle)
        stoppedAt_ = Stop{ending == Ending::Paused ? Mode::Paused : Mode::InCycle,
                          session_.history().steps()};
    setGreen(false);
    // A failed step changed nothing; the rest is shown at once, with the breakpoint's stop.
    if (ending == Ending::Breakpoint)
        session_.stopAtBreakpoint();
    else if (ending != Ending::Failed)
        session_.showRun();
    Q_EMIT modeChanged();
}

void RunController::setRunning(bool running)
{
    session_.setInEsecuzione(running);
}

void RunController::setGreen(bool green)
{
    if (green == green_)
        return;
    green_ = green;
    Q_EMIT indicatorChanged(green);
}

bool RunController::hasProgram() const
{
    return !session_.machine().Istruzioni().empty();
}

bool RunController::running() const
{
    return session_.machine().InEsecuzione();
}

} // namespace velmora
