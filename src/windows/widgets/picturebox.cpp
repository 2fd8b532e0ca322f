#include "windows/widgets/picturebox.h"

namespace velmora {

PictureBox::PictureBox(QWidget *parent)
    : QLabel(parent)
{}

void PictureBox::mousePressEvent(QMouseEvent *)
{
    Q_EMIT clicked();
}

} // namespace velmora
