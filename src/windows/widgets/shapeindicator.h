#pragma once

#include <QColor>
#include <QWidget>

namespace velmora {

// A filled circle with a black outline, as large as the widget: the run indicator.
class ShapeIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)

public:
    explicit ShapeIndicator(QWidget *parent = nullptr);

    QColor brushColor() const { return brushColor_; }
    void setBrushColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor brushColor_ = Qt::white;
};

} // namespace velmora
