// The tape view's handlers in the main window: cell clicks and the head and tape buttons.
#include "windows/main/mainform.h"

#include "ui_mainform.h"
#include "windows/widgets/errorreport.h"
#include "windows/run/framethrottle.h"
#include "windows/tape/tapeview.h"

namespace velmora {

void TfrmMain::RidisegnaNastro()
{
    ui_->pnlNastro->refresh();
}

void TfrmMain::pnlNastroMouseDown(int cell)
{
    reportErrors(this, [this, cell] {
        history_.setHead(cell);
        EvidenziaIstruzione();
        RidisegnaNastro();
        runStatusUpdate_->request();
    });
}

void TfrmMain::headButtonClick(int cells)
{
    reportErrors(this, [this, cells] {
        history_.moveHead(cells);
        EvidenziaIstruzione();
        RidisegnaNastro();
        runStatusUpdate_->request();
    });
}

// The tape buttons turn the tape together with the head: the symbol under it stays, and so
// does the marked instruction.
void TfrmMain::tapeButtonClick(int rotations)
{
    history_.rotateTape(rotations);
    RidisegnaNastro();
    runStatusUpdate_->request();
}

void TfrmMain::btnLeftLeftHClick()
{
    headButtonClick(-5);
}

void TfrmMain::btnLeftHClick()
{
    headButtonClick(-1);
}

void TfrmMain::btnRightHClick()
{
    headButtonClick(1);
}

void TfrmMain::btnRightRightHClick()
{
    headButtonClick(5);
}

void TfrmMain::btnLeftLeftNClick()
{
    tapeButtonClick(-5);
}

void TfrmMain::btnLeftNClick()
{
    tapeButtonClick(-1);
}

void TfrmMain::btnRightNClick()
{
    tapeButtonClick(1);
}

void TfrmMain::btnRightRightNClick()
{
    tapeButtonClick(5);
}

} // namespace velmora
