// The tape view of the main window: painting, cell clicks and the head and tape buttons.
#include "mainform.h"

#include "colours.h"
#include "errorreport.h"
#include "ui_mainform.h"

#include <QFontMetrics>
#include <QPainter>

namespace velmora {

void TfrmMain::RidisegnaNastro()
{
    ui->pnlNastro->update();
}

void TfrmMain::pnlNastroPaint(QPainter *painter)
{
    reportErrors(this, [this, painter] { DisegnaNastro(*painter); });
}

// Lays the cells out, turns the tape until the head lies in view, then draws every placed cell.
void TfrmMain::DisegnaNastro(QPainter &painter)
{
    const QFont normal = ui->pnlNastro->font();
    const QFontMetrics metrics(normal);
    const int sampleLength = TapeView::widthSampleLength(machine_.Simboli());
    tapeView_.measure(metrics.horizontalAdvance(QString(sampleLength, u'X')), metrics.height());
    const int width = ui->pnlNastro->width();
    tapeView_.layOut(width, ui->pnlNastro->height());
    rotateTape(tapeView_.rotationFor(machine_.Testina()));

    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    QPen pen(Qt::black, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const int x0 = tapeView_.SpazioOrizzontale;
    for (const int y : tapeView_.rowLines)
        painter.drawLine(x0, y, x0 + width, y);

    const int head = machine_.Testina();
    const int textOffset = tapeView_.textOffset();
    for (int i = 0; i < static_cast<int>(tapeView_.Celle.size()); ++i) {
        const CellRect &cell = tapeView_.Celle[i];
        const bool atHead = i == head;
        pen.setWidth(atHead ? 4 : 2);
        painter.setPen(pen);
        painter.setBrush(atHead ? clYellow : kCellGrey);
        painter.setFont(atHead ? bold : normal);
        painter.drawRect(cell.Left, cell.Top, tapeView_.LarghezzaCella, tapeView_.AltezzaCella);
        const QString text = QString::fromStdString(machine_.Cella(i));
        const QFontMetrics &measured = atHead ? boldMetrics : metrics;
        // Text is placed by its top-left corner and left unclipped, wider than its box or not.
        painter.drawText(cell.Left +
                             (tapeView_.LarghezzaCella - measured.horizontalAdvance(text)) / 2,
                         cell.Top + textOffset + measured.ascent(), text);
    }
    describeTape();
}

// Tells assistive technology which symbols show and where the head is.
void TfrmMain::describeTape()
{
    const int height = ui->pnlNastro->height();
    std::vector<std::string> visible;
    for (const CellRect &cell : tapeView_.Celle) {
        if (cell.Top >= height)
            break;
        visible.push_back(machine_.Cella(static_cast<int>(visible.size())));
    }
    const int head =
        machine_.Testina() < static_cast<int>(visible.size()) ? machine_.Testina() : -1;
    const QString description = QString::fromStdString(describeCells(visible, head));
    if (description != ui->pnlNastro->accessibleDescription())
        ui->pnlNastro->setAccessibleDescription(description);
}

void TfrmMain::pnlNastroMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    reportErrors(this, [this, X, Y] {
        if (const auto cell = tapeView_.cellAt(X, Y)) {
            machine_.setHead(*cell);
            EvidenziaIstruzione();
        }
        RidisegnaNastro();
    });
}

void TfrmMain::moveHead(int cells)
{
    reportErrors(this, [this, cells] {
        machine_.moveHead(cells);
        EvidenziaIstruzione();
        RidisegnaNastro();
    });
}

void TfrmMain::rotateTape(int rotations)
{
    for (; rotations > 0; --rotations)
        machine_.RuotaNastroDestra();
    for (; rotations < 0; ++rotations)
        machine_.RuotaNastroSinistra();
}

void TfrmMain::btnLeftLeftHClick()
{
    moveHead(-5);
}

void TfrmMain::btnLeftHClick()
{
    moveHead(-1);
}

void TfrmMain::btnRightHClick()
{
    moveHead(1);
}

void TfrmMain::btnRightRightHClick()
{
    moveHead(5);
}

// The tape buttons turn the tape together with the head: the symbol under it stays, and so
// does the marked instruction.
void TfrmMain::btnLeftLeftNClick()
{
    rotateTape(-5);
    RidisegnaNastro();
}

void TfrmMain::btnLeftNClick()
{
    rotateTape(-1);
    RidisegnaNastro();
}

void TfrmMain::btnRightNClick()
{
    rotateTape(1);
    RidisegnaNastro();
}

void TfrmMain::btnRightRightNClick()
{
    rotateTape(5);
    RidisegnaNastro();
}

} // namespace velmora
