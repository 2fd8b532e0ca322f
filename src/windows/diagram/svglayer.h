#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;
class QSvgRenderer;

namespace velmora {

// An SVG drawing that draws the groups inside its outermost group (dot's nodes and edges) one
// by one, and only those that reach into the area asked for: the SVG renderer walks through
// every element of a drawing even where the painter clips them all away, so a small part of a
// large drawing would cost as much as the whole. Coordinates are those of the view box.
class SvgLayer
{
public:
    SvgLayer();
    ~SvgLayer();
    SvgLayer(const SvgLayer &) = delete;
    SvgLayer &operator=(const SvgLayer &) = delete;

    // False, and nothing to draw, when svg is not an SVG drawing.
    bool load(const QByteArray &svg);
    void clear();

    // The view box, empty while nothing is loaded.
    QRectF bounds() const { return bounds_; }
    // Where the groups draw, all together; empty when there are none.
    QRectF area() const { return area_; }

    // Draws, in document order, the groups that reach into area; painter maps the view box's
    // coordinates.
    void draw(QPainter &painter, const QRectF &area);

private:
    struct Group
    {
        QString id;
        QTransform parents; // from the group's coordinates to the view box's
        QRectF bounds;      // in the group's coordinates
        QRectF area;        // in the view box's, with room for antialiasing
    };

    std::unique_ptr<QSvgRenderer> renderer_;
    std::vector<Group> groups_;
    QRectF bounds_;
    QRectF area_;
};

} // namespace velmora
