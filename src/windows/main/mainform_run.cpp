// The page "Esecuzione": the step, the runs and the run's history, handed to the run control,
// and the tape view's cell clicks and head and tape buttons, handed to the session.
#include "windows/main/mainform.h"

#include "ui_mainform.h"
#include "windows/run/runcontroller.h"
#include "windows/tape/tapeview.h"
#include "windows/widgets/errorreport.h"

namespace velmora {

using Kind = RunController::Event::Kind;

void TfrmMain::btnStepClick()
{
    reportErrors(this, [this] { runs_->handle({Kind::Step}); });
}

void TfrmMain::btnAvviaClick()
{
    reportErrors(this, [this] {
        runs_->handle({Kind::Start, ui_->cmbDelay->currentIndex() <= 0,
                       RunController::delayInterval(ui_->cmbDelay->currentText())});
    });
}

void TfrmMain::btnStopClick()
{
    runs_->handle({Kind::Stop});
}

void TfrmMain::cmbDelayChange()
{
    runs_->handle(
        {Kind::DelayPicked, false, RunController::delayInterval(ui_->cmbDelay->currentText())});
}

void TfrmMain::tmrDelayTimer()
{
    runs_->handle({Kind::Tick});
}

void TfrmMain::btnIndietroClick()
{
    reportErrors(this, [this] { runs_->handle({Kind::StepBack}); });
}

// Starts again exactly as bringing this page to the front does.
void TfrmMain::btnRicominciaClick()
{
    pgControlloChange();
}

void TfrmMain::btnFineClick()
{
    runs_->handle({Kind::RunToEnd});
}

void TfrmMain::RidisegnaNastro()
{
    ui_->pnlNastro->refresh();
}

void TfrmMain::pnlNastroMouseDown(int cell)
{
    reportErrors(this, [this, cell] { session_->setHead(cell); });
}

// The head buttons move the head over the tape; the tape buttons turn the tape together with
// the head, so that the symbol under it stays, and so does the marked instruction.
void TfrmMain::btnLeftLeftHClick()
{
    reportErrors(this, [this] { session_->moveHead(-5); });
}

void TfrmMain::btnLeftHClick()
{
    reportErrors(this, [this] { session_->moveHead(-1); });
}

void TfrmMain::btnRightHClick()
{
    reportErrors(this, [this] { session_->moveHead(1); });
}

void TfrmMain::btnRightRightHClick()
{
    reportErrors(this, [this] { session_->moveHead(5); });
}

void TfrmMain::btnLeftLeftNClick()
{
    session_->rotateTape(-5);
}

void TfrmMain::btnLeftNClick()
{
    session_->rotateTape(-1);
}

void TfrmMain::btnRightNClick()
{
    session_->rotateTape(1);
}

void TfrmMain::btnRightRightNClick()
{
    session_->rotateTape(5);
}

} // namespace velmora
