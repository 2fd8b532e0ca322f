#include "windows/diagram/diagramview.h"

#include "windows/diagram/diagramscene.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 16.0;
// A small diagram fitted to a large window would show a few huge circles.
constexpr double kMaxFitZoom = 2.0;
// dot writes names 14 units high: at this zoom they are 7 pixels high, and a state's circle at
// least 27 pixels wide.
constexpr double kLegibleZoom = 0.5;
// How long the view stays where the user moved it, whatever the machine does.
constexpr qint64 kUserMovePauseMs = 3000;

} // namespace

DiagramView::DiagramView(QWidget *parent)
    : QGraphicsView(parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::white);
    // Only the user's own moves trigger actions: the arrow keys, and clicks and drags on the bars.
    for (const QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, &DiagramView::userMovedTheView);
}

void DiagramView::showDrawing(DiagramScene &scene)
{
    setScene(&scene);
    if (fitted_)
        fit();
    else if (!current_.isEmpty())
        centerOn(current_.center());
}

void DiagramView::showCurrent(const QRectF &area)
{
    current_ = area;
    if (area.isEmpty() || sceneRect().isEmpty() ||
        (sinceUserMoved_.isValid() && !sinceUserMoved_.hasExpired(kUserMovePauseMs)))
        return;
    if (!viewport()->rect().contains(mapFromScene(area).boundingRect()))
        centerOn(area.center());
}

void DiagramView::zoomIn()
{
    zoomBy(kZoomStep, viewport()->rect().center());
}

void DiagramView::zoomOut()
{
    zoomBy(1 / kZoomStep, viewport()->rect().center());
}

void DiagramView::fitToWindow()
{
    fitted_ = true;
    fit();
}

void DiagramView::fit()
{
    const QRectF bounds = sceneRect();
    // The room without scroll bars, which a fit of the whole drawing does not need, less a
    // pixel so that rounding does not bring them back.
    const QSizeF room = QSizeF(maximumViewportSize()) - QSizeF(1, 1);
    if (bounds.isEmpty() || room.isEmpty())
        return;
    const double whole =
        std::min({room.width() / bounds.width(), room.height() / bounds.height(), kMaxFitZoom});
    const bool legible = whole >= kLegibleZoom;
    const double scale = legible ? whole : kLegibleZoom;
    setTransform(QTransform::fromScale(scale, scale));
    centerOn(legible || current_.isEmpty() ? bounds.center() : current_.center());
}

void DiagramView::zoomBy(double factor, QPoint anchor)
{
    fitted_ = false;
    const QPointF fixed = mapToScene(anchor);
    const double scale = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    setTransform(QTransform::fromScale(scale, scale));
    // Scroll so that the scene point that was under the anchor is under it again.
    const QPoint moved = mapFromScene(fixed) - anchor;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
}

void DiagramView::wheelEvent(QWheelEvent *event)
{
    userMovedTheView();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // 120 is one notch of an ordinary wheel; touchpads send smaller steps.
    const double notches = event->angleDelta().y() / 120.0;
    zoomBy(std::pow(kZoomStep, notches), event->position().toPoint());
    event->accept();
}

void DiagramView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        userMovedTheView();
    QGraphicsView::mousePressEvent(event);
}

void DiagramView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        userMovedTheView();
    QGraphicsView::mouseMoveEvent(event);
}

void DiagramView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (fitted_)
        fit();
}

} // namespace velmora
