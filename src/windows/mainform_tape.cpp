// The tape view of the main window: painting, cell clicks and the head and tape buttons.
#include "windows/mainform.h"

#include "ui_mainform.h"
#include "windows/errorreport.h"
#include "windows/tapepainter.h"

namespace velmora {

void TfrmMain::RidisegnaNastro()
{
    ui_->pnlNastro->update();
}

void TfrmMain::pnlNastroPaint(QPainter *painter)
{
    reportErrors(this, [this, painter] { DisegnaNastro(*painter); });
}

void TfrmMain::DisegnaNastro(QPainter &painter)
{
    paintTape(painter, ui_->pnlNastro->font(), ui_->pnlNastro->size(), machine_, tapeView_);
    describeTape();
}

// Tells assistive technology which symbols show and where the head is.
void TfrmMain::describeTape()
{
    const int height = ui_->pnlNastro->height();
    std::vector<std::string> visible;
    for (const CellRect &cell : tapeView_.Celle) {
        if (cell.Top >= height)
            break;
        visible.push_back(machine_.Cella(static_cast<int>(visible.size())));
    }
    const int head =
        machine_.Testina() < static_cast<int>(visible.size()) ? machine_.Testina() : -1;
    const QString description = QString::fromStdString(describeCells(visible, head));
    if (description != ui_->pnlNastro->accessibleDescription())
        ui_->pnlNastro->setAccessibleDescription(description);
}

void TfrmMain::pnlNastroMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    reportErrors(this, [this, x, y] {
        if (const auto cell = tapeView_.cellAt(x, y)) {
            machine_.setHead(*cell);
            EvidenziaIstruzione();
        }
        RidisegnaNastro();
    });
}

void TfrmMain::headButtonClick(int cells)
{
    reportErrors(this, [this, cells] {
        machine_.moveHead(cells);
        EvidenziaIstruzione();
        RidisegnaNastro();
    });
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

// The tape buttons turn the tape together with the head: the symbol under it stays, and so
// does the marked instruction.
void TfrmMain::btnLeftLeftNClick()
{
    rotateTape(machine_, -5);
    RidisegnaNastro();
}

void TfrmMain::btnLeftNClick()
{
    rotateTape(machine_, -1);
    RidisegnaNastro();
}

void TfrmMain::btnRightNClick()
{
    rotateTape(machine_, 1);
    RidisegnaNastro();
}

void TfrmMain::btnRightRightNClick()
{
    rotateTape(machine_, 5);
    RidisegnaNastro();
}

} // namespace velmora
