#include "windows/widgets/screenframe.h"

#include <QScreen>
#include <QWidget>

namespace velmora {

std::chrono::nanoseconds screenFrame(const QWidget &widget)
{
    const QScreen *screen = widget.screen();
    const double hertz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    return std::chrono::nanoseconds(static_cast<long long>(1e9 / hertz));
}

} // namespace velmora
