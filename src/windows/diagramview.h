#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

class QGraphicsSvgItem;
class QSvgRenderer;

namespace velmora {

// Shows an SVG drawing that the user zooms with Ctrl and the wheel and pans by dragging. It
// starts fitted to the view and stays fitted, through resizes and new drawings, until the user
// zooms; then it keeps that zoom, also for new drawings, until fitToWindow.
class DiagramView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagramView)

public:
    explicit DiagramView(QWidget *parent = nullptr);

    // Shows what renderer draws, now and whenever it loads other content of the same size.
    void showDrawing(QSvgRenderer *renderer);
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
    QGraphicsSvgItem *drawing_ = nullptr;
    bool fitted_ = true;
};

} // namespace velmora
