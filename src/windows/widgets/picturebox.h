#pragma once

#include <QLabel>

namespace velmora {

// A picture that reports clicks.
class PictureBox final : public QLabel
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace velmora
