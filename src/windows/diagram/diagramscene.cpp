#include "windows/diagram/diagramscene.h"

#include <QGraphicsSvgItem>
#include <QSvgRenderer>

namespace velmora {

DiagramScene::DiagramScene(QObject *parent)
    : QGraphicsScene(parent)
{}

DiagramScene::~DiagramScene()
{
    // The items point at the renderers, which go after them.
    clear();
}

bool DiagramScene::load(const QByteArray &svg, const QStringList &ids)
{
    clearDrawing();
    auto renderer = std::make_unique<QSvgRenderer>();
    if (!renderer->load(svg))
        return false;
    shared_ = std::move(renderer);
    for (const QString &id : ids) {
        // An empty group, such as the invisible start node, would be drawn over the whole item.
        if (!shared_->elementExists(id) || shared_->boundsOnElement(id).isEmpty())
            continue;
        auto *item = new QGraphicsSvgItem;
        item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        item->setElementId(id);
        drawFrom(*item, *shared_);
        addItem(item);
        items_.insert(id, item);
    }
    setSceneRect(shared_->viewBoxF());
    return true;
}

void DiagramScene::clearDrawing()
{
    clear();
    items_.clear();
    markedIds_.clear();
    marked_.reset();
    shared_.reset();
    setSceneRect(QRectF());
}

void DiagramScene::showMarked(const QByteArray &marked, const QStringList &ids)
{
    if (!shared_)
        return;
    for (const QString &id : std::as_const(markedIds_))
        drawFrom(*items_.value(id), *shared_);
    markedIds_.clear();
    auto renderer = std::make_unique<QSvgRenderer>(marked);
    if (renderer->isValid()) {
        for (const QString &id : ids) {
            QGraphicsSvgItem *item = items_.value(id);
            if (item && renderer->elementExists(id)) {
                drawFrom(*item, *renderer);
                markedIds_.append(id);
            }
        }
    }
    // No item points at the renderer of the previous marks any more.
    marked_ = std::move(renderer);
}

QRectF DiagramScene::areaOf(const QString &id) const
{
    const QGraphicsSvgItem *item = items_.value(id);
    return item ? item->sceneBoundingRect() : QRectF();
}

void DiagramScene::drawFrom(QGraphicsSvgItem &item, QSvgRenderer &renderer)
{
    item.setSharedRenderer(&renderer);
    // The renderer gives a group's bounds and draws it without the transforms of the groups
    // around it: dot's outermost group moves the drawing into the view box.
    const QRectF bounds = renderer.boundsOnElement(item.elementId());
    item.setTransform(QTransform::fromTranslate(bounds.x(), bounds.y()) *
                      renderer.transformForElement(item.elementId()));
}

} // namespace velmora
