#pragma once

#include "windows/tapelayout.h"

#include <QColor>
#include <QFrame>

namespace velmora {

class Macchina;

// The machine's tape as rows of boxed cells in tape order, the head's cell in bold on yellow.
// Every paint lays the cells out anew in the view's font and size and first turns the tape
// until the head lies in view. A press on a cell, with any button, is reported with the cell;
// a press elsewhere only repaints. With the focus it draws a frame inside its border and reports
// the arrow keys Left and Right. The view tells assistive technology which symbols show and
// where the head is.
class TapeView final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit TapeView(QWidget *parent = nullptr);

    // The machine whose tape is shown and turned; without one the view shows its colour only.
    void setMachine(Macchina *machine);
    // Where the latest paint placed the cells.
    const TapeLayout &layout() const { return layout_; }

    QColor color() const { return color_; }
    void setColor(const QColor &color);

Q_SIGNALS:
    void cellClicked(int cell);
    void leftPressed();
    void rightPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void DisegnaNastro(QPainter &painter);
    void describeTape();

    Macchina *machine_ = nullptr;
    TapeLayout layout_;
    QColor color_ = Qt::white;
};

} // namespace velmora
