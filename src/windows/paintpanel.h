#pragma once

#include <QColor>
#include <QFrame>
// Complete, because connecting to painting() registers its argument type.
#include <QPainter>

namespace velmora {

// An owner-drawn panel: it fills itself with its colour and hands the painting and the mouse
// presses to whoever listens.
class PaintPanel final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit PaintPanel(QWidget *parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor &color);

Q_SIGNALS:
    // Emitted on every paint, with a painter on the panel's client area in the panel's font.
    void painting(QPainter *painter);
    // Any button; x and y in the panel's client area.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor color_ = Qt::white;
};

} // namespace velmora
