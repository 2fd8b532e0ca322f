#include "windows/widgets/tabpage.h"

namespace velmora {

TabPage::TabPage(QWidget *parent)
    : QWidget(parent)
{}

void TabPage::resizeEvent(QResizeEvent *)
{
    Q_EMIT resized();
}

} // namespace velmora
