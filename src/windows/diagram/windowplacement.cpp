/*
 * Places a window beside another one, trying the room to the right, then the room to the left,
 * then overlapping it. With a screen from x 0 to 1919, avoid ending at x 999, a width of 800 and
 * minimumWidth 300, the right has 920 pixels, so the window starts at x 1000 and is 800 wide.
 */
#include "windows/diagram/windowplacement.h"

#include <algorithm>

namespace velmora {

QRect placeBeside(const QRect &avoid, QSize size, int minimumWidth, const QRect &screen)
{
    const int height = std::min(size.height(), screen.height());
    const int top = std::clamp(avoid.top(), screen.top(), screen.bottom() + 1 - height);
    const int right = screen.right() - avoid.right();
    const int left = avoid.left() - screen.left();
    if (right >= minimumWidth) {
        const int width = std::min(size.width(), right);
        return {avoid.right() + 1, top, width, height};
    }
    if (left >= minimumWidth) {
        const int width = std::min(size.width(), left);
        return {avoid.left() - width, top, width, height};
    }
    const int width = std::min(size.width(), screen.width());
    return {std::clamp(avoid.left(), screen.left(), screen.right() + 1 - width), top, width,
            height};
}

} // namespace velmora
