// The diagram window that follows the run, opened from the page "Varie".
#include "windows/main/mainform.h"

#include "windows/diagram/diagramwindow.h"

namespace velmora {

void TfrmMain::btnDiagrammaClick()
{
    frmDiagramma_->show();
    frmDiagramma_->raise();
    frmDiagramma_->activateWindow();
}

} // namespace velmora
