#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

namespace velmora {

class SvgLayer;
class TiledDrawing;

// Shows an SVG drawing with highlights over it, which the user zooms with Ctrl and the wheel
// and pans by dragging. It starts fitted to the view and stays fitted, through resizes and new
// drawings, until the user zooms; then it keeps that zoom, also for new drawings, until
// fitToWindow. The drawing is drawn once per zoom and kept, so that a paint costs what the
// highlights cost, however large the drawing.
class DiagramView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagramView)

public:
    explicit DiagramView(QWidget *parent = nullptr);

    // Shows drawing with highlights over it. Both stay the caller's, and drawing stays as it is
    // until clearDrawing; highlightsChanged shows a change of the highlights.
    void showDrawing(SvgLayer &drawing, SvgLayer &highlights);
    void highlightsChanged();
    void clearDrawing();

    double zoom() const { return transform().m11(); }

public slots:
    void zoomIn();
    void zoomOut();
    void fitToWindow();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Zooms by factor, keeping the scene point under the view point anchor in place.
    void zoomBy(double factor, QPoint anchor);
    void fit();

    QGraphicsScene scene_;
    TiledDrawing *drawing_ = nullptr;
    bool fitted_ = true;
};

} // namespace velmora
