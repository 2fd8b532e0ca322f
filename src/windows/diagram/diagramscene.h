#pragma once

#include <QGraphicsScene>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QGraphicsSvgItem;
class QSvgRenderer;

namespace velmora {

// dot's drawing as one item per group (a node or an edge), stacked in the order the drawing
// draws them. The items share one renderer of the whole drawing, except the marked ones, which
// draw their recoloured copies from a small renderer of their own; the view's index culls what
// is out of sight, and each item keeps its picture for the zoom shown.
class DiagramScene final : public QGraphicsScene
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagramScene)

public:
    explicit DiagramScene(QObject *parent = nullptr);
    ~DiagramScene() override;

    // Shows svg's groups of these ids; false, and nothing shown, when svg is not an SVG drawing.
    bool load(const QByteArray &svg, const QStringList &ids);
    void clearDrawing();
    bool isEmpty() const { return !shared_; }

    // Draws the groups of ids from marked, a drawing with the same view box, in their places;
    // the groups marked before go back to the whole drawing's.
    void showMarked(const QByteArray &marked, const QStringList &ids);
    // Where the group of id lies in the scene; empty when it is not shown.
    QRectF areaOf(const QString &id) const;

private:
    // Points item at renderer, and puts it where renderer draws its group.
    static void drawFrom(QGraphicsSvgItem &item, QSvgRenderer &renderer);

    std::unique_ptr<QSvgRenderer> shared_;
    std::unique_ptr<QSvgRenderer> marked_;
    QHash<QString, QGraphicsSvgItem *> items_;
    QStringList markedIds_;
};

} // namespace velmora
