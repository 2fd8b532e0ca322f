/*
 * Shows a machine's tape as a frame that redraws everything on each paint. setMachine and setColor
 * store their value and ask for a paint. paintEvent fills the view, and DisegnaNastro then
 * measures the text in the widget's font, lays the cells out, turns the tape so the head lies in
 * range, draws every placed cell and updates the accessible description. Presses become
 * cellClicked, leftPressed and rightPressed.
 */
#include "windows/tapeview.h"

#include "machine/macchina.h"
#include "windows/colours.h"
#include "windows/errorreport.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <string>
#include <vector>

namespace velmora {

TapeView::TapeView(QWidget *parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TapeView::setMachine(Macchina *machine)
{
    machine_ = machine;
    update();
}

void TapeView::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void TapeView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        // Fills the whole view, as the opaque paint attribute requires.
        painter.fillRect(rect(), color_);
        if (machine_)
            reportErrors(this, [this, &painter] { DisegnaNastro(painter); });
    }
    QFrame::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(contentsRect()).adjusted(1, 1, -1, -1));
    }
}

// Lays the cells out, turns the tape until the head lies between the margin and the upper
// bound, then draws every placed cell, the head's in bold on yellow with a thicker outline.
void TapeView::DisegnaNastro(QPainter &painter)
{
    const QFont &normal = font();
    const QFontMetrics metrics(normal);
    const int sampleLength = TapeLayout::widthSampleLength(machine_->Simboli());
    layout_.measure(metrics.horizontalAdvance(QString(sampleLength, u'X')), metrics.height());
    layout_.layOut(width(), height());
    // Turns before the head is read for drawing, so the head is drawn where it lies after the
    // turn.
    rotateTape(*machine_, layout_.rotationFor(machine_->Testina()));

    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    QPen pen(Qt::black, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const int x0 = layout_.SpazioOrizzontale;
    for (const int y : layout_.rowLines)
        painter.drawLine(x0, y, x0 + width(), y);

    const int head = machine_->Testina();
    const int textOffset = layout_.textOffset();
    // Every placed cell is drawn, including the one that opens a row below the view.
    for (int i = 0; i < static_cast<int>(layout_.Celle.size()); ++i) {
        const CellRect &cell = layout_.Celle[std::size_t(i)];
        const bool atHead = i == head;
        pen.setWidth(atHead ? 4 : 2);
        painter.setPen(pen);
        painter.setBrush(atHead ? clYellow : kCellGrey);
        painter.setFont(atHead ? bold : normal);
        painter.drawRect(cell.Left, cell.Top, layout_.LarghezzaCella, layout_.AltezzaCella);
        const QString text = QString::fromStdString(machine_->Cella(i));
        const QFontMetrics &measured = atHead ? boldMetrics : metrics;
        // Text is placed by its top-left corner and left unclipped, wider than its box or not.
        painter.drawText(cell.Left +
                             (layout_.LarghezzaCella - measured.horizontalAdvance(text)) / 2,
                         cell.Top + textOffset + measured.ascent(), text);
    }
    // Rebuilt after every paint, from the machine's current cells.
    describeTape();
}

void TapeView::describeTape()
{
    std::vector<std::string> visible;
    for (const CellRect &cell : layout_.Celle) {
        // Cells are placed top to bottom, so the first one at or below the bottom ends the visible
        // cells.
        if (cell.Top >= height())
            break;
        // The count of cells kept so far is the index of the current cell.
        visible.push_back(machine_->Cella(static_cast<int>(visible.size())));
    }
    // The head is -1 when it lies beyond the visible cells.
    const int head =
        machine_->Testina() < static_cast<int>(visible.size()) ? machine_->Testina() : -1;
    const QString description = QString::fromStdString(describeCells(visible, head));
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

void TapeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Uses the placement from the latest paint.
    if (const auto cell = layout_.cellAt(at.x(), at.y()))
        Q_EMIT cellClicked(*cell);
    else
        update();
}

void TapeView::keyPressEvent(QKeyEvent *event)
{
    // The arrows of the keypad count as well.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Left && plain)
        Q_EMIT leftPressed();
    else if (event->key() == Qt::Key_Right && plain)
        Q_EMIT rightPressed();
    else
        QFrame::keyPressEvent(event);
}

void TapeView::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Repaints so that the focus frame appears; losing focus below repaints to remove it.
    update();
}

void TapeView::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

} // namespace velmora
