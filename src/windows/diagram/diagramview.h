#pragma once

#include <QElapsedTimer>
#include <QGraphicsView>

namespace velmora {

class DiagramScene;

// Shows a diagram, which the user zooms with Ctrl and the wheel and pans by dragging. It starts
// fitted to the view and stays fitted, through resizes and new drawings, until the user zooms;
// then it keeps that zoom, also for new drawings, until fitToWindow. Fitted, the whole drawing
// shows when its states stay legible, and otherwise the current state at the smallest legible
// zoom. The current state is kept in view as the machine moves, unless the user has just moved
// the view.
class DiagramView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiagramView)

public:
    explicit DiagramView(QWidget *parent = nullptr);

    // Shows scene's drawing, which stays the caller's, fitted or at the zoom kept; call again
    // when it holds a new one.
    void showDrawing(DiagramScene &scene);
    // Where the current state lies in the scene: it is brought to the middle of the view when it
    // is not wholly in view, unless the user moved the view in the last few seconds.
    void showCurrent(const QRectF &area);

    double zoom() const { return transform().m11(); }

public slots:
    void zoomIn();
    void zoomOut();
    void fitToWindow();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Zooms by factor, keeping the scene point under the view point anchor in place.
    void zoomBy(double factor, QPoint anchor);
    void fit();
    void userMovedTheView() { sinceUserMoved_.start(); }

    bool fitted_ = true;
    QRectF current_;
    QElapsedTimer sinceUserMoved_;
};

} // namespace velmora
