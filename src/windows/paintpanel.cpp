/*
 * A frame fills itself with its colour, hands a painter to listeners and reports mouse presses as
 * button, modifiers and point.
 */
#include "windows/paintpanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmora {

PaintPanel::PaintPanel(QWidget *parent)
    : QFrame(parent)
{
    // fillRect covers the whole panel, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintPanel::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void PaintPanel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), color_);
        painter.setFont(font());
        Q_EMIT painting(&painter);
    }
    // Runs after the painter is gone, so the frame is drawn on top.
    QFrame::paintEvent(event);
}

void PaintPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace velmora
