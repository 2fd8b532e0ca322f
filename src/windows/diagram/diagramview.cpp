#include "windows/diagram/diagramview.h"

#include "windows/diagram/svglayer.h"

#include <QCache>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// The side of a tile of the drawing, in device pixels.
constexpr int kTile = 512;
// Tiles kept for the zoom shown, in KiB: room for a large screen's worth and some panning.
constexpr int kTileCacheKiB = 96 * 1024;

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 16.0;
// A small diagram fitted to a large window would show a few huge circles.
constexpr double kMaxFitZoom = 2.0;

} // namespace

// The drawing in tiles of device pixels, drawn when first shown at a zoom and then kept, with
// the highlights drawn over the tiles at every paint.
class TiledDrawing final : public QGraphicsItem
{
public:
    TiledDrawing(SvgLayer &drawing, SvgLayer &highlights)
        : drawing_(drawing)
        , highlights_(highlights)
        , shownHighlights_(highlights.area())
        , tiles_(kTileCacheKiB)
    {
        setFlag(ItemUsesExtendedStyleOption);
    }

    QRectF boundingRect() const override { return drawing_.bounds(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override;

    // Repaints where the highlights were and where they are now.
    void highlightsChanged()
    {
        // An empty rectangle would repaint the whole item.
        if (const QRectF changed = shownHighlights_ | highlights_.area(); !changed.isEmpty())
            update(changed);
        shownHighlights_ = highlights_.area();
    }

private:
    // The tile at column and row of index, at scale device pixels per unit of the drawing.
    QImage tile(QPoint index, double scale, QSize deviceSize);

    SvgLayer &drawing_;
    SvgLayer &highlights_;
    QRectF shownHighlights_;
    double tileScale_ = 0;
    QCache<QPoint, QImage> tiles_;
};

void TiledDrawing::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QTransform shown = painter->worldTransform();
    const double ratio = painter->device()->devicePixelRatioF();
    const double scale = shown.m11() * ratio;
    const QRectF bounds = drawing_.bounds();
    const QSize deviceSize(static_cast<int>(std::ceil(bounds.width() * scale)),
                           static_cast<int>(std::ceil(bounds.height() * scale)));
    if (deviceSize.isEmpty())
        return;
    if (scale != tileScale_) {
        tiles_.clear();
        tileScale_ = scale;
    }
    // The tiles start at a whole device pixel, so that they meet without seams, and the
    // highlights are drawn with the same rounding, so that they cover what they mark exactly.
    const QPointF corner = shown.map(bounds.topLeft()) * ratio;
    const QPointF origin(std::round(corner.x()), std::round(corner.y()));
    const QTransform toDevice = QTransform::fromTranslate(-bounds.x(), -bounds.y()) *
                                QTransform::fromScale(scale, scale) *
                                QTransform::fromTranslate(origin.x(), origin.y());
    const QTransform fromDevice = QTransform::fromScale(1 / ratio, 1 / ratio);

    const QRectF exposed = toDevice.mapRect(option->exposedRect).translated(-origin);
    const int lastColumn = (deviceSize.width() - 1) / kTile;
    const int lastRow = (deviceSize.height() - 1) / kTile;
    const int left =
        std::clamp(static_cast<int>(std::floor(exposed.left() / kTile)), 0, lastColumn);
    const int right =
        std::clamp(static_cast<int>(std::floor(exposed.right() / kTile)), 0, lastColumn);
    const int top = std::clamp(static_cast<int>(std::floor(exposed.top() / kTile)), 0, lastRow);
    const int bottom =
        std::clamp(static_cast<int>(std::floor(exposed.bottom() / kTile)), 0, lastRow);

    painter->save();
    painter->setWorldTransform(fromDevice);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            painter->drawImage(origin + QPointF(column * kTile, row * kTile),
                               tile({column, row}, scale, deviceSize));
        }
    }
    painter->setWorldTransform(toDevice * fromDevice);
    highlights_.draw(*painter, option->exposedRect);
    painter->restore();
}

QImage TiledDrawing::tile(QPoint index, double scale, QSize deviceSize)
{
    if (const QImage *kept = tiles_.object(index))
        return *kept;
    const QPoint corner = index * kTile;
    QImage image(std::min(kTile, deviceSize.width() - corner.x()),
                 std::min(kTile, deviceSize.height() - corner.y()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF bounds = drawing_.bounds();
    painter.setWorldTransform(QTransform::fromTranslate(-bounds.x(), -bounds.y()) *
                              QTransform::fromScale(scale, scale) *
                              QTransform::fromTranslate(-corner.x(), -corner.y()));
    drawing_.draw(painter, painter.worldTransform().inverted().mapRect(QRectF(image.rect())));
    painter.end();
    tiles_.insert(index, new QImage(image), static_cast<int>(image.sizeInBytes() / 1024));
    return image;
}

DiagramView::DiagramView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(&scene_);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::white);
}

void DiagramView::showDrawing(SvgLayer &drawing, SvgLayer &highlights)
{
    const QPointF centre = mapToScene(viewport()->rect().center());
    clearDrawing();
    drawing_ = new TiledDrawing(drawing, highlights);
    scene_.addItem(drawing_);
    scene_.setSceneRect(drawing_->boundingRect());
    if (fitted_)
        fit();
    else
        centerOn(centre);
}

void DiagramView::highlightsChanged()
{
    if (drawing_)
        drawing_->highlightsChanged();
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
