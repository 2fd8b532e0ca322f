#include "windows/widgets/shapeindicator.h"

#include <QPainter>

namespace velmora {

ShapeIndicator::ShapeIndicator(QWidget *parent)
    : QWidget(parent)
{}

void ShapeIndicator::setBrushColor(const QColor &color)
{
    if (color == brushColor_)
        return;
    brushColor_ = color;
    update();
}

void ShapeIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brushColor_);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace velmora
