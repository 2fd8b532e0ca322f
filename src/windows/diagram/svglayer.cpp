#include "windows/diagram/svglayer.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace velmora {
namespace {

// Antialiasing and glyphs that overhang their advance reach a little past the bounds that the
// renderer gives.
constexpr double kMargin = 1.0;

// The ids of the groups inside the outermost group, in document order. Shapes of the outermost
// group itself, such as dot's white background, are not among them.
QStringList innerGroupIds(const QByteArray &svg)
{
    QStringList ids;
    QXmlStreamReader reader(svg);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth == 3 && reader.name() == u"g") {
                const QString id = reader.attributes().value(QStringLiteral("id")).toString();
                if (!id.isEmpty())
                    ids.append(id);
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return ids;
}

} // namespace

SvgLayer::SvgLayer() = default;
SvgLayer::~SvgLayer() = default;

bool SvgLayer::load(const QByteArray &svg)
{
    clear();
    auto renderer = std::make_unique<QSvgRenderer>();
    if (!renderer->load(svg))
        return false;
    for (const QString &id : innerGroupIds(svg)) {
        if (!renderer->elementExists(id))
            continue;
        const QRectF bounds = renderer->boundsOnElement(id);
        // An empty target would make the renderer fit the group to the whole paint device.
        if (bounds.isEmpty())
            continue;
        const QTransform parents = renderer->transformForElement(id);
        const QRectF area = parents.mapRect(bounds).adjusted(-kMargin, -kMargin, kMargin, kMargin);
        groups_.push_back({id, parents, bounds, area});
        area_ |= area;
    }
    bounds_ = renderer->viewBoxF();
    renderer_ = std::move(renderer);
    return true;
}

void SvgLayer::clear()
{
    renderer_.reset();
    groups_.clear();
    bounds_ = {};
    area_ = {};
}

void SvgLayer::draw(QPainter &painter, const QRectF &area)
{
    for (const Group &group : groups_) {
        if (!group.area.intersects(area))
            continue;
        painter.save();
        painter.setWorldTransform(group.parents, true);
        // Given the group's own bounds, the renderer draws it where it lies, unscaled.
        renderer_->render(&painter, group.id, group.bounds);
        painter.restore();
    }
}

} // namespace velmora
