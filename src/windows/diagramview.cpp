/*
 * Shows a diagram drawn by a shared SVG renderer and manages its zoom. fitted_ decides how the
 * zoom is set: while it is set, fit scales the drawing to the viewport on every new drawing and
 * every resize. zoomBy clears it, sets an absolute scale and then scrolls so the point under the
 * cursor stays put.
 */
#include "windows/diagramview.h"

#include <QGraphicsSvgItem>
#include <QScrollBar>
#include <QSvgRenderer>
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

} // namespace

DiagramView::DiagramView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(&scene_);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // No anchors, because zoomBy keeps its anchor point in place by moving the scroll bars itself.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::white);
}

void DiagramView::showDrawing(QSvgRenderer *renderer)
{
    // Taken before the old drawing goes, so a new drawing of the same layout keeps the same part
    // in view.
    const QPointF centre = mapToScene(viewport()->rect().center());
    clearDrawing();
    drawing_ = new QGraphicsSvgItem;
    drawing_->setSharedRenderer(renderer);
    // The item repaints by itself only for a renderer of its own.
    connect(renderer, &QSvgRenderer::repaintNeeded, drawing_,
            [item = drawing_] { item->update(); });
    scene_.addItem(drawing_);
    // The scene is exactly the drawing, so the scroll range follows it.
    scene_.setSceneRect(drawing_->boundingRect());
    if (fitted_)
        fit();
    else
        centerOn(centre);
}

void DiagramView::clearDrawing()
{
    delete drawing_;
    drawing_ = nullptr;
    scene_.setSceneRect(QRectF());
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
    if (!drawing_)
        return;
    const QRectF bounds = drawing_->boundingRect();
    const QSize room = viewport()->size();
    if (bounds.isEmpty() || room.isEmpty())
        return;
    // The smaller of the two ratios makes the whole drawing fit: 400 by 200 in a viewport of 800
    // by 300 gives min(2, 1.5) = 1.5, while 100 by 100 in 1000 by 800 gives 8, held down to 2.
    const double scale =
        std::clamp(std::min(room.width() / bounds.width(), room.height() / bounds.height()),
                   kMinZoom, kMaxFitZoom);
    setTransform(QTransform::fromScale(scale, scale));
    centerOn(bounds.center());
}

void DiagramView::zoomBy(double factor, QPoint anchor)
{
    fitted_ = false;
    const QPointF fixed = mapToScene(anchor);
    // zoom() reads the current scale and setTransform replaces the whole transform, so zooming in
    // at 16 stays at 16.
    const double scale = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
    setTransform(QTransform::fromScale(scale, scale));
    // Scroll so that the scene point that was under the anchor is under it again.
    const QPoint moved = mapFromScene(fixed) - anchor;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
}

void DiagramView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // 120 is one notch of an ordinary wheel; touchpads send smaller steps.
    const double notches = event->angleDelta().y() / 120.0;
    // A full notch gives a factor of 1.25 and half a notch its square root, about 1.118; a
    // negative delta zooms out.
    zoomBy(std::pow(kZoomStep, notches), event->position().toPoint());
    event->accept();
}

void DiagramView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (fitted_)
        fit();
}

} // namespace velmora
