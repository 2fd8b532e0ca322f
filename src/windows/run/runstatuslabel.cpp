#include "windows/run/runstatuslabel.h"

#include "windows/run/framethrottle.h"
#include "windows/run/machinesession.h"
#include "windows/run/runcontroller.h"
#include "windows/run/runtexts.h"
#include "windows/widgets/screenframe.h"

namespace velmora {

RunStatusLabel::RunStatusLabel(QWidget *parent)
    : QLabel(parent)
    , throttle_(new FrameThrottle([this] { showStatus(); }, this))
{
    throttle_->setFrameLength([this] { return screenFrame(*this); });
}

void RunStatusLabel::follow(const MachineSession &session, const RunController &runs)
{
    session_ = &session;
    runs_ = &runs;
    connect(session_, &MachineSession::compiled, throttle_, &FrameThrottle::request);
    connect(session_, &MachineSession::changed, throttle_, &FrameThrottle::request);
    connect(runs_, &RunController::modeChanged, throttle_, &FrameThrottle::request);
}

void RunStatusLabel::showStatus()
{
    const RunHistory &history = session_->history();
    const RunController::Mode mode = runs_->mode();
    const QString status =
        runStatusText(history.steps(), history.halt(), mode == RunController::Mode::Paused,
                      history.cycle(), mode == RunController::Mode::InCycle);
    if (status == text() && status == toolTip())
        return;
    setText(status);
    // The line may be wider than its place.
    setToolTip(status);
}

} // namespace velmora
