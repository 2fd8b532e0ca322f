/*
 * Paints the tape in one pass without caches. It measures the sample string and the text height,
 * lays out the cells in the client area, and turns the machine's tape by the rotation that the
 * layout asks for. It then draws the row lines and every placed cell with its symbol. The rotation
 * needs the rows just placed, and the head is read again after the turn.
 */
#include "windows/tapepainter.h"

#include "machine/macchina.h"
#include "windows/colours.h"
#include "windows/tapelayout.h"

#include <QFontMetrics>
#include <QPainter>

namespace velmora {

void paintTape(QPainter &painter, const QFont &font, QSize clientSize, Macchina &machine,
               TapeView &view)
{
    const QFontMetrics metrics(font);
    const int sampleLength = TapeView::widthSampleLength(machine.Simboli());
    view.measure(metrics.horizontalAdvance(QString(sampleLength, u'X')), metrics.height());
    view.layOut(clientSize.width(), clientSize.height());
    // rotationFor reads the layout made just above.
    rotateTape(machine, view.rotationFor(machine.Testina()));

    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    QPen pen(Qt::black, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const int x0 = view.SpazioOrizzontale;
    for (const int y : view.rowLines)
        painter.drawLine(x0, y, x0 + clientSize.width(), y);

    const int head = machine.Testina();
    const int textOffset = view.textOffset();
    for (int i = 0; i < static_cast<int>(view.Celle.size()); ++i) {
        const CellRect &cell = view.Celle[std::size_t(i)];
        const bool atHead = i == head;
        // The pen width, brush and font are set for each cell: 4 pixels, yellow and bold for the
        // head's cell, 2 pixels and grey otherwise.
        pen.setWidth(atHead ? 4 : 2);
        painter.setPen(pen);
        painter.setBrush(atHead ? clYellow : kCellGrey);
        painter.setFont(atHead ? bold : font);
        painter.drawRect(cell.Left, cell.Top, view.LarghezzaCella, view.AltezzaCella);
        const QString text = QString::fromStdString(machine.Cella(i));
        const QFontMetrics &measured = atHead ? boldMetrics : metrics;
        // Text is placed by its top-left corner and left unclipped, wider than its box or not.
        painter.drawText(cell.Left + (view.LarghezzaCella - measured.horizontalAdvance(text)) / 2,
                         cell.Top + textOffset + measured.ascent(), text);
    }
}

} // namespace velmora
